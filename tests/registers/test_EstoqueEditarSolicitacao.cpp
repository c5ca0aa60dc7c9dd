#include "test_EstoqueComum.h"
#include "ControlesTeste.h"
#include "registers/stock/EstoqueBrincos.h"
#include "registers/stock/Tfrm_EstoqueEditarSolicitacao.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/MaskEdit.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace estoque;

namespace {

// Page and line of each tag in order, counted the way the sheets are filled: line after line, a new
// page when a page is full (every tag on a page of its own when the maker gives no lines per page).
QList<QPair<int, int>> folhas(int quantidade, int linhasPorPagina)
{
    QList<QPair<int, int>> out;
    int pagina = 1, linha = 1;
    for (int i = 0; i < quantidade; ++i) {
        out.append({pagina, linha});
        ++linha;
        if (i + 1 < quantidade && linha > linhasPorPagina) {
            ++pagina;
            linha = 1;
        }
    }
    return out;
}

} // namespace

class EstoqueEditarSolicitacao : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();

    void SetUp() override
    {
        cadastrarVinculos(c);
        c.execute("insert into FABRICANTES (ID, RAZAO_SOCIAL, CPF_CGC, LINHAS_PAGINA) values (1, 'ALLFLEX', '11.222.333/0001-81', 25)");
        c.execute("insert into FABRICANTES (ID, RAZAO_SOCIAL, CPF_CGC, LINHAS_PAGINA) values (2, 'SEM LINHAS', '22.333.444/0001-90', null)");
        c.execute("insert into FABRICANTES (ID, RAZAO_SOCIAL, CPF_CGC, LINHAS_PAGINA) values (3, 'VINTE', '33.444.555/0001-00', 20)");
        c.execute("insert into LISTA_CERTIFICADORAS (CNPJ, NOME, RAZAO_SOCIAL) values ('12.345.678/0001-90', 'CERTBR', "
                  "'CERTIFICADORA BRASIL LTDA')");
    }

    // A request of `quantidade` numbers (from base + deslocamento) at farm 10 and producer 1, all in stock.
    void solicitacao(int numero, int quantidade, int deslocamento = 0, QVariant fabricante = {})
    {
        for (int i = 0; i < quantidade; ++i)
            c.execute("insert into ANIMAIS (NRO_SISBOV, MANEJO, COD_PROPRIEDADE, COD_PROPRIETARIO, UTILIZADO, SOLICITACAO) "
                      "values (:N, '000000', 10, 1, 'CERT', :S)",
                      {{"N", sisbovCompleto(kBase + deslocamento + i)}, {"S", numero}});
        c.execute("insert into SOLICITACAO (SOLICITACAO, DATA_SOLICITACAO, COD_PROPRIEDADE, COD_PROPRIETARIO, SISBOV_INICIAL, "
                  "SISBOV_FINAL, QTD_AUTORIZADA, QTD_USO, QTD_CANCELADA, QTD_CERTIFICADORA, COD_FABRICANTE) values "
                  "(:S, '2021-03-05', 10, 1, :I, :F, :Q, 0, 0, :Q, :FAB)",
                  {{"S", numero},
                   {"I", sisbovCompleto(kBase + deslocamento)},
                   {"F", sisbovCompleto(kBase + deslocamento + std::max(0, quantidade - 1))},
                   {"Q", quantidade},
                   {"FAB", fabricante}});
    }

    QList<QPair<int, int>> folhasGravadas(int numero)
    {
        QList<QPair<int, int>> out;
        for (const QVariantList& r : c.rows("select PAGINA, PAGINA_LINHA from ANIMAIS where SOLICITACAO = :S "
                                            "order by NRO_SISBOV",
                                            {{"S", numero}}))
            out.append({r[0].toInt(), r[1].toInt()});
        return out;
    }

    // Chooses in the next chooser the row whose `campo` equals `valor`.
    static void escolher(FormScript& forms, const char* campo, const QVariant& valor)
    {
        forms.then([=](QDialog* d) {
            auto* c = qobject_cast<PadraoConsulta*>(d);
            ASSERT_NE(c, nullptr);
            ASSERT_TRUE(DM->QryConsulta->locate(campo, valor)) << campo;
            c->btnSelecionarClick();
        });
    }

    // Opens the screen on the given request and enters editing.
    static void abrir(Tfrm_EstoqueEditarSolicitacao& f, int numero)
    {
        f.show();
        ASSERT_TRUE(f.QryPrincipal->locate("SOLICITACAO", numero));
        f.btnEditarClick();
        ASSERT_TRUE(f.grpDB->isEnabled());
        ASSERT_FALSE(f.grpDados->isEnabled());
    }
};

// Page and line of every tag, and the request's page count, for makers with 25, 20 and no lines per
// page and for requests that fill their last page exactly or leave it part-filled.
TEST_F(EstoqueEditarSolicitacao, PagesAndLinesFollowTheMakersSheets)
{
    struct Case {
        const char* what;
        int fabricante;   // 0: none
        int linhas;       // the maker's lines per page as the sheets count them
        int quantidade;
        int paginas;
    } cases[] = {
        {"25 lines, 50 tags", 1, 25, 50, 2},
        {"25 lines, 51 tags", 1, 25, 51, 3},
        {"20 lines, 45 tags", 3, 20, 45, 3},
        {"20 lines, 40 tags", 3, 20, 40, 2},
        {"maker without lines", 2, 0, 4, 4},
        {"no maker", 0, 0, 3, 3},
        {"request without tags", 1, 25, 0, 1},
    };
    int numero = 100;
    for (const Case& k : cases) {
        ++numero;
        solicitacao(numero, k.quantidade, numero * 100);
        Tfrm_EstoqueEditarSolicitacao f;
        abrir(f, numero);
        FormScript forms;
        if (k.fabricante) {
            escolher(forms, "ID", k.fabricante);
            f.edtFabricanteClickBtn();
            ASSERT_EQ(forms.pending(), 0);
        }
        PromptScript prompts;
        prompts.answer(Prompt::Ok, "Solicitação Atualizada com Sucesso!");
        f.btnSalvarClick();
        prompts.expectAllUsed(k.what);
        EXPECT_EQ(prompts.shown()[0].title, "Editar Solicitação de Brincos");
        EXPECT_EQ(folhasGravadas(numero), folhas(k.quantidade, k.linhas)) << k.what;
        EXPECT_EQ(c.scalar("select PAGINAS from SOLICITACAO where SOLICITACAO = :S", {{"S", numero}}).toInt(), k.paginas)
            << k.what;
        EXPECT_FALSE(f.grpDB->isEnabled()) << k.what;
        EXPECT_TRUE(f.grpDados->isEnabled()) << k.what;
    }
    // Spot checks of the sheets themselves.
    EXPECT_EQ(folhas(45, 20).mid(39, 3), (QList<QPair<int, int>>{{2, 20}, {3, 1}, {3, 2}}));
    EXPECT_EQ(folhas(3, 0), (QList<QPair<int, int>>{{1, 1}, {2, 1}, {3, 1}}));
}

// Moving a request to another farm and producer moves the tags still in stock; a tag in use stays
// with its animal (which may have moved elsewhere) and a cancelled tag stays where it was.
TEST_F(EstoqueEditarSolicitacao, AnotherFarmReachesOnlyTheTagsInStock)
{
    solicitacao(600, 3);
    c.execute("insert into PROPRIETARIOS (COD_PROPRIETARIO, CPF_CGC, NOME_PRO) values (3, '111.222.333-96', 'NOVO DONO')");
    c.execute("insert into PROPRIEDADES (COD_PROPRIEDADE, RAZAO_SOCIAL, TIPO, ID_SISBOV) values (30, 'OUTRA', 'PROPRIEDADE', 3333)");
    c.execute("insert into ANIMAIS (NRO_SISBOV, MANEJO, COD_PROPRIEDADE, COD_PROPRIETARIO, UTILIZADO, SOLICITACAO, RACA) "
              "values (:N, '000003', 20, 2, 'USO', 600, 'NE')",
              {{"N", sisbovCompleto(kBase + 3)}});
    c.execute("insert into ANIMAIS (NRO_SISBOV, MANEJO, COD_PROPRIEDADE, COD_PROPRIETARIO, UTILIZADO, SOLICITACAO) "
              "values (:N, '000004', 10, 1, 'CANC', 600)",
              {{"N", sisbovCompleto(kBase + 4)}});

    Tfrm_EstoqueEditarSolicitacao f;
    abrir(f, 600);
    FormScript forms;
    escolher(forms, "COD_PROPRIEDADE", 30);
    f.edtPropriedadeClickBtn();
    escolher(forms, "COD_PROPRIETARIO", 3);
    f.edtProprietarioClickBtn();
    EXPECT_EQ(f.edtPropriedade->text(), "OUTRA");
    EXPECT_EQ(f.edtProprietario->text(), "NOVO DONO");
    EXPECT_EQ(c.rows("select COD_PROPRIEDADE, COD_PROPRIETARIO from SOLICITACAO where SOLICITACAO = 600"),
              (QList<QVariantList>{{30, 3}}))
        << "a choice is written at once";
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Solicitação Atualizada com Sucesso!");
    f.btnSalvarClick();
    prompts.expectAllUsed();
    EXPECT_EQ(c.rows("select UTILIZADO, COD_PROPRIEDADE, COD_PROPRIETARIO, RACA from ANIMAIS where SOLICITACAO = 600 "
                     "order by NRO_SISBOV"),
              (QList<QVariantList>{{"CERT", 30, 3, QVariant()},
                                   {"CERT", 30, 3, QVariant()},
                                   {"CERT", 30, 3, QVariant()},
                                   {"USO", 20, 2, "NE"},
                                   {"CANC", 10, 1, QVariant()}}));
    EXPECT_EQ(folhasGravadas(600), folhas(5, 0)) << "no maker: a page per tag";
}

// The date and identifier type are written by "Salvar"; "Cancelar" drops them; a date that is no date
// is refused with nothing written; the maker and certifier choices show their names at once.
TEST_F(EstoqueEditarSolicitacao, DateTypeMakerAndCertifier)
{
    solicitacao(700, 2);
    Tfrm_EstoqueEditarSolicitacao f;
    abrir(f, 700);
    EXPECT_EQ(f.edtData->maskedText(), "05/03/2021");
    EXPECT_EQ(f.BoxTipo->currentIndex(), -1);

    FormScript forms;
    escolher(forms, "ID", 1);
    f.edtFabricanteClickBtn();
    EXPECT_EQ(f.edtFabricante->text(), "ALLFLEX");
    EXPECT_EQ(f.edtFabricanteCGC->text(), "11.222.333/0001-81");
    EXPECT_EQ(f.QryPrincipal->fieldByName("FABRICANTE_LINHAS").asInteger(), 25);
    escolher(forms, "CNPJ", "12.345.678/0001-90");
    f.edtCERTIFICADORA_NOMEClickBtn();
    EXPECT_EQ(f.edtCERTIFICADORA_NOME->text(), "CERTIFICADORA BRASIL LTDA");
    EXPECT_EQ(f.edtCertificadoraCNPJ->text(), "12.345.678/0001-90");

    // Cancel drops the date and type typed since the last choice.
    f.edtData->setMaskedText("01/02/2020");
    f.BoxTipo->setCurrentIndex(f.BoxTipo->findText("BRINCO AURICULAR E TATUAGEM"));
    f.btnCancelarClick();
    EXPECT_EQ(c.rows("select DATA_SOLICITACAO, ID_TIPO_IDENTIFICADOR, COD_FABRICANTE, CNPJ_CERTIFICADORA from SOLICITACAO"),
              (QList<QVariantList>{{QDate(2021, 3, 5), QVariant(), 1, "12.345.678/0001-90"}}));
    EXPECT_EQ(f.edtData->maskedText(), "05/03/2021");

    f.btnEditarClick();
    PromptScript prompts;
    for (const char* ruim : {"31/02/2020", "12/13/2020"}) {
        f.edtData->setMaskedText(ruim);
        prompts.answer(Prompt::Ok, "Data da Solicitação Inválida!");
        f.btnSalvarClick();
        prompts.expectAllUsed(ruim);
        EXPECT_EQ(c.scalar("select DATA_SOLICITACAO from SOLICITACAO").toDate(), QDate(2021, 3, 5)) << ruim;
        EXPECT_TRUE(f.grpDB->isEnabled()) << ruim;
    }
    // The type picked after the date is typed keeps the typed date.
    f.edtData->setMaskedText("01/02/2020");
    const int tatuagem = f.BoxTipo->findText("BRINCO AURICULAR E TATUAGEM");
    f.BoxTipo->setCurrentIndex(tatuagem);
    Q_EMIT f.BoxTipo->activated(tatuagem);
    EXPECT_EQ(f.edtData->maskedText(), "01/02/2020");
    prompts.answer(Prompt::Ok, "Solicitação Atualizada com Sucesso!");
    f.btnSalvarClick();
    prompts.expectAllUsed();
    EXPECT_EQ(c.rows("select DATA_SOLICITACAO, ID_TIPO_IDENTIFICADOR, PAGINAS from SOLICITACAO"),
              (QList<QVariantList>{{QDate(2020, 2, 1), 2, 1}}));
}

TEST_F(EstoqueEditarSolicitacao, TypesAreListedByDescriptionAndEditarNeedsARequest)
{
    Tfrm_EstoqueEditarSolicitacao f;
    f.show();
    EXPECT_EQ(f.windowTitle(), "Editar Solicitação de Brincos");
    QStringList tipos;
    for (int i = 0; i < f.BoxTipo->count(); ++i)
        tipos << f.BoxTipo->itemText(i);
    QStringList ordenados = tipos;
    std::sort(ordenados.begin(), ordenados.end(), [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    EXPECT_EQ(tipos, ordenados);
    EXPECT_TRUE(tipos.contains("BRINCO AURICULAR E BOTTON"));
    EXPECT_EQ(f.BoxTipo->itemData(f.BoxTipo->findText("BRINCO AURICULAR E TATUAGEM")).toInt(), 2);
    f.btnEditarClick();
    EXPECT_FALSE(f.grpDB->isEnabled());
    EXPECT_TRUE(f.grpDados->isEnabled());
}

// Driven through the widgets: the request clicked in the list, "Editar", the maker chosen through its
// button, the date typed, "Salvar".
TEST_F(EstoqueEditarSolicitacao, MainRoadThroughTheWidgets)
{
    solicitacao(501, 30);
    solicitacao(502, 2, 100);
    Tfrm_EstoqueEditarSolicitacao f;
    ativar(&f);
    auto* lista = f.findChild<DBGrid*>("GridSolicitacoes");
    ASSERT_EQ(lista->model()->rowCount(), 2);
    const int linha = f.QryPrincipal->find("SOLICITACAO", {501});
    clicarLinha(lista, linha);
    QTest::mouseClick(f.findChild<QPushButton*>("btnEditar"), Qt::LeftButton);
    EXPECT_TRUE(f.findChild<QGroupBox*>("grpDB")->isEnabled());
    {
        FormScript forms;
        forms.then([](QDialog* d) {
            ASSERT_TRUE(DM->QryConsulta->locate("ID", 3));
            QTest::mouseClick(d->findChild<QPushButton*>("btnSelecionar"), Qt::LeftButton);
        });
        clicarBotaoDaCaixa(f.findChild<QLineEdit*>("edtFabricante"));
        EXPECT_EQ(forms.pending(), 0);
    }
    ativar(&f);
    auto* data = f.findChild<MaskEdit*>("edtData");
    data->selectAll();
    QTest::keyClicks(data, "07082022");
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Solicitação Atualizada com Sucesso!");
    QTest::mouseClick(f.findChild<QPushButton*>("btnSalvar"), Qt::LeftButton);
    prompts.expectAllUsed();
    EXPECT_EQ(c.rows("select DATA_SOLICITACAO, COD_FABRICANTE, PAGINAS from SOLICITACAO where SOLICITACAO = 501"),
              (QList<QVariantList>{{QDate(2022, 8, 7), 3, 2}}));
    EXPECT_EQ(folhasGravadas(501), folhas(30, 20));
}
