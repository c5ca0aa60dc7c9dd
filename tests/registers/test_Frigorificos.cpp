/*
 * Drives the slaughterhouse register form and its search screen against the database from
 * ProgramFixture. Tests fill the form through preencher, queue prompt answers, call the button
 * handlers, then check focus, visibility and box text on the form as well as the rows stored in
 * propriedades. inserir writes rows straight to the table with fixed values in most columns, and
 * contar counts rows under a where clause. The search test also covers the export file dialog and
 * an edit made in a form run through FormScript. The last two tests find controls by their visible
 * labels instead of by member names.
 */
#include "Controles.h"
#include "ProgramFixture.h"
#include "registers/farms/Tfrm_FrigorificosCadastro.h"
#include "registers/farms/Tfrm_FrigorificosPesquisa.h"
#include "widgets/DBGrid.h"
#include "widgets/MaskEdit.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Fills every box needed for a valid save. The default UF, town and registration make a save
// succeed, so callers spoil one box afterwards to test a single failure. Masked boxes are set
// through setMaskedText.
void preencher(Tfrm_FrigorificosCadastro& f, const QString& sif, const QString& nome, const QString& uf = "MS",
               const QString& cidade = "CAMPO GRANDE", const QString& ie = "288326610")
{
    f.edtCGC->setMaskedText("11.222.333/0001-81");
    f.edtSIF->setText(sif);
    f.edtInscricao->setText(ie);
    f.edtTelefone->setMaskedText("(67)3321 - 1000");
    f.edtFrigorifico->setText(nome);
    f.edt_NomeFantasia->setText("FRIGO");
    f.edtBairro->setText("DISTRITO INDUSTRIAL");
    f.edtEndereco->setText("AV. DAS INDUSTRIAS, 500");
    // The UF is set before the town; the state-registration test checks that the town text held.
    f.BoxUF->setCurrentText(uf);
    f.BoxMunicipio->setCurrentText(cidade);
    f.edtCEP->setMaskedText("79000-000");
    f.edtEmail->setText("contato@frigo.com.br");
}

} // namespace

class Frigorificos : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    // Binds the name to razao_social, the SIF to id_sisbov, the CNPJ to nirf, plus the type and
    // town. All other columns are constants, including LOC and CERT, which the overwrite test
    // expects to survive. Returns the new cod_propriedade.
    int inserir(const QString& nome, int sif, const QString& tipo = "FRIGORIFICO", const QString& cnpj = "11.222.333/0001-81",
                const QString& cidade = "CAMPO GRANDE")
    {
        return c.scalar("insert into propriedades (razao_social, nome_fantasia, id_sisbov, nirf, tipo, cidade_faz, "
                        "estado_faz, frig_inscricao, frig_bairro, frig_cep, ende_faz, e_email_faz, fone_faz, "
                        "localizador, certificadora) values (:n, 'FANTASIA', :s, :cnpj, :t, :c, 'MS', '28.832.661-0', "
                        "'CENTRO', '79000 - 000', 'RUA', 'x@y.com', '(67)3321 - 1000', 'LOC', 'CERT') "
                        "returning cod_propriedade",
                        {{"n", nome}, {"s", sif}, {"cnpj", cnpj}, {"t", tipo}, {"c", cidade}})
            .toInt();
    }
    // The clause is pasted into the SQL text, so callers double any quote inside a literal.
    int contar(const QString& where = "1 = 1")
    {
        return c.scalar("select count(*) from propriedades where " + where).toInt();
    }
};

TEST_F(Frigorificos, NewSlaughterhouseIsSavedAsSuchAndTheFormCloses)
{
    Tfrm_FrigorificosCadastro f;
    f.show();
    EXPECT_EQ(f.windowTitle(), "Cadastro de Frigorífico");
    // The data group stays disabled until Novo is clicked.
    EXPECT_FALSE(f.grpDados->isEnabled());
    f.btnNovoClick();
    EXPECT_EQ(f.focusWidget(), f.edtCGC);
    EXPECT_EQ(f.edtCGC->editMask(), "00.000.000/0000-00;1;_");
    preencher(f, "4321", "FRIGORIFICO SANT'ANA LTDA");
    PromptScript prompts;
    // The shown message goes on to the new code, which is compared with the stored row once the
    // row is read.
    prompts.answer(Prompt::Ok, "Frigorífico Cadastrado com Sucesso!\r\rCódigo ");
    f.btnSalvarClick();
    prompts.expectAllUsed();
    EXPECT_EQ(prompts.shown()[0].title, "Telva Tagmora Informa:");
    EXPECT_FALSE(f.isVisible()) << "a new slaughterhouse closes the form too";
    // Column order matters: index 0 is the code, 1 to 13 match esperado, and 14 is localizador.
    const auto r = c.rows("select cod_propriedade, tipo, nirf, id_sisbov, frig_inscricao, fone_faz, razao_social, "
                          "nome_fantasia, frig_bairro, ende_faz, estado_faz, cidade_faz, frig_cep, e_email_faz, "
                          "localizador from propriedades");
    ASSERT_EQ(r.size(), 1);
    EXPECT_TRUE(prompts.shown()[0].text.endsWith("Código " + r[0][0].toString()));
    // The bare registration 288326610 is stored as 28.832.661-0. Phone and CEP are stored with the
    // spaced dash their masks show.
    const QStringList esperado = {"FRIGORIFICO", "11.222.333/0001-81", "4321", "28.832.661-0", "(67)3321 - 1000",
                                  "FRIGORIFICO SANT'ANA LTDA", "FRIGO", "DISTRITO INDUSTRIAL",
                                  "AV. DAS INDUSTRIAS, 500", "MS", "CAMPO GRANDE", "79000 - 000",
                                  "contato@frigo.com.br"};
    for (int i = 0; i < esperado.size(); ++i)
        EXPECT_EQ(r[0][i + 1].toString(), esperado[i]) << i;
    EXPECT_TRUE(r[0][14].isNull()) << "LOCALIZADOR is not touched";
}

TEST_F(Frigorificos, StateRegistrationIsLaidOutBeforeItsCheck)
{
    struct Caso {
        const char* uf;
        const char* cidade;
        const char* digitado;
        const char* mostrado;   // the box after validation, and what is saved
        bool valida;
    };
    // The layout follows the UF. Nine MS digits become 28.832.661-0, twelve SP digits are grouped
    // in threes with dots, and thirteen MG digits end in a slash group of four. An entry that is
    // already punctuated is kept. A rejected number is still laid out before the error.
    const Caso casos[] = {
        {"MS", "CAMPO GRANDE", "288326610", "28.832.661-0", true},
        {"SP", "SÃO PAULO", "110042490114", "110.042.490.114", true},
        {"MG", "BELO HORIZONTE", "0623079040081", "062.307.904/0081", true},
        {"GO", "GOIÂNIA", "10.987.654-7", "10.987.654-7", true},     // already punctuated
        {"MS", "CAMPO GRANDE", "288326611", "28.832.661-1", false},  // wrong check digit, shown formatted
        {"MS", "CAMPO GRANDE", "388326610", "38.832.661-0", false},  // not a Mato Grosso do Sul number
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.uf) + " " + k.digitado);
        // Emptying the table for each row makes the single-row select and contar()==0 refer to
        // this row only.
        c.execute("delete from propriedades");
        Tfrm_FrigorificosCadastro f;
        f.show();
        f.btnNovoClick();
        preencher(f, "10", "FRIGO", k.uf, QString::fromUtf8(k.cidade), k.digitado);
        ASSERT_EQ(f.BoxMunicipio->currentText(), QString::fromUtf8(k.cidade));
        PromptScript prompts;
        // The error text starts with this prefix and must go on to a reason, which is checked by
        // length below.
        prompts.answer(Prompt::Ok, k.valida ? "Frigorífico Cadastrado com Sucesso!" : "Inscrição Incorreta: ");
        f.btnSalvarClick();
        prompts.expectAllUsed();
        if (k.valida) {
            // The form closed after saving; what it saved is the laid-out text.
            EXPECT_EQ(c.scalar("select frig_inscricao from propriedades").toString(), k.mostrado);
        } else {
            EXPECT_EQ(f.edtInscricao->text(), k.mostrado);
            EXPECT_EQ(prompts.shown()[0].title, "Cadastro de Frigorífico");
            EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Error);
            EXPECT_GT(prompts.shown()[0].text.size(), QString("Inscrição Incorreta: ").size()) << "with the reason";
            // A failed check puts focus back on the registration box, saves nothing and leaves the
            // form open.
            EXPECT_EQ(f.focusWidget(), f.edtInscricao);
            EXPECT_EQ(contar(), 0);
            EXPECT_TRUE(f.isVisible());
        }
    }
}

TEST_F(Frigorificos, RequiredBoxesAndTheNumberChecksOnSave)
{
    struct Caso {
        const char* nome;
        std::function<void(Tfrm_FrigorificosCadastro&)> estragar;
        const char* foco;
        const char* mensagem;   // "" = no message
    };
    // The first five rows stop the save silently with focus on the spoiled box; a registration
    // holding only punctuation counts as empty. The last two raise a titled message.
    const Caso casos[] = {
        {"CNPJ vazio", [](auto& f) { f.edtCGC->clear(); }, "edtCGC", ""},
        {"SIF vazio", [](auto& f) { f.edtSIF->clear(); }, "edtSIF", ""},
        {"inscrição só com pontuação", [](auto& f) { f.edtInscricao->setText("-./"); }, "edtInscricao", ""},
        {"nome fantasia vazio", [](auto& f) { f.edt_NomeFantasia->clear(); }, "edt_NomeFantasia", ""},
        {"CEP vazio", [](auto& f) { f.edtCEP->clear(); }, "edtCEP", ""},
        {"CNPJ inválido", [](auto& f) { f.edtCGC->setMaskedText("11.222.333/0001-82"); }, "edtCGC",
         "CPF/CNPJ está incorreto: "},
        {"SIF grande demais", [](auto& f) { f.edtSIF->setText("9999999999"); }, "edtSIF", "SIF Inválido!"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        Tfrm_FrigorificosCadastro f;
        f.show();
        f.btnNovoClick();
        preencher(f, "10", "FRIGO");
        k.estragar(f);
        PromptScript prompts;
        // Tests for a non-empty C string.
        if (*k.mensagem)
            prompts.answer(Prompt::Ok, QString::fromUtf8(k.mensagem));
        f.btnSalvarClick();
        prompts.expectAllUsed();
        if (*k.mensagem) {
            EXPECT_EQ(prompts.shown()[0].title, "Cadastro de Frigorífico");
        }
        ASSERT_NE(f.focusWidget(), nullptr);
        EXPECT_EQ(f.focusWidget()->objectName(), k.foco);
        EXPECT_EQ(contar(), 0);
        EXPECT_TRUE(f.isVisible());
    }
}

TEST_F(Frigorificos, SifMatchesOnlySlaughterhousesSoAFarmStaysAFarm)
{
    struct Caso {
        const char* nome;
        const char* tipoExistente;
        bool pergunta;
        Prompt::Button resposta;
        int frigorificos;
        bool sobrescreveu;
    };
    // A PROPRIEDADE with the same id_sisbov is no match, so a new slaughterhouse row is added. A
    // slaughterhouse match asks first. No leaves the old row as it was. Yes rewrites the old row
    // in place, so neither answer adds a second slaughterhouse.
    const Caso casos[] = {
        {"fazenda com o mesmo número", "PROPRIEDADE", false, Prompt::NoButton, 1, false},
        {"frigorífico com o mesmo SIF, Não", "FRIGORIFICO", true, Prompt::No, 1, false},
        {"frigorífico com o mesmo SIF, Sim", "FRIGORIFICO", true, Prompt::Yes, 1, true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        c.execute("delete from propriedades");
        const int existente = inserir("ANTIGO", 555, k.tipoExistente);
        Tfrm_FrigorificosCadastro f;
        f.show();
        f.btnNovoClick();
        preencher(f, "555", "NOVO");
        PromptScript prompts;
        if (k.pergunta)
            prompts.answer(k.resposta, "Já existe um Frigorífico com Este SIF. Deseja Atualizar com estes Dados?");
        // The success message is expected only when a save happens, meaning there was no question
        // or the answer was Yes.
        if (!k.pergunta || k.resposta == Prompt::Yes)
            prompts.answer(Prompt::Ok, "Frigorífico Cadastrado com Sucesso!");
        f.btnSalvarClick();
        prompts.expectAllUsed();
        if (k.pergunta) {
            // The overwrite question defaults to No.
            EXPECT_EQ(prompts.shown()[0].defaultButton, Prompt::No);
        }
        const auto antigo = c.rows("select razao_social, tipo, localizador, certificadora from propriedades "
                                   "where cod_propriedade = :c", {{"c", existente}});
        EXPECT_EQ(antigo[0][0].toString(), k.sobrescreveu ? "NOVO" : "ANTIGO");
        // Overwriting keeps tipo, localizador and certificadora.
        EXPECT_EQ(antigo[0][1].toString(), k.tipoExistente);
        EXPECT_EQ(antigo[0][2].toString(), "LOC");
        EXPECT_EQ(antigo[0][3].toString(), "CERT");
        EXPECT_EQ(contar("tipo = 'FRIGORIFICO'"), k.frigorificos);
        if (k.sobrescreveu) {
            // The success message names the existing code, which shows the update reused that row.
            EXPECT_TRUE(prompts.shown()[1].text.endsWith("Código " + QString::number(existente)));
        }
        // NoButton is not No, so the farm case expects the form closed.
        EXPECT_EQ(f.isVisible(), k.resposta == Prompt::No) << "closes after a save, stays after a No";
    }
}

TEST_F(Frigorificos, SearchFiltersAndEditFromTheResult)
{
    inserir("FRIGO NORTE", 100, "FRIGORIFICO", "11.222.333/0001-81", "CAMPO GRANDE");
    inserir("FRIGO SANT'ANA", 200, "FRIGORIFICO", "44.555.666/0001-81", "DOURADOS");
    // This farm shares the CNPJ, SIF and town of FRIGO NORTE, so any filter matching FRIGO NORTE
    // would also list it unless type is filtered.
    inserir("FAZENDA NORTE", 100, "PROPRIEDADE", "11.222.333/0001-81", "CAMPO GRANDE");
    Tfrm_FrigorificosPesquisa s;
    s.show();
    EXPECT_EQ(s.windowTitle(), "Pesquisa de Frigoríficos");
    struct Caso {
        const char* cgc;
        const char* sif;
        const char* nome;
        const char* cidade;
        QStringList nomes;
    };
    // The CNPJ filter matches a part of the stored formatted text, the SIF must match whole, and
    // name and town match a part. Rows expecting nothing queue the not-found message and expect
    // focus back in the CNPJ box. The SANT'ANA row puts a quote into the filter value.
    const Caso casos[] = {
        {"", "", "", "", {"FRIGO NORTE", "FRIGO SANT'ANA"}},   // farms are never listed
        {"222.333", "", "", "", {"FRIGO NORTE"}},              // contains, inside the formatted text
        {"222333", "", "", "", {}},                            // not across the punctuation
        {"/0001-", "", "", "", {"FRIGO NORTE", "FRIGO SANT'ANA"}},
        {"", "200", "", "", {"FRIGO SANT'ANA"}},
        {"", "20", "", "", {}},                                // the SIF is compared whole
        {"", "", "SANT'ANA", "", {"FRIGO SANT'ANA"}},
        {"", "", "", "GRANDE", {"FRIGO NORTE"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.cgc) + "/" + k.sif + "/" + k.nome + "/" + k.cidade);
        s.edtCGC->setText(k.cgc);
        s.edtSIF->setText(k.sif);
        s.edtFrigorifico->setText(k.nome);
        s.edtCidade->setText(k.cidade);
        PromptScript prompts;
        if (k.nomes.isEmpty())
            prompts.answer(Prompt::Ok, "Nenhum Frigorífico Encontrado com os Filtros Selecionados!");
        s.btnBuscarClick();
        prompts.expectAllUsed();
        QStringList achados;
        // The search results are read back from the shared QryPesquisa dataset.
        Dataset* q = p.dm().QryPesquisa;
        for (int r = 0; r < q->recordCount(); ++r)
            achados << q->valueAt(r, q->fieldByName("RAZAO_SOCIAL").index()).toString();
        EXPECT_EQ(achados, k.nomes);
        if (k.nomes.isEmpty()) {
            EXPECT_EQ(s.focusWidget(), s.edtCGC);
        }
    }
    // The export proposes the screen's own name.
    {
        FileDialogScript files;
        // The file dialog is cancelled, so nothing is written; only its caption and proposed name
        // are checked.
        files.cancel();
        s.btnExcelResultadoListaClick();
        ASSERT_EQ(files.shown().size(), 1u);
        EXPECT_EQ(files.shown()[0].caption, "Pesquisa de Frigoríficos");
        EXPECT_TRUE(files.shown()[0].fileName.startsWith("Pesquisa de Frigoríficos.xls"));
    }
    s.edtCGC->clear();
    // SIF 200 alone leaves FRIGO SANT'ANA as the only, current record for the edit below.
    s.edtSIF->setText("200");
    s.edtFrigorifico->clear();
    s.edtCidade->clear();
    s.btnBuscarClick();
    // The detail box shows the stored registration of the current record.
    EXPECT_EQ(s.findChild<QLineEdit*>("detFRIG_INSCRICAO")->text(), "28.832.661-0");
    FormScript forms;
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Frigorífico Cadastrado com Sucesso!");
    // Runs when the edit form opens. ASSERT_NE here leaves only the lambda. The form should hide
    // Novo and load every box from the row, including the CEP stored as 79000 - 000.
    forms.then([](QDialog* d) {
        auto* f = qobject_cast<Tfrm_FrigorificosCadastro*>(d);
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(f->btnNovo->isVisible());
        EXPECT_EQ(f->edtSIF->text(), "200");
        EXPECT_EQ(f->edtCGC->maskedText(), "44.555.666/0001-81");
        EXPECT_EQ(f->edtInscricao->text(), "28.832.661-0");
        EXPECT_EQ(f->edtCEP->maskedText(), "79000 - 000");
        EXPECT_EQ(f->BoxMunicipio->currentText(), "DOURADOS");
        f->edtFrigorifico->setText("FRIGO SANT'ANA S/A");
        f->btnSalvarClick();
        EXPECT_FALSE(f->isVisible()) << "an edit form closes after saving";
        // If the save did not close the form, it is rejected by hand so the remaining checks still
        // run.
        if (f->isVisible())
            f->reject();
    });
    s.btnEditarClick();
    prompts.expectAllUsed();
    // After the edit the search dataset holds the new name.
    EXPECT_EQ(p.dm().QryPesquisa->fieldByName("RAZAO_SOCIAL").asString(), "FRIGO SANT'ANA S/A") << "refreshed";
    // The doubled quote is SQL escaping inside the literal.
    EXPECT_EQ(contar("razao_social = 'FRIGO SANT''ANA S/A' and tipo = 'FRIGORIFICO' and id_sisbov = 200"), 1);
}

// A user's road through the slaughterhouse's own controls, from "Novo!" to the form closing itself;
// the state registration typed bare comes back in its state's layout.
TEST_F(Frigorificos, MainRoadThroughTheWidgetsSavesAndCloses)
{
    Tfrm_FrigorificosCadastro f;
    f.show();
    // QApplication::focusWidget only reports focus in the active window.
    QApplication::setActiveWindow(&f);
    clicar(controlePorNome<QPushButton>(&f, "Novo!"));
    EXPECT_EQ(QApplication::focusWidget(), f.edtCGC);
    // Boxes are found by their labels. Digits are typed bare and names in lower case; the stored
    // row shows masks applied and the name and town upper-cased.
    preencherPorNome(&f, {{"CNPJ", "11222333000181"},
                          {"SIF", "4321"},
                          {"Inscrição Estadual", "288326610"},
                          {"Razão Social", "frigorifico sul"},
                          {"Nome Fantasia", "frisul"},
                          {"Bairro", "distrito industrial"},
                          {"Endereço", "av. das industrias, 500"},
                          {"UF", "MS"},
                          {"Município", "campo grande"},
                          {"CEP", "79000000"}});
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Frigorífico Cadastrado com Sucesso!");
    clicar(controlePorNome<QPushButton>(&f, "Salvar"));
    prompts.expectAllUsed();
    EXPECT_FALSE(f.isVisible());
    const auto r = c.rows("select tipo, nirf, id_sisbov, frig_inscricao, razao_social, cidade_faz, frig_cep "
                          "from propriedades");
    ASSERT_EQ(r.size(), 1);
    // emTexto turns the row's values into strings for one comparison.
    EXPECT_EQ(emTexto(r[0]), (QStringList{"FRIGORIFICO", "11.222.333/0001-81", "4321", "28.832.661-0",
                                          "FRIGORIFICO SUL", "CAMPO GRANDE", "79000 - 000"}));
}

// The search's own controls: the SIF typed, Enter on the default button, a double-click to edit, and
// the edit form left with its Cancelar button.
TEST_F(Frigorificos, SearchMainRoadThroughTheWidgets)
{
    inserir("FRIGO NORTE", 100);
    // Only this row has SIF 200, so the search below must return exactly one record.
    inserir("FRIGO SUL", 200, "FRIGORIFICO", "44.555.666/0001-81", "DOURADOS");
    Tfrm_FrigorificosPesquisa s;
    s.show();
    QApplication::setActiveWindow(&s);
    auto* sif = controlePorNome<QLineEdit>(&s, "SIF");
    digitar(sif, "200");
    QTest::keyClick(sif, Qt::Key_Return);
    Dataset* q = p.dm().QryPesquisa;
    ASSERT_EQ(q->recordCount(), 1);
    // The label Inscrição finds the detail box; inserir always stores 28.832.661-0.
    EXPECT_EQ(controlePorNome<QLineEdit>(&s, "Inscrição")->text(), "28.832.661-0");
    FormScript forms;
    forms.then([](QDialog* d) {
        EXPECT_EQ(controle<QLineEdit>(d, "edtFrigorifico")->text(), "FRIGO SUL");
        digitar(controle<QLineEdit>(d, "edtFrigorifico"), " S/A");
        clicar(controlePorNome<QPushButton>(d, "Cancelar"));
        EXPECT_FALSE(d->isVisible());
    });
    // Double-clicking the first grid row opens the edit form, and the scripted callback runs. A
    // pending count of zero confirms the callback was used.
    duploCliqueLinha(s.GridResultado, 0);
    EXPECT_EQ(forms.pending(), 0);
    // The typed " S/A" is dropped, so the name stays as stored.
    EXPECT_EQ(contar("razao_social = 'FRIGO SUL'"), 1) << "Cancelar saves nothing";
}
