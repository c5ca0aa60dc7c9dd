#include "Controles.h"
#include "ProgramFixture.h"
#include "widgets/FileDialogs.h"
#include "core/SpreadsheetReader.h"
#include "registers/producers/Tfrm_ProprietariosCadastro.h"
#include "registers/producers/Tfrm_ProprietariosPesquisa.h"
#include "widgets/DBGrid.h"
#include "widgets/MaskEdit.h"
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

void preencher(Tfrm_ProprietariosCadastro& f, const QString& cpf, const QString& nome)
{
    f.edtCGC->setMaskedText(cpf);
    f.edtProprietario->setText(nome);
    f.edtEndereco->setText("RUA A, 1");
    f.edtBairro->setText("CENTRO");
    f.BoxUF->setCurrentText("MS");
    f.BoxMunicipio->setCurrentText("CAMPO GRANDE");
    f.edtCEP->setMaskedText("79000-000");
}

} // namespace

class Proprietarios : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    int inserir(const QString& cpf, const QString& nome, const QString& cidade = "DOURADOS")
    {
        return c.scalar("insert into proprietarios (cpf_cgc, nome_pro, cidade_pro, estado_pro, ende_pro, bairro_pro, "
                        "cep_pro) values (:c, :n, :ci, 'MS', 'RUA B', 'VILA', '79800-000') returning cod_proprietario",
                        {{"c", cpf}, {"n", nome}, {"ci", cidade}})
            .toInt();
    }
    // Opens the producer `codigo` from the search in the edit form, lets `acao` work on it, and saves.
    void editarESalvar(int codigo, const std::function<void(Tfrm_ProprietariosCadastro&)>& acao)
    {
        Tfrm_ProprietariosPesquisa s;
        s.show();
        s.btnBuscarClick();
        ASSERT_TRUE(p.dm().QryPesquisa->locate("COD_PROPRIETARIO", codigo));
        FormScript forms;
        forms.then([&](QDialog* d) {
            auto* f = qobject_cast<Tfrm_ProprietariosCadastro*>(d);
            ASSERT_NE(f, nullptr);
            acao(*f);
            clicar(f->btnSalvar);
            if (f->isVisible())
                clicar(f->btnCancelar);
        });
        s.btnEditarClick();
        EXPECT_EQ(forms.pending(), 0);
    }
};

TEST_F(Proprietarios, FromTheMenuTheFormWaitsForNovo)
{
    Tfrm_ProprietariosCadastro f;
    f.show();
    EXPECT_EQ(f.windowTitle(), "Cadastro de Proprietários");
    EXPECT_TRUE(f.btnNovo->isEnabled() && f.btnNovo->isVisible());
    EXPECT_FALSE(f.btnSalvar->isEnabled());
    EXPECT_FALSE(f.btnCancelar->isEnabled());
    EXPECT_FALSE(f.grpDados->isEnabled());
    EXPECT_EQ(f.BoxPessoa->currentText(), "FÍSICA");
    EXPECT_EQ(f.edtCGC->editMask(), "000.000.000-00;1;_");
    f.btnNovoClick();
    EXPECT_TRUE(f.grpDados->isEnabled());
    EXPECT_FALSE(f.btnNovo->isEnabled());
}

TEST_F(Proprietarios, NewProducerIsSavedWithItsCodeAndTheFormReturnsToIdle)
{
    Tfrm_ProprietariosCadastro f;
    f.show();
    f.btnNovoClick();
    preencher(f, "111.444.777-35", "JOSÉ SANT'ANA");
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Proprietário Cadastrada com Sucesso!\r\rCódigo ");
    f.btnSalvarClick();
    prompts.expectAllUsed();
    EXPECT_EQ(prompts.shown()[0].title, "Telva Tagmora Informa:");
    const auto r = c.rows("select cod_proprietario, cpf_cgc, nome_pro, cidade_pro, estado_pro, cep_pro, fone_pro "
                          "from proprietarios");
    ASSERT_EQ(r.size(), 1);
    EXPECT_TRUE(prompts.shown()[0].text.endsWith("Código " + r[0][0].toString()));
    EXPECT_EQ(r[0][1].toString(), "111.444.777-35");
    EXPECT_EQ(r[0][2].toString(), "JOSÉ SANT'ANA");
    EXPECT_EQ(r[0][3].toString(), "CAMPO GRANDE");
    EXPECT_EQ(r[0][4].toString(), "MS");
    EXPECT_EQ(r[0][5].toString(), "79000 - 000");
    EXPECT_EQ(r[0][6].toString(), "") << "an empty telephone box stores no mask";
    EXPECT_FALSE(f.grpDados->isEnabled());
    EXPECT_TRUE(f.edtProprietario->text().isEmpty());
}

TEST_F(Proprietarios, RequiredBoxesTakeTheFocusWithoutMessage)
{
    Tfrm_ProprietariosCadastro f;
    f.show();
    f.btnNovoClick();
    PromptScript prompts;   // no message expected
    f.edtCGC->setMaskedText("111.444.777-35");
    f.btnSalvarClick();
    EXPECT_EQ(f.focusWidget(), f.edtProprietario);
    f.edtProprietario->setText("ANA");
    f.edtEndereco->setText("RUA");
    f.edtBairro->setText("B");
    f.btnSalvarClick();
    EXPECT_EQ(f.focusWidget(), f.BoxUF);
    EXPECT_EQ(c.scalar("select count(*) from proprietarios").toInt(), 0);
}

TEST_F(Proprietarios, InvalidCpfIsRefusedAgainOnSave)
{
    Tfrm_ProprietariosCadastro f;
    f.show();
    f.btnNovoClick();
    preencher(f, "111.444.777-36", "ANA");
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "CPF/CNPJ está incorreto: ");
    f.btnSalvarClick();
    prompts.expectAllUsed();
    EXPECT_EQ(prompts.shown()[0].title, "Cadastro de Proprietários");
    EXPECT_EQ(c.scalar("select count(*) from proprietarios").toInt(), 0);
}

TEST_F(Proprietarios, DuplicateAsksAndYesOverwritesKeepingTheCode)
{
    const int codigo = inserir("111.444.777-35", "ANTIGO");
    for (Prompt::Button resposta : {Prompt::No, Prompt::Yes}) {
        Tfrm_ProprietariosCadastro f;
        f.show();
        f.btnNovoClick();
        preencher(f, "111.444.777-35", "NOVO NOME");
        PromptScript prompts;
        prompts.answer(resposta, "Já existe um Proprietário com Este ID do Sisbov. Deseja Atualizar com estes Dados?");
        if (resposta == Prompt::Yes)
            prompts.answer(Prompt::Ok, "Código " + QString::number(codigo));
        f.btnSalvarClick();
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown()[0].defaultButton, Prompt::No);
        EXPECT_EQ(c.scalar("select count(*) from proprietarios").toInt(), 1);
        EXPECT_EQ(c.scalar("select nome_pro from proprietarios").toString(),
                  resposta == Prompt::Yes ? "NOVO NOME" : "ANTIGO");
        if (resposta == Prompt::No) {
            EXPECT_TRUE(f.grpDados->isEnabled()) << "a No keeps the boxes as they were";
        }
    }
}

// A producer stored with blanks around its CPF/CNPJ (an older database, a row typed in the database tool) is the
// producer of that CPF/CNPJ: typing it asks to update that one, which then keeps the CPF/CNPJ as typed.
TEST_F(Proprietarios, DuplicateIsFoundWhateverBlanksStandAroundTheStoredCpf)
{
    for (const char* guardado : {" 111.444.777-35", "111.444.777-35  ", "  111.444.777-35 "}) {
        SCOPED_TRACE(guardado);
        c.execute("delete from proprietarios");
        inserir("222.333.444-05", "OUTRO");
        const int codigo = inserir(guardado, "ANTIGO");
        Tfrm_ProprietariosCadastro f;
        f.show();
        f.btnNovoClick();
        preencher(f, "111.444.777-35", "NOVO NOME");
        PromptScript prompts;
        prompts.answer(Prompt::Yes,
                       "Já existe um Proprietário com Este ID do Sisbov. Deseja Atualizar com estes Dados?");
        prompts.answer(Prompt::Ok, "Código " + QString::number(codigo));
        f.btnSalvarClick();
        prompts.expectAllUsed();
        EXPECT_EQ(c.rows("select cod_proprietario, cpf_cgc, nome_pro from proprietarios where nome_pro <> 'OUTRO'"),
                  (QList<QVariantList>{{codigo, "111.444.777-35", "NOVO NOME"}}));
    }
}

// Where the database already holds two producers of one CPF/CNPJ, the CPF/CNPJ typed finds the one the database
// takes for that spelling: the update writes the spelling typed, which the unique key lets no other row hold.
TEST_F(Proprietarios, DuplicateWithTwoProducersOfOneCpfUpdatesTheOneOfTheSpellingTyped)
{
    inserir(" 111.444.777-35", "ANTIGO COM BRANCO");
    const int igual = inserir("111.444.777-35", "ANTIGO");
    Tfrm_ProprietariosCadastro f;
    f.show();
    f.btnNovoClick();
    preencher(f, "111.444.777-35", "NOVO NOME");
    PromptScript prompts;
    prompts.answer(Prompt::Yes, "Já existe um Proprietário com Este ID do Sisbov. Deseja Atualizar com estes Dados?");
    prompts.answer(Prompt::Ok, "Código " + QString::number(igual));
    f.btnSalvarClick();
    prompts.expectAllUsed();
    EXPECT_EQ(c.rows("select cpf_cgc, nome_pro from proprietarios order by cod_proprietario"),
              (QList<QVariantList>{{" 111.444.777-35", "ANTIGO COM BRANCO"}, {"111.444.777-35", "NOVO NOME"}}));
}

// An edit that gives a producer the CPF/CNPJ of another (whatever blanks stand around it there) is refused with
// nothing written; an edit that leaves the CPF/CNPJ as it was is saved, even where the database holds two.
TEST_F(Proprietarios, EditingAProducerIntoAnotherProducersCpfIsRefused)
{
    const struct {
        const char* nome;
        const char* outro;      // the other producer's CPF/CNPJ
        const char* editado;    // the CPF/CNPJ of the producer edited
        const char* digitado;   // typed in the edit
        bool recusado;
    } casos[] = {
        {"another's CPF, stored with a blank before it", " 111.444.777-35", "222.333.444-05", "111.444.777-35", true},
        {"another's CPF, stored alike", "111.444.777-35", "222.333.444-05", "111.444.777-35", true},
        {"its own CPF, which another holds with a blank", " 111.444.777-35", "111.444.777-35", "111.444.777-35", false},
        {"a CPF nobody holds", " 111.444.777-35", "222.333.444-05", "529.982.247-25", false},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        c.execute("delete from proprietarios");
        const int outro = inserir(k.outro, "OUTRO");
        const int editado = inserir(k.editado, "EDITADO");
        PromptScript prompts;
        if (k.recusado)
            prompts.answer(Prompt::Ok, QStringLiteral("Já existe outro Proprietário com este CPF/CNPJ (código %1). "
                                                      "Nada foi gravado.")
                                           .arg(outro));
        else
            prompts.answer(Prompt::Ok, "Código " + QString::number(editado));
        editarESalvar(editado, [&](Tfrm_ProprietariosCadastro& f) {
            f.edtCGC->setMaskedText(k.digitado);
            f.edtProprietario->setText("EDITADO II");
        });
        prompts.expectAllUsed();
        const QVariantList depois = c.rows("select cpf_cgc, nome_pro from proprietarios where cod_proprietario = :c",
                                           {{"c", editado}})
                                        .value(0);
        EXPECT_EQ(depois, k.recusado ? (QVariantList{k.editado, "EDITADO"}) : (QVariantList{k.digitado, "EDITADO II"}));
        EXPECT_EQ(c.scalar("select cpf_cgc from proprietarios where cod_proprietario = :c", {{"c", outro}}).toString(),
                  k.outro);
    }
}

// A producer whose CPF/CNPJ is stored with blanks around it (an older database, a row typed in the database tool)
// opens as the person its CPF/CNPJ is, the number in its box; an edit of the name alone stores that number in its
// own shape, without the blanks.
TEST_F(Proprietarios, EditOpensTheKeyStoredWithBlanksAsThePersonItIsAndKeepsItsDigits)
{
    const struct {
        const char* guardado;
        const char* pessoa;
        const char* cgc;   // shown, and stored after the edit
    } casos[] = {
        {"529.982.247-25", "FÍSICA", "529.982.247-25"},
        {" 529.982.247-25", "FÍSICA", "529.982.247-25"},
        {"529.982.247-25 ", "FÍSICA", "529.982.247-25"},
        {" 529.982.247-25 ", "FÍSICA", "529.982.247-25"},
        {"11.222.333/0001-81", "JURÍDICA", "11.222.333/0001-81"},
        {" 11.222.333/0001-81", "JURÍDICA", "11.222.333/0001-81"},
        // Judged by its digits, whatever else an older database or the database tool left around or between them.
        {"\t529.982.247-25", "FÍSICA", "529.982.247-25"},
        {"529.982.247-25\t", "FÍSICA", "529.982.247-25"},
        {"\u00a0529.982.247-25", "FÍSICA", "529.982.247-25"},
        {"52998224725", "FÍSICA", "529.982.247-25"},
        {"11222333000181", "JURÍDICA", "11.222.333/0001-81"},
    };
    for (const auto& k : casos) {
        const QString guardado = QString::fromUtf8(k.guardado);
        SCOPED_TRACE(QString("'%1'").arg(guardado).toStdString());
        c.execute("delete from proprietarios");
        const int codigo = inserir(guardado, "ANTIGO");
        PromptScript prompts;
        prompts.answer(Prompt::Ok, "Proprietário Cadastrada com Sucesso!\r\rCódigo " + QString::number(codigo));
        editarESalvar(codigo, [&](Tfrm_ProprietariosCadastro& f) {
            EXPECT_EQ(f.BoxPessoa->currentText(), QString::fromUtf8(k.pessoa));
            EXPECT_EQ(f.edtCGC->maskedText(), k.cgc);
            f.edtProprietario->setText("NOVO NOME");
        });
        prompts.expectAllUsed();
        EXPECT_EQ(c.rows("select cod_proprietario, cpf_cgc, nome_pro from proprietarios"),
                  (QList<QVariantList>{{codigo, k.cgc, "NOVO NOME"}}));
    }
}

// An older database may hold ' X' and 'X' as two producers, or the same digits in two shapes. Editing the name of
// the odd one saves, keeping its spelling, which the unique key lets it hold; stored in the mask's shape it clashed on
// every save, or was refused as another producer's CPF.
TEST_F(Proprietarios, EditingTheOddlySpeltOneOfTwoProducersOfOneCpfKeepsItsSpelling)
{
    for (const char* odd : {" 111.444.777-35", "\t111.444.777-35", "11144477735"}) {
        SCOPED_TRACE(odd);
        c.execute("delete from proprietarios");
        const int comBranco = inserir(odd, "COM BRANCO");
        const int semBranco = inserir("111.444.777-35", "SEM BRANCO");
        PromptScript prompts;
        prompts.answer(Prompt::Ok, "Proprietário Cadastrada com Sucesso!\r\rCódigo " + QString::number(comBranco));
        editarESalvar(comBranco, [&](Tfrm_ProprietariosCadastro& f) {
            EXPECT_EQ(f.BoxPessoa->currentText(), QStringLiteral("FÍSICA"));
            f.edtProprietario->setText("NOVO NOME");
        });
        prompts.expectAllUsed();
        EXPECT_EQ(c.rows("select cod_proprietario, cpf_cgc, nome_pro from proprietarios order by cod_proprietario"),
                  (QList<QVariantList>{{comBranco, odd, "NOVO NOME"}, {semBranco, "111.444.777-35", "SEM BRANCO"}}));
    }
}

TEST_F(Proprietarios, SearchFiltersEditAndCancel)
{
    inserir("11.222.333/0001-81", "AGRO SANT'ANA LTDA", "CAMPO GRANDE");
    inserir("111.444.777-35", "BENEDITO", "DOURADOS");
    inserir(" 529.982.247-25", "CARLOS", "CORUMBA");
    Tfrm_ProprietariosPesquisa s;
    s.show();
    EXPECT_EQ(s.windowTitle(), "Pesquisa de Proprietários");
    struct Case { const char* cgc; const char* nome; const char* cidade; int rows; };
    const Case cases[] = {
        {"", "", "", 3},
        {"11.", "", "", 1},         // begins with the formatted text
        {"222", "", "", 0},        // digits inside the number do not match
        {"", "SANT'ANA", "", 1},     // contains, apostrophe included
        {"", "", "GRANDE", 1},
        {"111.444", "BENE", "DOURADOS", 1},
        {"529.982", "", "", 1},      // stored with a blank before it by an older database
    };
    for (const Case& k : cases) {
        s.edtCGC->setText(k.cgc);
        s.edtProprietario->setText(QString::fromUtf8(k.nome));
        s.edtCidade->setText(k.cidade);
        PromptScript prompts;
        if (k.rows == 0)
            prompts.answer(Prompt::Ok, "Nenhum Proprietário Encontrado com os Filtros Selecionados!");
        s.btnBuscarClick();
        prompts.expectAllUsed(k.nome);
        EXPECT_EQ(p.dm().QryPesquisa->recordCount(), k.rows) << k.cgc << "/" << k.nome << "/" << k.cidade;
    }
    // Edit the current row: the form loads it, saves, closes; the search shows the change.
    s.edtCGC->clear();
    s.edtProprietario->setText("BENE");
    s.edtCidade->clear();
    s.btnBuscarClick();
    FormScript forms;
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Proprietário Cadastrada com Sucesso!");
    forms.then([](QDialog* d) {
        auto* f = qobject_cast<Tfrm_ProprietariosCadastro*>(d);
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(f->btnNovo->isVisible());
        EXPECT_FALSE(f->btnFechar->isVisible());
        EXPECT_EQ(f->BoxPessoa->currentText(), "FÍSICA");
        EXPECT_EQ(f->edtCGC->maskedText(), "111.444.777-35");
        EXPECT_EQ(f->BoxMunicipio->currentText(), "DOURADOS");
        f->edtProprietario->setText("BENEDITO II");
        f->btnSalvarClick();
        EXPECT_FALSE(f->isVisible()) << "an edit form closes after saving";
    });
    s.btnEditarClick();
    prompts.expectAllUsed();
    EXPECT_EQ(p.dm().QryPesquisa->fieldByName("NOME_PRO").asString(), "BENEDITO II");

    // Cancel in edit mode closes without saving.
    forms.then([](QDialog* d) {
        auto* f = qobject_cast<Tfrm_ProprietariosCadastro*>(d);
        f->edtProprietario->setText("OUTRO");
        f->btnCancelarClick();
    });
    s.btnEditarClick();
    EXPECT_EQ(c.scalar("select count(*) from proprietarios where nome_pro = 'OUTRO'").toInt(), 0);
}

// Another office computer deletes the producer being edited, before the form opens or while it is open: nothing
// is written (no new producer under a new code), the user is told why, and the search no longer lists it.
TEST_F(Proprietarios, EditingAProducerAnotherUserDeletedWritesNothingAndSaysSo)
{
    struct Caso {
        const char* nome;
        bool excluidoAntesDeAbrir;
    };
    const Caso casos[] = {{"deleted while the form is open", false}, {"deleted before the form opened", true}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        c.execute("delete from proprietarios");
        inserir("11.222.333/0001-81", "AGRO LTDA", "CAMPO GRANDE");
        const int bene = inserir("111.444.777-35", "BENEDITO", "DOURADOS");
        Tfrm_ProprietariosPesquisa s;
        s.show();
        s.btnBuscarClick();
        Dataset* q = p.dm().QryPesquisa;
        ASSERT_EQ(q->recordCount(), 2);
        ASSERT_TRUE(q->locate("COD_PROPRIETARIO", bene));

        FbConnection outro;
        outro.setParams(c.params());
        outro.open();
        const auto excluir = [&] {
            outro.execute("delete from proprietarios where cod_proprietario = :c", {{"c", bene}});
        };
        if (caso.excluidoAntesDeAbrir)
            excluir();

        PromptScript prompts;
        prompts.answer(Prompt::Ok, "Este registro não existe mais: outro usuário o excluiu.");
        FormScript forms;
        forms.then([&](QDialog* d) {
            auto* f = qobject_cast<Tfrm_ProprietariosCadastro*>(d);
            ASSERT_NE(f, nullptr);
            if (caso.excluidoAntesDeAbrir) {
                EXPECT_EQ(prompts.pending(), 0) << "told when the form opens";
                EXPECT_FALSE(f->btnSalvar->isEnabled()) << "nothing to save";
            } else {
                EXPECT_EQ(f->edtProprietario->text(), "BENEDITO");
                excluir();
                f->edtProprietario->setText("BENEDITO II");
                clicar(f->btnSalvar);
                EXPECT_EQ(prompts.pending(), 0);
                EXPECT_TRUE(f->isVisible()) << "the form stays as it was, as after any failed save";
            }
            EXPECT_EQ(q->recordCount(), 1) << "the search was read again";
            clicar(f->btnCancelar);
            EXPECT_FALSE(f->isVisible());
        });
        s.btnEditarClick();
        EXPECT_EQ(forms.pending(), 0);
        prompts.expectAllUsed();
        ASSERT_EQ(prompts.shown().size(), 1u) << "no success message";
        EXPECT_EQ(prompts.shown()[0].title, "Cadastro de Proprietários");
        EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Error);
        if (!caso.excluidoAntesDeAbrir) {
            EXPECT_EQ(prompts.shown()[0].text, PadraoCadastro::textoRegistroExcluido());
        }
        EXPECT_EQ(emTexto(c.rows("select nome_pro from proprietarios order by cod_proprietario").value(0)),
                  QStringList{"AGRO LTDA"});
        EXPECT_EQ(c.scalar("select count(*) from proprietarios").toInt(), 1);
        EXPECT_EQ(q->recordCount(), 1);
    }
}

TEST_F(Proprietarios, CompanyOpensWithTheCnpjMaskAndChangingPersonEmptiesTheBox)
{
    inserir("11.222.333/0001-81", "AGRO LTDA");
    Tfrm_ProprietariosPesquisa s;
    s.btnBuscarClick();
    FormScript forms;
    forms.then([](QDialog* d) {
        auto* f = qobject_cast<Tfrm_ProprietariosCadastro*>(d);
        EXPECT_EQ(f->BoxPessoa->currentText(), "JURÍDICA");
        EXPECT_EQ(f->edtCGC->maskedText(), "11.222.333/0001-81");
        f->BoxPessoa->setCurrentIndex(0);
        EXPECT_TRUE(f->edtCGC->isBlank());
        f->reject();
    });
    s.btnEditarClick();
}

// A user's road through the edit form: every step goes through the screen's own controls, found by the
// names a screen reader reads, typed into and clicked.
TEST_F(Proprietarios, MainRoadThroughTheWidgetsSavesANewProducer)
{
    Tfrm_ProprietariosCadastro f;
    f.show();
    QApplication::setActiveWindow(&f);
    clicar(controlePorNome<QPushButton>(&f, "Novo!"));
    ASSERT_TRUE(f.grpDados->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), f.edtCGC) << "Novo! leads to the CPF/CNPJ box";
    escolherNaLista(controlePorNome<QComboBox>(&f, "Pessoa"), "J");
    EXPECT_EQ(f.edtCGC->editMask(), Mascaras::Cnpj);
    preencherPorNome(&f, {{"CGC", "11222333000181"},
                          {"Proprietário", "agro boa vista ltda"},
                          {"Endereço", "rua a, 1"},
                          {"Bairro", "centro"},
                          {"Celular", "67991234567"},
                          {"UF", "MS"}});
    EXPECT_NE(f.BoxMunicipio->findText("DOURADOS"), -1) << "the state fills its municipalities";
    preencherPorNome(&f, {{"Município", "dourados"}, {"CEP", "79800000"}, {"Email", "Contato@Agro.com"}});
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Proprietário Cadastrada com Sucesso!");
    clicar(controlePorNome<QPushButton>(&f, "Salvar"));
    prompts.expectAllUsed();
    const auto r = c.rows("select cpf_cgc, nome_pro, ende_pro, bairro_pro, cel_pro, estado_pro, cidade_pro, cep_pro, "
                          "e_mail_pro from proprietarios");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(emTexto(r[0]), (QStringList{"11.222.333/0001-81", "AGRO BOA VISTA LTDA", "RUA A, 1", "CENTRO",
                                          "(67)99123 - 4567", "MS", "DOURADOS", "79800 - 000", "contato@agro.com"}));
    EXPECT_FALSE(f.grpDados->isEnabled()) << "idle again, waiting for the next Novo!";
    EXPECT_TRUE(f.btnNovo->isEnabled());
}

// The search, driven through its boxes and grid: a double-click on a row opens that producer, whose
// edit form is cancelled with its own button; the detail boxes show the telephone mask for both numbers.
TEST_F(Proprietarios, SearchMainRoadThroughTheWidgets)
{
    inserir("11.222.333/0001-81", "AGRO SANT'ANA LTDA", "CAMPO GRANDE");
    const int bene = inserir("111.444.777-35", "BENEDITO", "DOURADOS");
    c.execute("update proprietarios set fone_pro = '(67)3321 - 1234', cel_pro = '(67)99123 - 4567' "
              "where cod_proprietario = :c", {{"c", bene}});
    Tfrm_ProprietariosPesquisa s;
    s.show();
    QApplication::setActiveWindow(&s);
    digitar(controlePorNome<QLineEdit>(&s, "Proprietário"), "bene");
    clicar(controlePorNome<QPushButton>(&s, "Buscar..."));
    Dataset* q = p.dm().QryPesquisa;
    ASSERT_EQ(q->recordCount(), 1);
    EXPECT_EQ(QApplication::focusWidget(), s.GridResultado) << "a search with rows leads to the grid";
    EXPECT_EQ(controle<QLineEdit>(&s, "detFONE_PRO")->text(), "(67)3321 - 1234");
    auto* celular = controle<MaskEdit>(&s, "detCEL_PRO");
    EXPECT_EQ(celular->maskedText(), "(67)99123 - 4567") << "no digit of a mobile number is lost";
    c.execute("update proprietarios set cel_pro = '(67)9912 - 3456' where cod_proprietario = :c", {{"c", bene}});
    clicar(s.btnBuscar);
    EXPECT_EQ(celular->maskedText(), "(67)9912 - 3456");
    EXPECT_EQ(celular->inputMask(), MaskEdit::toQtMask(Mascaras::Telefone)) << "a telephone-sized number";

    FormScript forms;
    forms.then([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Cadastro de Proprietários");
        EXPECT_EQ(controle<QLineEdit>(d, "edtProprietario")->text(), "BENEDITO");
        digitar(controle<QLineEdit>(d, "edtProprietario"), "X");
        clicar(controle<QPushButton>(d, "btnCancelar"));
        EXPECT_FALSE(d->isVisible()) << "Cancelar closes an edit form";
    });
    duploCliqueLinha(s.GridResultado, 0);
    EXPECT_EQ(forms.pending(), 0);
    EXPECT_EQ(c.scalar("select nome_pro from proprietarios where cod_proprietario = :c", {{"c", bene}}).toString(),
              "BENEDITO");

    // Nothing found: the message, and the focus back in the first filter.
    QApplication::setActiveWindow(&s);   // the closed edit form left no window active
    s.edtProprietario->clear();
    digitar(controlePorNome<QLineEdit>(&s, "CGC"), "99");
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Nenhum Proprietário Encontrado com os Filtros Selecionados!");
    QTest::keyClick(s.edtCGC, Qt::Key_Return);   // the default button
    prompts.expectAllUsed();
    EXPECT_EQ(q->recordCount(), 0);
    EXPECT_EQ(QApplication::focusWidget(), s.edtCGC);
}
