/*
 * Tests the state-inscription register screen against a database seeded again for each test: two
 * producers, four farms (one of type FRIGORIFICO) and four producer-farm links. Each test drives
 * the form through its click handlers or real widget input. It queues chooser-dialog actions in a
 * FormScript, prompt answers in a PromptScript and file choices in a FileDialogScript before the
 * click that opens them. It then checks the edit boxes (caixas), the list order (pares), the
 * database rows (contar, direct queries) and the shared QryPrincipal dataset that backs the form's
 * list.
 */
#include "Controles.h"
#include "ProgramFixture.h"
#include "core/SpreadsheetReader.h"
#include "registers/PadraoConsulta.h"
#include "registers/choosers/Tfrm_ConsultaERASxProdutor.h"
#include "registers/farms/Tfrm_InscricoesCadastro.h"
#include "registers/farms/Tfrm_PropriedadesCadastro.h"
#include "widgets/MaskEdit.h"
#include <QComboBox>
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A chooser action: picks the row whose `campo` equals `valor`, after narrowing the list with the
// chooser's search line when `busca` is given.
FormScript::Action escolher(const char* campo, int valor, const char* busca = "")
{
    // The capture copies the pointers, so the strings passed must outlive the action; every call
    // here passes literals. The search text is set before locate, so a row that the search filters
    // out makes the ASSERT end the action without calling btnSelecionarClick.
    return [campo, valor, busca](QDialog* d) {
        // qobject_cast yields nullptr when the dialog shown is not a PadraoConsulta; the ASSERT
        // then ends the action early.
        auto* c = qobject_cast<PadraoConsulta*>(d);
        ASSERT_NE(c, nullptr);
        c->painel->searchLine()->setText(QString::fromUtf8(busca));
        ASSERT_TRUE(DM->QryConsulta->locate(campo, valor)) << campo << "=" << valor;
        c->btnSelecionarClick();
    };
}

// Builds one "farm x producer" string per record in the dataset's current order, so a comparison
// checks both the filtering and the sorting of the list.
QStringList pares(Dataset* q)
{
    QStringList out;
    for (int r = 0; r < q->recordCount(); ++r)
        out << q->valueAt(r, q->fieldByName("RAZAO_SOCIAL").index()).toString() + " x " +
                   q->valueAt(r, q->fieldByName("NOME_PRO").index()).toString();
    return out;
}

} // namespace

// p is declared before c and q, and members initialise in declaration order, so both references
// are taken from a fixture that already exists.
class Inscricoes : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    Dataset* q = p.dm().QryPrincipal;
    void SetUp() override
    {
        c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '111.444.777-35', 'ANA')");
        c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (2, '11.222.333/0001-81', 'BRUNO')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, id_sisbov, nirf, cidade_faz, estado_faz) "
                  "values (10, 'BOA VISTA', 1234, '12345679', 'DOURADOS', 'MS')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, cidade_faz, estado_faz) "
                  "values (11, 'ZEBU', 'CAMPO GRANDE', 'MS')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, id_sisbov, cidade_faz, estado_faz) "
                  "values (12, 'AGUA SANT''ANA', 55, 'MARACAJU', 'MS')");
        // Farm 20 is the only farm given the tipo FRIGORIFICO; its link 103 never appears in the
        // expected list or export, so it shows which rows are left out.
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov) values (20, 'FRIGO', 'FRIGORIFICO', 9)");
        // Links 100 and 101 share farm 10; sorted by producer name, ANA (101) comes before BRUNO
        // (100), so the first row shown is 101.
        c.execute("insert into inscricoes (id, cod_propriedade, cod_proprietario, inscricao) values (100, 10, 2, '28-2')");
        c.execute("insert into inscricoes (id, cod_propriedade, cod_proprietario, inscricao) values (101, 10, 1, '28-1')");
        // Ten hyphens is also the text the screen writes when the registration is left empty.
        c.execute("insert into inscricoes (id, cod_propriedade, cod_proprietario, inscricao) values (102, 11, 1, '----------')");
        c.execute("insert into inscricoes (id, cod_propriedade, cod_proprietario, inscricao) values (103, 20, 2, '99')");
    }
    // Joins the eleven boxes with "|" so a single string compares all of them; an empty box shows
    // as two bars side by side, e.g. "|2|BRUNO|…" for a link not yet saved.
    QString caixas(const Tfrm_InscricoesCadastro& f)
    {
        return QStringList{f.edtID->text(), f.edtNProprietario->text(), f.edtProprietario->text(), f.edtCGC->text(),
                           f.edtInscricao->text(), f.edtNPropriedade->text(), f.edtIDSisbov->text(),
                           f.edtNIRF->text(), f.edtPropriedade->text(), f.edtCidade->text(), f.edtUF->text()}
            .join("|");
    }
    // Counts every link, the slaughterhouse's included, so 4 means no row was added.
    int contar() { return c.scalar("select count(*) from inscricoes").toInt(); }
};

TEST_F(Inscricoes, ListOfFarmInscriptionsWhoseBoxesFollowTheSelectedRowForEditing)
{
    Tfrm_InscricoesCadastro f;
    f.show();
    EXPECT_EQ(f.windowTitle(), "Cadastro de Inscrições Estaduais");
    EXPECT_EQ(f.lblTituloBarra->text(), "Vínculos / Inscrições Estadual");
    EXPECT_EQ(f.GridInscricoes->visibleTitles(),
              (QStringList{"#", "ID", "Propriedade Rural", "#", "CPF/CNPJ", "Produtor", "Inscrição Estadual"}));
    // By farm name, then producer name; the slaughterhouse's inscription is left out.
    EXPECT_EQ(pares(q), (QStringList{"BOA VISTA x ANA", "BOA VISTA x BRUNO", "ZEBU x ANA"}));
    EXPECT_FALSE(f.grpDB->isEnabled());
    EXPECT_TRUE(f.grpDados->isEnabled());
    EXPECT_TRUE(f.btnNovo->isEnabled() && f.btnEditar->isEnabled());
    // Row 0 is BOA VISTA x ANA, link 101; farm 10 supplies the Sisbov id 1234 and the NIRF.
    EXPECT_EQ(caixas(f), "101|1|ANA|111.444.777-35|28-1|10|1234|12345679|BOA VISTA|DOURADOS|MS");

    // Any move of the current row shows that row, not only entering another column.
    q->setRow(1);
    EXPECT_EQ(caixas(f), "100|2|BRUNO|11.222.333/0001-81|28-2|10|1234|12345679|BOA VISTA|DOURADOS|MS");

    f.btnEditarClick();
    EXPECT_TRUE(f.grpDB->isEnabled());
    EXPECT_FALSE(f.grpDados->isEnabled());
    EXPECT_FALSE(f.btnNovo->isEnabled() || f.btnEditar->isEnabled());
    EXPECT_EQ(f.focusWidget(), f.edtInscricao);
    f.edtInscricao->setText("28-22");
    PromptScript prompts;
    // The code quoted in the message is the id of the edited row, 100.
    prompts.answer(Prompt::Ok, "Inscrição Cadastrada/Atualizada com Sucesso!\r\rCódigo 100");
    f.btnSalvarClick();
    prompts.expectAllUsed();
    EXPECT_EQ(prompts.shown()[0].title, "Telva Tagmora Informa:");
    // Ordered by id, r[0] is link 100, the one edited, and r[1] is link 101, which must stay
    // "28-1".
    const auto r = c.rows("select id, inscricao from inscricoes order by id");
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[0][1].toString(), "28-22") << "the selected row is the one saved";
    EXPECT_EQ(r[1][1].toString(), "28-1");
    // Browsing again, on the saved row, read back from the database.
    EXPECT_FALSE(f.grpDB->isEnabled());
    EXPECT_TRUE(f.grpDados->isEnabled());
    EXPECT_EQ(q->fieldByName("ID").asInteger(), 100);
    EXPECT_EQ(f.edtInscricao->text(), "28-22");

    // Cancel leaves the database alone and shows the current row again.
    f.btnEditarClick();
    f.edtInscricao->setText("0000");
    f.btnCancelarClick();
    EXPECT_EQ(f.edtInscricao->text(), "28-22");
    EXPECT_FALSE(f.grpDB->isEnabled());
    EXPECT_EQ(c.scalar("select count(*) from inscricoes where inscricao = '0000'").toInt(), 0);
}

TEST_F(Inscricoes, NewInscriptionLinksTheChosenProducerAndFarm)
{
    Tfrm_InscricoesCadastro f;
    f.show();
    FormScript forms;
    // The user narrows each list with its search line before choosing.
    forms.then(escolher("COD_PROPRIETARIO", 2, "bru")).then(escolher("COD_PROPRIEDADE", 12, "agua"));
    f.btnNovoClick();
    EXPECT_EQ(forms.shownClasses(), (QStringList{"Tfrm_ProprietariosConsulta", "Tfrm_PropriedadesConsulta"}));
    // The ID box stays empty for an unsaved link, and the NIRF box is empty because farm 12 was
    // seeded without one.
    EXPECT_EQ(caixas(f), "|2|BRUNO|11.222.333/0001-81||12|55||AGUA SANT'ANA|MARACAJU|MS");
    EXPECT_FALSE(p.dm().QryConsulta->active()) << "the chooser's result is closed after copying";
    EXPECT_EQ(f.focusWidget(), f.edtInscricao);
    // Leaving the registration empty writes ten hyphens, and that is what is saved.
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(f.edtInscricao, &saida);
    EXPECT_EQ(f.edtInscricao->text(), "----------");
    PromptScript prompts;
    // The expected text stops after "Código " because the new id is not known beforehand; the
    // shown text's ending is compared with the stored id further down.
    prompts.answer(Prompt::Ok, "Inscrição Cadastrada/Atualizada com Sucesso!\r\rCódigo ");
    f.btnSalvarClick();
    prompts.expectAllUsed();
    const auto r = c.rows("select id, inscricao from inscricoes where cod_propriedade = 12 and cod_proprietario = 2");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0][1].toString(), "----------");
    EXPECT_TRUE(prompts.shown()[0].text.endsWith("Código " + r[0][0].toString()));
    // The list is read again: the new link at its place by farm name, and current.
    EXPECT_EQ(pares(q), (QStringList{"AGUA SANT'ANA x BRUNO", "BOA VISTA x ANA", "BOA VISTA x BRUNO", "ZEBU x ANA"}));
    EXPECT_EQ(q->fieldByName("ID").asString(), r[0][0].toString());
    EXPECT_EQ(f.edtPropriedade->text(), "AGUA SANT'ANA");
    EXPECT_FALSE(f.grpDB->isEnabled());

    // The producer x farm chooser now offers the pair.
    DM->Repasse.SomenteCertificadas = "N";
    Tfrm_ConsultaERASxProdutor era;
    era.FormShow();
    // A key made of two fields is located with names joined by ";" and a list of values in the
    // same order.
    EXPECT_TRUE(p.dm().QryConsulta->locate("COD_PROPRIEDADE;COD_PROPRIETARIO", {12, 2}));
    DM->Repasse.SomenteCertificadas = "S";
}

TEST_F(Inscricoes, SaveNeedsAProducerAFarmAndARegistration)
{
    // Each case leaves the form in edit mode with one required piece missing, so saving must do
    // nothing and say nothing.
    struct Caso {
        const char* nome;
        std::function<void(Tfrm_InscricoesCadastro&, FormScript&)> passos;
    };
    const Caso casos[] = {
        {"produtor não escolhido",
         [](auto& f, FormScript& forms) {
             // Rejecting the producer chooser leaves the producer unset; per the test name, saving
             // needs a producer.
             forms.reject();
             f.btnNovoClick();
         }},
        {"propriedade não escolhida",
         [](auto& f, FormScript& forms) {
             forms.then(escolher("COD_PROPRIETARIO", 2)).reject();
             f.btnNovoClick();
             f.edtInscricao->setText("123");
         }},
        {"só a propriedade, pelo seu botão",
         [](auto& f, FormScript& forms) {
             // The producer chooser opened by Novo is rejected, and the second action serves the
             // chooser opened by the farm box's own button.
             forms.reject().then(escolher("COD_PROPRIEDADE", 12));
             f.btnNovoClick();
             f.edtPropriedade->clickButton();
             f.edtInscricao->setText("123");
         }},
        {"inscrição vazia",
         [](auto& f, FormScript& forms) {
             forms.then(escolher("COD_PROPRIETARIO", 2)).then(escolher("COD_PROPRIEDADE", 12));
             f.btnNovoClick();
         }},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        Tfrm_InscricoesCadastro f;
        f.show();
        FormScript forms;
        k.passos(f, forms);
        // Zero pending actions means every queued chooser step was used.
        EXPECT_EQ(forms.pending(), 0);
        EXPECT_TRUE(f.grpDB->isEnabled()) << "still editing";
        // No answers are queued, so any prompt shown would appear in shown() and fail the check
        // below.
        PromptScript prompts;   // nothing is said
        f.btnSalvarClick();
        EXPECT_TRUE(prompts.shown().empty());
        EXPECT_EQ(contar(), 4);
        EXPECT_TRUE(f.grpDB->isEnabled());
    }
}

TEST_F(Inscricoes, APairThatIsAlreadyLinkedIsRefusedWithAMessage)
{
    struct Caso {
        const char* nome;
        int linha;          // -1: "Novo"; else the row edited
        int produtor, propriedade;
    };
    const Caso casos[] = {
        {"nova inscrição do mesmo par", -1, 1, 10},
        {"edição que muda para um par existente", 2, 2, 10},   // ZEBU x ANA changed to BOA VISTA x BRUNO
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        Tfrm_InscricoesCadastro f;
        f.show();
        FormScript forms;
        forms.then(escolher("COD_PROPRIETARIO", k.produtor)).then(escolher("COD_PROPRIEDADE", k.propriedade));
        if (k.linha < 0) {
            f.btnNovoClick();
        } else {
            q->setRow(k.linha);
            f.btnEditarClick();
            f.edtProprietario->clickButton();
        }
        f.edtInscricao->setText("777");
        PromptScript prompts;
        // The refusal message is queued as the only answer, so a success message in its place
        // would not match.
        prompts.answer(Prompt::Ok, "Este Produtor já tem uma Inscrição Estadual nesta Propriedade!");
        f.btnSalvarClick();
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown()[0].title, "Cadastro de Inscrições Estaduais");
        EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Error);
        EXPECT_EQ(contar(), 4);
        // The typed registration "777" must be stored on no row, whether the case added a link or
        // edited one.
        EXPECT_EQ(c.scalar("select count(*) from inscricoes where inscricao = '777'").toInt(), 0);
        EXPECT_TRUE(f.grpDB->isEnabled()) << "still editing, to choose another pair";
    }
}

TEST_F(Inscricoes, TheListIsExportedAsShown)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("inscricoes.xlsx");
    Tfrm_InscricoesCadastro f;
    f.show();
    FileDialogScript files;
    // The path is handed to the save dialog, so the export writes into the temporary folder.
    files.choose(arquivo);
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Arquivo Exportado com Sucesso!");
    f.btnExcelResultadoListaClick();
    prompts.expectAllUsed();
    ASSERT_EQ(files.shown().size(), 1u);
    EXPECT_EQ(files.shown()[0].caption, "Cadastro de Inscrições Estaduais");
    const SpreadsheetReadResult r = SpreadsheetReader::read(arquivo);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Row 0 holds the grid's titles, so column 2 is "Propriedade Rural" and column 5 is
    // "Produtor", matching visibleTitles.
    EXPECT_EQ(r.table.text(0, 2), "Propriedade Rural");
    EXPECT_EQ(r.table.text(0, 5), "Produtor");
    EXPECT_EQ(r.table.text(1, 2), "BOA VISTA");
    EXPECT_EQ(r.table.text(1, 4), "111.444.777-35");
    // Row 3 is the third data row, ZEBU x ANA, whose registration is the ten hyphens.
    EXPECT_EQ(r.table.text(3, 6), "----------");
    // Only three data rows follow the titles, so row 4 reads as empty.
    EXPECT_EQ(r.table.text(4, 0), "") << "the slaughterhouse's inscription is not exported";
}

TEST_F(Inscricoes, TheSharedQueryIsLeftFitForTheNextScreen)
{
    {
        Tfrm_InscricoesCadastro f;
        f.show();
        f.painelInscricoes->searchLine()->setText("ZEBU");
        EXPECT_EQ(q->recordCount(), 1);
        EXPECT_EQ(f.edtPropriedade->text(), "ZEBU");
    }
    // The next edit form loads, looks up and posts through the same query: into its own table, and
    // its lookup sees every row.
    Tfrm_PropriedadesCadastro farm;
    farm.show();
    farm.btnNovoClick();
    farm.edtIDSisbov->setText("55");
    farm.edtPropriedade->setText("OUTRA");
    farm.edtEndereco->setText("ESTRADA");
    farm.BoxUF->setCurrentText("MS");
    farm.BoxMunicipio->setCurrentText("DOURADOS");
    PromptScript prompts;
    // Sisbov id 55 already belongs to farm 12, so the refusal shows that the duplicate lookup sees
    // all rows despite the earlier ZEBU filter.
    prompts.answer(Prompt::No, "Já existe uma Propriedade com Este ID do Sisbov.");
    farm.btnSalvarClick();
    prompts.expectAllUsed();
    farm.edtIDSisbov->setText("56");
    prompts.answer(Prompt::Ok, "Propriedade Cadastrada com Sucesso!");
    farm.btnSalvarClick();
    prompts.expectAllUsed();
    EXPECT_EQ(c.scalar("select count(*) from propriedades where razao_social = 'OUTRA' and id_sisbov = 56").toInt(), 1);
    // The link count is unchanged, so the farm form's post went into propriedades and not into
    // inscricoes.
    EXPECT_EQ(contar(), 4);
}

// A user's road through the screen's own controls: "Novo" opens the producer chooser, where a
// double-click chooses; the farm chooser follows, where Enter chooses; the registration is typed and
// saved; then the farm alone is changed with the button inside its box.
TEST_F(Inscricoes, MainRoadThroughTheWidgets)
{
    Tfrm_InscricoesCadastro f;
    f.show();
    QApplication::setActiveWindow(&f);
    FormScript forms;
    // Makes a chooser action that types into the "Pesquisar" line and expects exactly one row,
    // then chooses it by Enter on the selected row or by a double-click.
    auto escolherNaGrade = [](const char* busca, bool comEnter) {
        return [busca, comEnter](QDialog* d) {
            auto* grade = controle<DBGrid>(d, "Grid");
            digitar(controlePorNome<QLineEdit>(d, "Pesquisar"), busca);
            ASSERT_EQ(grade->model()->rowCount(), 1) << busca;
            if (comEnter) {
                clicarLinha(grade, 0);
                QTest::keyClick(grade, Qt::Key_Return);
            } else {
                duploCliqueLinha(grade, 0);
            }
            // A chooser still visible means the pick did not close it; rejecting it keeps the
            // dialog from staying open for the steps that follow.
            if (d->isVisible()) {
                ADD_FAILURE() << "the chooser stayed open";
                d->reject();
            }
        };
    };
    // "bru" leaves only BRUNO and "zebu" leaves only ZEBU.
    forms.then(escolherNaGrade("bru", false)).then(escolherNaGrade("zebu", true));
    clicar(controlePorNome<QPushButton>(&f, "Novo"));
    EXPECT_EQ(forms.shownClasses(), (QStringList{"Tfrm_ProprietariosConsulta", "Tfrm_PropriedadesConsulta"}));
    // Farm 11 was seeded without a Sisbov id or NIRF, so both boxes are empty.
    EXPECT_EQ(caixas(f), "|2|BRUNO|11.222.333/0001-81||11|||ZEBU|CAMPO GRANDE|MS");
    EXPECT_EQ(f.focusWidget(), f.edtInscricao);
    QApplication::setActiveWindow(&f);   // the closed choosers left no window active
    // The box drops the "x" as it is typed, so "28x-5" is stored as "28-5".
    digitar(controlePorNome<QLineEdit>(&f, "Inscrição Estadual"), "28x-5");
    EXPECT_EQ(f.edtInscricao->text(), "28-5") << "digits and hyphens only";

    // The farm alone: the button inside the farm box opens its chooser.
    forms.then(escolherNaGrade("agua", true));
    clicarBotaoDaCaixa(controlePorNome<QLineEdit>(&f, "Propriedade Rural"));
    EXPECT_EQ(forms.shownClasses().last(), "Tfrm_PropriedadesConsulta");
    EXPECT_EQ(f.edtPropriedade->text(), "AGUA SANT'ANA");
    EXPECT_EQ(f.edtProprietario->text(), "BRUNO") << "the producer stays";

    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Inscrição Cadastrada/Atualizada com Sucesso!");
    // Only the farm changed after the registration was typed, so the link saved is farm 12 with
    // producer 2.
    clicar(controlePorNome<QPushButton>(&f, "Salvar"));
    prompts.expectAllUsed();
    EXPECT_EQ(c.scalar("select inscricao from inscricoes where cod_propriedade = 12 and cod_proprietario = 2")
                  .toString(),
              "28-5");
    EXPECT_FALSE(f.grpDB->isEnabled());
    EXPECT_TRUE(f.grpDados->isEnabled());

    // Browsing: a click on another row shows it in the edit panel.
    clicarLinha(f.GridInscricoes, 3);
    EXPECT_EQ(f.edtPropriedade->text(), "ZEBU");
    EXPECT_EQ(f.edtProprietario->text(), "ANA");
}
