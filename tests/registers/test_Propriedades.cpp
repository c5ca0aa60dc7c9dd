/*
 * Tests the farm register form and its search screen against the program fixture's database. Each
 * test builds a Tfrm_PropriedadesCadastro or Tfrm_PropriedadesPesquisa and drives it, either by
 * calling its click handlers or by sending keys and clicks to its widgets. Expected message boxes,
 * dialogs and file choices are scripted beforehand with PromptScript, FormScript and
 * FileDialogScript, and each script is checked with expectAllUsed or pending afterwards. Results
 * are read back from the propriedades table through the fixture's connection `c`, and from the
 * data module's QryPesquisa, which each search refills.
 */
#include "Controles.h"
#include "ProgramFixture.h"
#include "data/FbStatement.h"
#include "core/SpreadsheetReader.h"
#include "registers/farms/Tfrm_PropriedadesCadastro.h"
#include "registers/farms/Tfrm_PropriedadesPesquisa.h"
#include "widgets/DBGrid.h"
#include "widgets/MaskEdit.h"
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fills the identifier and the four boxes a save requires (name, address, UF, municipality), so a
// save after it gets past the required-box checks. An empty `id` leaves the identifier blank.
void preencher(Tfrm_PropriedadesCadastro& f, const QString& id, const QString& nome)
{
    f.edtIDSisbov->setText(id);
    f.edtPropriedade->setText(nome);
    f.edtEndereco->setText("RODOVIA MS 040, KM 12");
    f.BoxUF->setCurrentText("MS");
    f.BoxMunicipio->setCurrentText("CAMPO GRANDE");
}

// Leaving a box for the next one, as a Tab does.
void sair(QWidget* box)
{
    // The event is sent synchronously and pending events are then processed, so any message the
    // form raises on leaving the box has been shown before the test checks its PromptScript.
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &e);
    QApplication::processEvents();
}

} // namespace

// Each test gets a fresh ProgramFixture. `p` must stay declared before `c`, because members are
// initialised in declaration order and `c` binds to p.conn().
class Propriedades : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    // Writes a row straight into the table without the form, and returns the generated
    // cod_propriedade. The CEP and phone are stored in their masked spellings, and the locator
    // holds two lines joined by CRLF. A null QVariant id stores a null id_sisbov, and the default
    // nirf stores an empty string.
    int inserir(const QString& nome, const QVariant& id, const QString& tipo = "PROPRIEDADE",
                const QString& cidade = "DOURADOS", const QString& nirf = {})
    {
        return c.scalar("insert into propriedades (razao_social, id_sisbov, tipo, cidade_faz, estado_faz, ende_faz, "
                        "nirf, frig_cep, localizador, e_email_faz, fone_faz) values (:n, :i, :t, :c, 'MS', 'ESTRADA', "
                        ":nirf, '79800 - 000', :loc, 'a@b.com', '(67)3421 - 0000') returning cod_propriedade",
                        {{"n", nome}, {"i", id}, {"t", tipo}, {"c", cidade}, {"nirf", nirf},
                         {"loc", "PRIMEIRA LINHA\r\nSEGUNDA LINHA"}})
            .toInt();
    }
    int contar(const QString& where = "1 = 1")
    {
        // The `where` text is pasted into the SQL, so callers pass only fixed literals. The
        // default "1 = 1" counts every row.
        return c.scalar("select count(*) from propriedades where " + where).toInt();
    }
};

// Each case empties the table, inserts one row named ANTIGA, then saves a row named NOVA through
// the form. It checks whether the identifier leads to a question and whether the old row is
// overwritten.
TEST_F(Propriedades, NaturalKeyIsTheOptionalIdentifierAndOnlyFarmsMatchIt)
{
    struct Caso {
        const char* nome;
        QVariant idExistente;
        const char* tipoExistente;
        const char* idDigitado;
        bool pergunta;
        Prompt::Button resposta;
        int linhas;            // rows of the table afterwards
        bool sobrescreveu;     // the existing row now holds the new name
    };
    // For example, in "mesmo identificador, Sim" the existing farm and the typed box both hold
    // 1001, so the question is asked and answered Yes. The table keeps one row, which now holds
    // NOVA, and the success message ends with that row's code.
    const Caso casos[] = {
        // No identifier: the lookup finds nothing, a new row even beside another farm without one.
        {"sem identificador", QVariant(), "PROPRIEDADE", "", false, Prompt::NoButton, 2, false},
        {"identificador novo", 1001, "PROPRIEDADE", "1002", false, Prompt::NoButton, 2, false},
        {"mesmo identificador, Não", 1001, "PROPRIEDADE", "1001", true, Prompt::No, 1, false},
        {"mesmo identificador, Sim", 1001, "PROPRIEDADE", "1001", true, Prompt::Yes, 1, true},
        // A slaughterhouse's SIF in the same column is never taken for a farm's identifier.
        {"SIF de frigorífico", 1001, "FRIGORIFICO", "1001", false, Prompt::NoButton, 2, false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // Emptying the table per case makes ANTIGA the only row, so contar() counts only the rows
        // this case produced.
        c.execute("delete from propriedades");
        const int existente = inserir("ANTIGA", k.idExistente, k.tipoExistente);
        Tfrm_PropriedadesCadastro f;
        f.show();
        f.btnNovoClick();
        EXPECT_EQ(f.focusWidget(), f.edtIDSisbov);
        preencher(f, k.idDigitado, "NOVA");
        PromptScript prompts;
        // The question is scripted only when expected. The success message is scripted only when
        // there is no question or it is answered Yes, because a No shows nothing more.
        if (k.pergunta)
            prompts.answer(k.resposta, "Já existe uma Propriedade com Este ID do Sisbov. Deseja Atualizar com estes Dados?");
        if (!k.pergunta || k.resposta == Prompt::Yes)
            prompts.answer(Prompt::Ok, "Propriedade Cadastrada com Sucesso!\r\rCódigo ");
        f.btnSalvarClick();
        prompts.expectAllUsed();
        if (k.pergunta) {
            // The question defaults to No, so pressing Enter on it does not overwrite a farm.
            EXPECT_EQ(prompts.shown()[0].defaultButton, Prompt::No);
        }
        EXPECT_EQ(contar(), k.linhas);
        const auto antiga = c.rows("select razao_social, tipo from propriedades where cod_propriedade = :c",
                                   {{"c", existente}});
        EXPECT_EQ(antiga[0][0].toString(), k.sobrescreveu ? "NOVA" : "ANTIGA");
        // The tipo column is kept even when the row is overwritten.
        EXPECT_EQ(antiga[0][1].toString(), k.tipoExistente);
        if (k.sobrescreveu) {
            // The message carries the existing row's code, which shows the row was updated in
            // place rather than a new one inserted.
            EXPECT_TRUE(prompts.shown()[1].text.endsWith("Código " + QString::number(existente)));
        }
        if (k.linhas == 2) {
            // The new row: a farm by the column's default, identifier stored as a number or null.
            const auto nova = c.rows("select tipo, id_sisbov, frig_cep, fone_faz from propriedades where razao_social = 'NOVA'");
            ASSERT_EQ(nova.size(), 1);
            EXPECT_EQ(nova[0][0].toString(), "PROPRIEDADE");
            // An empty identifier box stores null, not zero.
            EXPECT_EQ(nova[0][1].isNull(), QString(k.idDigitado).isEmpty());
            if (!QString(k.idDigitado).isEmpty()) {
                EXPECT_EQ(nova[0][1].toInt(), QString(k.idDigitado).toInt());
            }
            EXPECT_EQ(nova[0][2].toString(), "") << "an untouched CEP box stores no mask";
            EXPECT_TRUE(prompts.shown().back().text.endsWith(
                "Código " + c.scalar("select cod_propriedade from propriedades where razao_social = 'NOVA'").toString()));
        }
        // A No leaves the form editing. Every other outcome returns it to idle with the CEP box
        // blanked.
        if (k.pergunta && k.resposta == Prompt::No) {
            EXPECT_TRUE(f.grpDados->isEnabled()) << "a No keeps the form as it was";
        }
        else {
            EXPECT_FALSE(f.grpDados->isEnabled()) << "back to idle after the save";
            EXPECT_TRUE(f.edtCEP->isBlank());
        }
    }
}

// Each save with a required box still empty inserts nothing, shows no message and puts the focus
// on the first empty box. The boxes are checked in the order name, address, UF, municipality.
TEST_F(Propriedades, RequiredBoxesInTheirOrderAndTheRestOptional)
{
    Tfrm_PropriedadesCadastro f;
    f.show();
    f.btnNovoClick();
    PromptScript prompts;   // no message for a missing box
    struct Passo { std::function<void()> preencher; QWidget* foco; };
    const Passo passos[] = {
        {[] {}, f.edtPropriedade},
        {[&] { f.edtPropriedade->setText("BOA VISTA"); }, f.edtEndereco},
        {[&] { f.edtEndereco->setText("ESTRADA"); }, f.BoxUF},
        {[&] { f.BoxUF->setCurrentText("MS"); f.BoxMunicipio->setCurrentIndex(-1); }, f.BoxMunicipio},
    };
    for (const Passo& s : passos) {
        s.preencher();
        f.btnSalvarClick();
        EXPECT_EQ(f.focusWidget(), s.foco) << s.foco->objectName().toStdString();
        EXPECT_EQ(contar(), 0);
    }
    f.BoxMunicipio->setCurrentText("DOURADOS");
    prompts.answer(Prompt::Ok, "Propriedade Cadastrada com Sucesso!");
    f.btnSalvarClick();
    prompts.expectAllUsed();
    // The untouched optional boxes store a null identifier, while NIRF and e-mail are stored as
    // empty strings rather than null.
    EXPECT_EQ(contar("id_sisbov is null and nirf = '' and e_email_faz = ''"), 1);
}

// Each NIRF is set, then either the NIRF box or the telephone box is left. After that the same
// NIRF is saved through a full form.
TEST_F(Propriedades, NirfCheckOnLeavingNirfOrTelephoneAndAgainOnSave)
{
    struct Caso {
        const char* nirf;
        bool invalido;
    };
    // The pair "12345679" and "12345670" differs only in its last digit, and only the second is
    // refused. An empty NIRF passes.
    const Caso casos[] = {
        {"12345679", false},
        {"12345670", true},        // wrong check digit
        {"1234567", false},        // other lengths are not tested
        {"1234567890123", false},  // an INCRA code
        {"", false},
    };
    for (const Caso& k : casos) {
        for (const char* caixa : {"edtNIRF", "edtTelefone"}) {
            SCOPED_TRACE(std::string(k.nirf) + " " + caixa);
            Tfrm_PropriedadesCadastro f;
            f.show();
            f.btnNovoClick();
            f.edtNIRF->setText(k.nirf);
            PromptScript prompts;
            if (k.invalido)
                prompts.answer(Prompt::Ok, "NIRF Inválido!");
            // The box is found by its object name, so each inner pass leaves the box named in
            // `caixa`.
            QWidget* deixada = f.findChild<QWidget*>(caixa);
            deixada->setFocus();
            sair(deixada);
            prompts.expectAllUsed();
            if (k.invalido) {
                EXPECT_EQ(prompts.shown()[0].title, "Cadastro de Propriedades");
                EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Error);
                // After the error the focus goes back to the NIRF box, whichever box was left.
                EXPECT_EQ(f.focusWidget(), f.edtNIRF);
            }
        }
        // Saving runs the same check: a wrong NIRF is never stored.
        SCOPED_TRACE(std::string(k.nirf) + " on save");
        c.execute("delete from propriedades");
        Tfrm_PropriedadesCadastro f;
        f.show();
        f.btnNovoClick();
        preencher(f, "", "NIRF");
        f.edtNIRF->setText(k.nirf);
        PromptScript prompts;
        // Exactly one message is expected either way: the NIRF error, which stores nothing, or the
        // success message.
        prompts.answer(Prompt::Ok, k.invalido ? "NIRF Inválido!" : "Propriedade Cadastrada com Sucesso!");
        f.btnSalvarClick();
        prompts.expectAllUsed();
        EXPECT_EQ(contar(), k.invalido ? 0 : 1);
        if (!k.invalido) {
            EXPECT_EQ(c.scalar("select nirf from propriedades").toString(), k.nirf);
        }
    }
}

// 2147483648 is one past the largest 32-bit signed integer. It is refused with a message, the
// focus stays on the identifier and nothing is stored. 2147483647 is accepted and stored exactly.
TEST_F(Propriedades, IdentifierTooLargeForItsColumnIsRefusedWithAMessage)
{
    Tfrm_PropriedadesCadastro f;
    f.show();
    f.btnNovoClick();
    preencher(f, "2147483648", "GRANDE");
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "ID Sisbov Inválido!");
    f.btnSalvarClick();
    prompts.expectAllUsed();
    EXPECT_EQ(f.focusWidget(), f.edtIDSisbov);
    EXPECT_EQ(contar(), 0);
    f.edtIDSisbov->setText("2147483647");
    prompts.answer(Prompt::Ok, "Propriedade Cadastrada com Sucesso!");
    f.btnSalvarClick();
    prompts.expectAllUsed();
    EXPECT_EQ(c.scalar("select id_sisbov from propriedades").toLongLong(), 2147483647LL);
}

TEST_F(Propriedades, EditingFromTheSearchKeepsCepObservationAndTipo)
{
    const int codigo = inserir("SANTA FÉ", 777, "PROPRIEDADE", "DOURADOS", "12345679");
    Tfrm_PropriedadesPesquisa s;
    s.show();
    s.btnBuscarClick();
    FormScript forms;
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Propriedade Cadastrada com Sucesso!\r\rCódigo " + QString::number(codigo));
    // The lambda runs on the dialog the search opens, and btnEditarClick returns only after it, so
    // the checks after that call see the saved result.
    forms.then([&](QDialog* d) {
        auto* f = qobject_cast<Tfrm_PropriedadesCadastro*>(d);
        ASSERT_NE(f, nullptr);
        // A form opened for editing hides its Novo and Fechar buttons.
        EXPECT_FALSE(f->btnNovo->isVisible());
        EXPECT_FALSE(f->btnFechar->isVisible());
        EXPECT_EQ(f->edtNPropriedade->text(), QString::number(codigo));
        EXPECT_EQ(f->edtIDSisbov->text(), "777");
        EXPECT_EQ(f->edtNIRF->text(), "12345679");
        // maskedText returns the same spelling that inserir stored, mask literals included.
        EXPECT_EQ(f->edtCEP->maskedText(), "79800 - 000");
        EXPECT_EQ(f->edtTelefone->maskedText(), "(67)3421 - 0000");
        EXPECT_EQ(f->BoxUF->currentText(), "MS");
        EXPECT_EQ(f->BoxMunicipio->currentText(), "DOURADOS");
        // The stored CRLF shows as a single line break in the memo. The check on the locator
        // column below shows it is written back as CRLF.
        EXPECT_EQ(f->MemoLocalizacao->toPlainText(), "PRIMEIRA LINHA\nSEGUNDA LINHA");
        f->edtPropriedade->setText("SANTA FÉ II");
        f->btnSalvarClick();
        EXPECT_FALSE(f->isVisible()) << "an edit form closes after saving";
        // If the save left the form open, rejecting it lets btnEditarClick return, so the test
        // goes on to report the failure.
        if (f->isVisible())
            f->reject();
    });
    s.btnEditarClick();
    prompts.expectAllUsed();
    const auto r = c.rows("select razao_social, frig_cep, localizador, tipo, id_sisbov from propriedades");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0][0].toString(), "SANTA FÉ II");
    EXPECT_EQ(r[0][1].toString(), "79800 - 000");
    EXPECT_EQ(r[0][2].toString(), "PRIMEIRA LINHA\r\nSEGUNDA LINHA");
    EXPECT_EQ(r[0][3].toString(), "PROPRIEDADE");
    EXPECT_EQ(r[0][4].toInt(), 777);
    // QryPesquisa is read after the edit form closes. It holds the new name, so the search was run
    // again.
    EXPECT_EQ(p.dm().QryPesquisa->fieldByName("RAZAO_SOCIAL").asString(), "SANTA FÉ II") << "the search is refreshed";
}

// A NIRF stored with blanks around it (an older database, a row typed in the database tool) is found by the search,
// shown as its digits, checked and saved without the blanks: a wrong one is refused as one typed would be.
TEST_F(Propriedades, ANirfStoredWithBlanksAroundItIsFoundCheckedAndSavedAsItsDigits)
{
    const struct {
        const char* guardado;
        const char* digitos;
        bool invalido;
    } casos[] = {{" 12345679", "12345679", false}, {" 12345679 ", "12345679", false}, {" 12345670", "12345670", true}};
    for (const auto& k : casos) {
        SCOPED_TRACE(QString("'%1'").arg(k.guardado).toStdString());
        c.execute("delete from propriedades");
        const int codigo = inserir("SANTA FÉ", 777, "PROPRIEDADE", "DOURADOS", k.guardado);
        // The search shows a message when it finds nothing, so the script must exist before
        // btnBuscarClick runs.
        PromptScript prompts;   // before the search: a farm it misses says so
        Tfrm_PropriedadesPesquisa s;
        s.show();
        s.edtNIRF->setText(k.digitos);
        s.btnBuscarClick();
        ASSERT_EQ(p.dm().QryPesquisa->recordCount(), 1);
        FormScript forms;
        // For a wrong NIRF only the error is expected, so a success message would fail
        // expectAllUsed.
        prompts.answer(Prompt::Ok, k.invalido ? QStringLiteral("NIRF Inválido!")
                                              : "Propriedade Cadastrada com Sucesso!\r\rCódigo " + QString::number(codigo));
        forms.then([&](QDialog* d) {
            auto* f = qobject_cast<Tfrm_PropriedadesCadastro*>(d);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->edtNIRF->text(), k.digitos);
            f->edtPropriedade->setText("SANTA FÉ II");
            f->btnSalvarClick();
            if (f->isVisible())
                f->reject();
        });
        s.btnEditarClick();
        prompts.expectAllUsed();
        // A refused save leaves the row as it was, with its blanks and old name. An accepted save
        // stores the bare digits and the new name.
        EXPECT_EQ(c.rows("select nirf, razao_social from propriedades"),
                  (QList<QVariantList>{k.invalido ? QVariantList{k.guardado, QStringLiteral("SANTA FÉ")}
                                                  : QVariantList{k.digitos, QStringLiteral("SANTA FÉ II")}}));
    }
}

// Among many farms, the NIRF typed finds its farm whatever blanks an older database left around the stored one, and
// through the NIRF's index: the usual spelling by its value, one stored after a blank by the index's range of such
// spellings, never by trimming the NIRF of every farm.
TEST_F(Propriedades, TheNirfFilterKeepsToTheNirfsIndex)
{
    {
        // Inserts 2000 farms in one transaction. Every fiftieth NIRF gets a leading blank: i = 50
        // stores " 10000050", while i = 51 stores "10000051".
        Transaction tx(c);
        FbStatement ins(c, "insert into propriedades (razao_social, id_sisbov, tipo, nirf) "
                           "values ('FAZENDA', :i, 'PROPRIEDADE', :n)");
        for (int i = 0; i < 2000; ++i) {
            ins.setParams({{"i", i}, {"n", QString(i % 50 == 0 ? " " : "") + QString::number(10000000 + i)}});
            ins.execute();
        }
        tx.commit();
    }
    // Selectivity figures as a database that has lived has them.
    for (const char* indice : {"ID_PROPRIEDADES1", "ID_PROPRIEDADES2", "ID_PROPRIEDADES3", "ID_PROPRIEDADES4"})
        c.execute(QStringLiteral("set statistics index %1").arg(QLatin1String(indice)));
    Tfrm_PropriedadesPesquisa s;
    s.show();
    // 10000050 is one of the blank-prefixed NIRFs and 10000051 a plain one, so both ways of
    // matching are exercised.
    for (const auto& [nirf, idSisbov] : {std::pair{"10000050", 50}, std::pair{"10000051", 51}}) {
        SCOPED_TRACE(nirf);
        s.edtNIRF->setText(nirf);
        s.btnBuscarClick();
        ASSERT_EQ(p.dm().QryPesquisa->recordCount(), 1);
        EXPECT_EQ(p.dm().QryPesquisa->value("ID_SISBOV").toInt(), idSisbov);
        // The search's own SQL text is prepared again only to read its plan. The test requires
        // ID_PROPRIEDADES2 to appear twice in that plan.
        const QString plano = FbStatement(c, p.dm().QryPesquisa->sqlText()).plan();
        EXPECT_TRUE(plano.contains("ID_PROPRIEDADES2, ID_PROPRIEDADES2")) << plano.toStdString();
    }
}

TEST_F(Propriedades, ObservationIsUpperCaseAndTooLongTextIsReportedNotLost)
{
    Tfrm_PropriedadesCadastro f;
    f.show();
    f.btnNovoClick();
    preencher(f, "", "MEMO");
    f.MemoLocalizacao->setFocus();
    // Text typed in lower case appears in upper case, so the memo converts what is typed.
    f.MemoLocalizacao->insertPlainText("perto do córrego");
    EXPECT_EQ(f.MemoLocalizacao->toPlainText(), "PERTO DO CÓRREGO");
    // 801 characters are refused with an error titled after the form, and nothing is stored. The
    // check below shows that 800 characters are stored whole, which places the limit between the
    // two.
    f.MemoLocalizacao->setPlainText(QString(801, 'X'));
    PromptScript prompts;
    prompts.answer(Prompt::Ok);
    f.btnSalvarClick();
    prompts.expectAllUsed();
    EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Error);
    EXPECT_EQ(prompts.shown()[0].title, "Cadastro de Propriedades");
    EXPECT_EQ(contar(), 0);
    EXPECT_TRUE(f.grpDados->isEnabled()) << "the form keeps its boxes to correct them";
    f.MemoLocalizacao->setPlainText(QString(800, 'X'));
    prompts.answer(Prompt::Ok, "Propriedade Cadastrada com Sucesso!");
    f.btnSalvarClick();
    prompts.expectAllUsed();
    EXPECT_EQ(c.scalar("select char_length(localizador) from propriedades").toInt(), 800);
}

// The slaughterhouse row repeats BOA VISTA's identifier, NIRF and city, so any result that
// included it would show up as an extra name.
TEST_F(Propriedades, SearchFiltersCertificationAndNeverSlaughterhouses)
{
    inserir("BOA VISTA", 1234, "PROPRIEDADE", "CAMPO GRANDE", "12345679");
    inserir("SANT'ANA", QVariant(), "PROPRIEDADE", "DOURADOS", "04567897");
    inserir("AGUA CLARA", 99, "PROPRIEDADE", "DOURADOS");
    inserir("FRIGO VISTA", 1234, "FRIGORIFICO", "CAMPO GRANDE", "12345679");
    Tfrm_PropriedadesPesquisa s;
    s.show();
    EXPECT_EQ(s.windowTitle(), "Pesquisa de Propriedades");
    // The type filter starts unselected, and the first case shows that this returns the same rows
    // as TODAS.
    EXPECT_EQ(s.BoxFiltroTipo->currentIndex(), -1);
    struct Caso {
        const char* id;
        const char* nirf;
        const char* nome;
        const char* cidade;
        int tipo;                  // -1 none, 0 TODAS, 1 SOMENTE DO SISBOV, 2 NÃO CERTIFICADAS
        QStringList nomes;         // in name order
    };
    // As a worked case, type 1 keeps the farms holding an identifier (AGUA CLARA 99 and BOA VISTA
    // 1234), and type 2 keeps only SANT'ANA, whose identifier is null. A lone quote as the name
    // finds SANT'ANA, so the quote is matched as text.
    const Caso casos[] = {
        {"", "", "", "", -1, {"AGUA CLARA", "BOA VISTA", "SANT'ANA"}},
        {"", "", "", "", 0, {"AGUA CLARA", "BOA VISTA", "SANT'ANA"}},
        {"", "", "", "", 1, {"AGUA CLARA", "BOA VISTA"}},
        {"", "", "", "", 2, {"SANT'ANA"}},
        {"1234", "", "", "", -1, {"BOA VISTA"}},
        {"123", "", "", "", -1, {}},                  // the identifier is compared whole
        {"", "12345679", "", "", -1, {"BOA VISTA"}},
        {"", "1234567", "", "", -1, {}},              // so is the NIRF
        {"", "", "VISTA", "", -1, {"BOA VISTA"}},      // the name anywhere
        {"", "", "SANT'ANA", "", -1, {"SANT'ANA"}},
        {"", "", "", "DOURA", 2, {"SANT'ANA"}},
        {"", "", "'", "", -1, {"SANT'ANA"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.id) + "/" + k.nirf + "/" + k.nome + "/" + k.cidade + "/" + std::to_string(k.tipo));
        s.edtIDSisbov->setText(k.id);
        s.edtNIRF->setText(k.nirf);
        s.edtPropriedade->setText(k.nome);
        s.edtCidade->setText(k.cidade);
        s.BoxFiltroTipo->setCurrentIndex(k.tipo);
        PromptScript prompts;
        // An empty result shows a message titled after the search and puts the focus back on the
        // identifier box.
        if (k.nomes.isEmpty())
            prompts.answer(Prompt::Ok, "Nenhuma Propriedade Encontrada com os Filtros Selecionados!");
        s.btnBuscarClick();
        prompts.expectAllUsed();
        QStringList achados;
        Dataset* q = p.dm().QryPesquisa;
        // Names are collected in dataset order, so the comparison also checks that rows are sorted
        // by name.
        for (int r = 0; r < q->recordCount(); ++r)
            achados << q->valueAt(r, q->fieldByName("RAZAO_SOCIAL").index()).toString();
        EXPECT_EQ(achados, k.nomes);
        if (k.nomes.isEmpty()) {
            EXPECT_EQ(prompts.shown()[0].title, "Pesquisa de Propriedades");
            EXPECT_EQ(s.focusWidget(), s.edtIDSisbov);
        }
    }
    // The detail boxes follow the current row.
    s.edtIDSisbov->setText("1234");
    s.edtNIRF->clear();
    s.edtPropriedade->clear();
    s.edtCidade->clear();
    s.BoxFiltroTipo->setCurrentIndex(-1);
    s.btnBuscarClick();
    auto* memo = s.findChild<QPlainTextEdit*>("detLOCALIZADOR");
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_TRUE(memo->toPlainText().contains("SEGUNDA LINHA"));
    EXPECT_EQ(s.findChild<QLineEdit*>("detFONE_FAZ")->text(), "(67)3421 - 0000");
}

TEST_F(Propriedades, SearchResultIsExportedWithTheGridColumns)
{
    inserir("BOA VISTA", 1234, "PROPRIEDADE", "CAMPO GRANDE", "12345679");
    inserir("SANT'ANA", QVariant(), "PROPRIEDADE", "DOURADOS", "04567897");
    Tfrm_PropriedadesPesquisa s;
    s.show();
    s.btnBuscarClick();
    QTemporaryDir dir;
    FileDialogScript files;
    // The save dialog is answered with a path in the temporary folder. The dialog's suggested name
    // is checked separately, since the file is written where the script chose.
    files.choose(dir.filePath("fazendas.xlsx"));
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Arquivo Exportado com Sucesso!");
    s.btnExcelResultadoListaClick();
    prompts.expectAllUsed();
    ASSERT_EQ(files.shown().size(), 1u);
    EXPECT_EQ(files.shown()[0].caption, "Pesquisa de Propriedades");
    EXPECT_TRUE(files.shown()[0].fileName.startsWith("Pesquisa de Propriedades.xls")) << "the screen's own name";
    const SpreadsheetReadResult r = SpreadsheetReader::read(dir.filePath("fazendas.xlsx"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QStringList linhas[] = {{"#", "Propriedade Rural", "NIRF/INCRA", "Sisbov", "Cidade", "UF"},
                                  {"", "BOA VISTA", "12345679", "1234", "CAMPO GRANDE", "MS"},
                                  {"", "SANT'ANA", "04567897", "", "DOURADOS", "MS"}};
    ASSERT_EQ(r.table.rowCount(), 3);
    // Column 0 ("#") is skipped. SANT'ANA's null identifier is exported as an empty cell.
    for (int l = 0; l < 3; ++l)
        for (int col = 1; col < 6; ++col)
            EXPECT_EQ(r.table.text(l, col), linhas[l][col]) << l << "," << col;
}

// A user's road through the edit form's own controls: a wrong NIRF is caught on the Tab key, mended,
// and the farm saved with its observation in upper case.
TEST_F(Propriedades, MainRoadThroughTheWidgetsSavesANewFarm)
{
    Tfrm_PropriedadesCadastro f;
    f.show();
    // Activating the window lets the simulated keys and clicks reach the focused widget.
    QApplication::setActiveWindow(&f);
    clicar(controlePorNome<QPushButton>(&f, "Novo!"));
    EXPECT_EQ(QApplication::focusWidget(), f.edtIDSisbov);
    // The letter is dropped, leaving only the digits "1234".
    digitar(controlePorNome<QLineEdit>(&f, "ID Sisbov"), "12a34");
    EXPECT_EQ(f.edtIDSisbov->text(), "1234") << "digits only";
    auto* nirf = controlePorNome<QLineEdit>(&f, "NIRF/INCRA");
    digitar(nirf, "12345670");
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "NIRF Inválido!");
    QTest::keyClick(nirf, Qt::Key_Tab);
    // The NIRF message is waited for rather than checked at once, since it arrives through the
    // event loop after the Tab.
    ASSERT_TRUE(waitUntil([&] { return prompts.pending() == 0; }));
    EXPECT_EQ(QApplication::focusWidget(), nirf) << "the focus goes back to the NIRF";
    nirf->clear();
    digitar(nirf, "12345679");
    QTest::keyClick(nirf, Qt::Key_Tab);
    QApplication::processEvents();
    // The values are typed in lower case, and the row read below holds them in upper case for
    // name, municipality and observation.
    preencherPorNome(&f, {{"Propriedade Rural", "fazenda boa vista"},
                          {"Endereço", "rodovia ms 040"},
                          {"UF", "MS"},
                          {"Município", "maracaju"},
                          {"Observação", "porteira azul"}});
    prompts.answer(Prompt::Ok, "Propriedade Cadastrada com Sucesso!");
    clicar(controlePorNome<QPushButton>(&f, "Salvar"));
    prompts.expectAllUsed();
    const auto r = c.rows("select id_sisbov, nirf, razao_social, cidade_faz, localizador, tipo from propriedades");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(emTexto(r[0]),
              (QStringList{"1234", "12345679", "FAZENDA BOA VISTA", "MARACAJU", "PORTEIRA AZUL", "PROPRIEDADE"}));
    EXPECT_FALSE(f.grpDados->isEnabled());
}

// The search through its controls: the certification list chosen with the keyboard, a double-click
// opening the farm, its edit form saved with its own button, and the grid showing the change.
TEST_F(Propriedades, SearchMainRoadThroughTheWidgets)
{
    inserir("BOA VISTA", 1234, "PROPRIEDADE", "CAMPO GRANDE", "12345679");
    const int santana = inserir("SANT'ANA", QVariant(), "PROPRIEDADE", "DOURADOS", "04567897");
    Tfrm_PropriedadesPesquisa s;
    s.show();
    QApplication::setActiveWindow(&s);
    // Typing "N" in the certification list selects NÃO CERTIFICADAS, which leaves only SANT'ANA,
    // the farm with no identifier.
    escolherNaLista(controlePorNome<QComboBox>(&s, "Somente Propriedades"), "N");
    EXPECT_EQ(s.BoxFiltroTipo->currentText(), "NÃO CERTIFICADAS");
    clicar(controlePorNome<QPushButton>(&s, "Buscar..."));
    Dataset* q = p.dm().QryPesquisa;
    ASSERT_EQ(q->recordCount(), 1);
    EXPECT_EQ(q->fieldByName("COD_PROPRIEDADE").asInteger(), santana);
    // The detail phone box shows the current row's masked phone as soon as the search runs.
    EXPECT_EQ(controlePorNome<QLineEdit>(&s, "Telefone")->text(), "(67)3421 - 0000");
    FormScript forms;
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Propriedade Cadastrada com Sucesso!\r\rCódigo " + QString::number(santana));
    forms.then([](QDialog* d) {
        EXPECT_EQ(controle<QLineEdit>(d, "edtPropriedade")->text(), "SANT'ANA");
        EXPECT_FALSE(controle<QPushButton>(d, "btnNovo")->isVisible());
        auto* nome = controlePorNome<QLineEdit>(d, "Propriedade Rural");
        nome->selectAll();
        QTest::keyClicks(nome, "santana velha");
        clicar(controlePorNome<QPushButton>(d, "Salvar"));
        EXPECT_FALSE(d->isVisible()) << "an edit form closes after saving";
    });
    // Double-clicking the first grid row opens the edit form, which the FormScript lambda above
    // handles.
    duploCliqueLinha(s.GridResultado, 0);
    prompts.expectAllUsed();
    EXPECT_EQ(forms.pending(), 0);
    // The search row shows the saved name after the edit form closes, so the grid was refreshed.
    // The count shows the save kept the tipo and inserted nothing.
    EXPECT_EQ(q->fieldByName("RAZAO_SOCIAL").asString(), "SANTANA VELHA") << "the search reads the saved row";
    EXPECT_EQ(contar("tipo = 'PROPRIEDADE'"), 2);
}
