// The product register: its nine lookup lists, saving and editing a product through the edit form, the
// search form's list, and the product chooser the treatment form opens.
#include "Controles.h"
#include "ProgramFixture.h"
#include "treatments/PesquisaTrato.h"
#include "treatments/Tfrm_TratoProdutoCadastro.h"
#include "treatments/Tfrm_TratoProdutoConsulta.h"
#include "widgets/DBGrid.h"
#include "widgets/FormRegistry.h"
#include "widgets/TwoColumnComboBox.h"
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The nine lookups: the box, the product's column, the table and its text column.
struct Consulta {
    const char* box;
    const char* coluna;
    const char* tabela;
    const char* texto;
};
const Consulta kConsultas[] = {
    {"BoxFabricante", "ID_FABRICANTE", "TRAT_FABRICANTES", "NOME"},
    {"BoxIndicacao", "ID_INDICACAO", "TRAT_INDICACAO", "DESCRICAO"},
    {"BoxDosagem", "ID_DOSAGEM", "TRAT_PRODUTO_DOSAGEM", "DESCRICAO"},
    {"BoxLocal", "ID_LOCALAPP", "TRAT_PRODUTO_LOCALAPP", "DESCRICAO"},
    {"BoxTipoAplicacao", "ID_TIPOAPP", "TRAT_PRODUTO_TIPOAPP", "DESCRICAO"},
    {"BoxEmbalagem", "ID_EMBALAGEM", "TRAT_PRODUTO_EMBALAGEM", "DESCRICAO"},
    {"BoxVeiculo", "ID_VEICULO", "TRAT_VEICULO", "DESCRICAO"},
    {"BoxUnidade", "ID_UNIDADE", "TRAT_PRODUTO_UNIDADE", "DESCRICAO"},
    {"BoxCategoria", "ID_CATEGORIA", "TRAT_CATEGORIA", "DESCRICAO"},
};

} // namespace

class ProdutosTrato : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();

    // Every lookup holds code 12 ("ALFA ...", first in its list) and code 123 ("BRAVO ...", second): a code
    // that begins like another must not be taken for it. The units show their abbreviation.
    void SetUp() override
    {
        for (const Consulta& k : kConsultas) {
            const QString unidade = QString(k.tabela) == "TRAT_PRODUTO_UNIDADE" ? ", UND" : "";
            for (auto [id, texto, und] : {std::tuple{12, "ALFA", "ML"}, std::tuple{123, "BRAVO", "G"}})
                c.execute(QString("insert into %1 (ID, %2%3) values (:I, :T%4)")
                              .arg(k.tabela, k.texto, unidade, unidade.isEmpty() ? "" : ", :U"),
                          {{"I", id}, {"T", QString("%1 %2").arg(texto, k.tabela)}, {"U", und}});
        }
    }

    static TwoColumnComboBox* lista(QWidget* f, const Consulta& k) { return controle<TwoColumnComboBox>(f, k.box); }

    std::unique_ptr<Tfrm_TratoProdutoCadastro> abrirCadastro()
    {
        DM->FecharQrys();
        auto f = std::make_unique<Tfrm_TratoProdutoCadastro>();
        f->show();
        return f;
    }

    // Fills every required box of a new product, each list on the row with `codigo`.
    static void preencher(Tfrm_TratoProdutoCadastro& f, const QString& nome, const QString& codigo)
    {
        clicar(f.btnNovo);
        digitar(f.edtProduto, nome);
        digitar(f.edtPrincipioAtivo, "ivermectina");
        digitar(f.edtRecomendacao, "aplicar no pescoco");
        for (const Consulta& k : kConsultas)
            EXPECT_TRUE(lista(&f, k)->setCode(codigo)) << k.box;
        f.edtCarenciaDias->clear();
        digitar(f.edtCarenciaDias, "35");
        f.edtDosagem->clear();
        digitar(f.edtDosagem, "12,5");
    }

    // Saves and returns the new product's code from the success message.
    static QString salvar(Tfrm_TratoProdutoCadastro& f)
    {
        PromptScript prompts;
        prompts.answer(Prompt::Ok, "\r\rCódigo ");
        clicar(f.btnSalvar);
        prompts.expectAllUsed();
        return prompts.shown().empty() ? QString() : prompts.shown()[0].text.section("Código ", -1);
    }
};

// Each list starts with its heading and holds code and text of every row; a saved product stores the codes
// chosen (12 and 123 told apart) and opens again with the same rows chosen.
TEST_F(ProdutosTrato, ASavedProductKeepsTheLookupsItWasGiven)
{
    auto f = abrirCadastro();
    EXPECT_EQ(f->windowTitle(), "Trato Sanitário - Produto Sanitário");
    for (const Consulta& k : kConsultas) {
        TwoColumnComboBox* b = lista(f.get(), k);
        ASSERT_EQ(b->count(), 3) << k.box;
        EXPECT_EQ(b->itemText(0), QString(k.box) == "BoxFabricante" ? "Cód;Nome;" : "Cód;Descrição;") << k.box;
        const QString texto = QString(k.box) == "BoxUnidade" ? "ML" : QString("ALFA ") + k.tabela;
        EXPECT_EQ(b->itemText(1), "12;" + texto + ";") << k.box;
        EXPECT_EQ(b->currentIndex(), -1) << k.box;
    }
    preencher(*f, "vermifugo", "123");
    f->edtCodigoBarra->clear();   // a product without a bar code saves
    const QString primeiro = salvar(*f);
    preencher(*f, "antibiotico", "12");
    digitar(f->edtCodigoBarra, "7891234567890");
    const QString segundo = salvar(*f);
    ASSERT_FALSE(primeiro.isEmpty());

    for (const auto& [id, codigo] : {std::pair{primeiro, 123}, std::pair{segundo, 12}}) {
        const auto r = c.rows("select NOME, PRINCIPIO_ATIVO, RECOMENDACAO, DIAS_CARENCIA, QTD_DOSAGEM, COD_BARRA, "
                              "ID_FABRICANTE, ID_INDICACAO, ID_DOSAGEM, ID_LOCALAPP, ID_TIPOAPP, ID_EMBALAGEM, "
                              "ID_VEICULO, ID_UNIDADE, ID_CATEGORIA from TRAT_PRODUTO where ID = :I",
                              {{"I", id}});
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0].mid(1, 4), (QVariantList{"IVERMECTINA", "APLICAR NO PESCOCO", 35, 12.5}));
        for (int i = 6; i < 15; ++i)
            EXPECT_EQ(r[0][i].toInt(), codigo) << i;
    }
    EXPECT_EQ(c.scalar("select COD_BARRA from TRAT_PRODUTO where ID = :I", {{"I", primeiro}}).toString(), "");

    // Opened again from the search, every list shows the product's row (the first after the heading too).
    auto s = std::unique_ptr<QDialog>(FormRegistry::create("Tfrm_TratoProdutoPesquisa"));
    s->show();
    auto* pesquisa = qobject_cast<PesquisaTrato*>(s.get());
    ASSERT_NE(pesquisa, nullptr);
    EXPECT_EQ(pesquisa->windowTitle(), "Trato Sanitário - Pesquisa do Produto Sanitário");
    for (const auto& [id, codigo, nome] :
         {std::tuple{primeiro, "123", "VERMIFUGO"}, std::tuple{segundo, "12", "ANTIBIOTICO"}}) {
        ASSERT_TRUE(DM->QryPesquisa->locate("ID", id.toLongLong()));
        PromptScript prompts;
        prompts.answer(Prompt::Yes, "Deseja Editar o Registro Selecionado?");
        prompts.answer(Prompt::Ok, "Código " + id);
        FormScript forms;
        forms.then([&, codigo = QString(codigo), nome = QString(nome)](QDialog* d) {
            auto* e = qobject_cast<Tfrm_TratoProdutoCadastro*>(d);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->edtProduto->text(), nome);
            EXPECT_EQ(e->edtCarenciaDias->text(), "35");
            EXPECT_EQ(e->edtDosagem->text(), "12,50");
            for (const Consulta& k : kConsultas)
                EXPECT_EQ(lista(e, k)->code(), codigo) << k.box;
            clicar(e->btnSalvar);   // saved unchanged: the same values, and the form closes
            EXPECT_FALSE(e->isVisible());
        });
        const auto antes = c.rows("select * from TRAT_PRODUTO where ID = :I", {{"I", id}});
        clicar(pesquisa->btnEditar);
        prompts.expectAllUsed();
        EXPECT_EQ(forms.pending(), 0);
        EXPECT_EQ(c.rows("select * from TRAT_PRODUTO where ID = :I", {{"I", id}}), antes);
    }
}

// Picking a list's heading leaves it empty, and the save stops there without a word; "Cancelar" after a new
// product empties every box and list.
TEST_F(ProdutosTrato, RequiredBoxesStopTheSaveAndCancelEmptiesThemAll)
{
    auto f = abrirCadastro();
    for (const Consulta& k : kConsultas) {
        SCOPED_TRACE(k.box);
        preencher(*f, "vermifugo", "12");
        TwoColumnComboBox* b = lista(f.get(), k);
        b->setCurrentIndex(0);
        EXPECT_EQ(b->currentIndex(), -1) << "the heading is no choice";
        PromptScript nada;
        clicar(f->btnSalvar);
        EXPECT_TRUE(nada.shown().empty());
        EXPECT_EQ(f->focusWidget(), b);
        clicar(f->btnCancelar);
        for (const Consulta& o : kConsultas)
            EXPECT_EQ(lista(f.get(), o)->currentIndex(), -1) << o.box;
        EXPECT_TRUE(f->edtProduto->text().isEmpty());
    }
    EXPECT_EQ(c.scalar("select count(*) from TRAT_PRODUTO").toInt(), 0);
}

// A product saved without one of its lookups (older data, or a row that was removed) shows an empty text
// in the search and an empty list in the edit form, which asks for a new choice before it saves again.
TEST_F(ProdutosTrato, AProductWithoutALookupLeavesItsListEmpty)
{
    c.execute("insert into TRAT_PRODUTO (ID, NOME, PRINCIPIO_ATIVO, RECOMENDACAO, ID_FABRICANTE, ID_INDICACAO, "
              "ID_DOSAGEM, ID_LOCALAPP, ID_TIPOAPP, ID_EMBALAGEM, ID_VEICULO, ID_UNIDADE, ID_CATEGORIA, DIAS_CARENCIA, "
              "QTD_DOSAGEM) values (5, 'ANTIGO', 'X', 'Y', 12, 12, 12, 12, 12, 12, null, 12, 12, 0, 0)");
    DM->FecharQrys();
    std::unique_ptr<QDialog> s(FormRegistry::create("Tfrm_TratoProdutoPesquisa"));
    s->show();
    ASSERT_EQ(DM->QryPesquisa->recordCount(), 1);
    EXPECT_TRUE(DM->QryPesquisa->fieldByName("VEICULO").isNull());
    EXPECT_EQ(DM->QryPesquisa->fieldByName("FABRICANTE").asString(), "ALFA TRAT_FABRICANTES");
    PromptScript prompts;
    prompts.answer(Prompt::Yes, "Deseja Editar o Registro Selecionado?");
    FormScript forms;
    forms.then([&](QDialog* d) {
        auto* e = qobject_cast<Tfrm_TratoProdutoCadastro*>(d);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->BoxVeiculo->currentIndex(), -1);
        EXPECT_EQ(e->BoxFabricante->code(), "12");
        clicar(e->btnSalvar);
        EXPECT_EQ(e->focusWidget(), e->BoxVeiculo);
        EXPECT_TRUE(e->isVisible());
        e->reject();
    });
    clicar(qobject_cast<PesquisaTrato*>(s.get())->btnEditar);
    prompts.expectAllUsed();
}

// The chooser lists the products with their lookups' texts; Enter takes the highlighted one, Esc takes none.
TEST_F(ProdutosTrato, TheChooserGivesTheHighlightedProductOrNone)
{
    for (auto [id, nome] : {std::pair{1, "BETA"}, std::pair{2, "ALFA"}})
        c.execute("insert into TRAT_PRODUTO (ID, NOME, ID_CATEGORIA, ID_UNIDADE, DIAS_CARENCIA) values (:I, :N, 123, 12, 30)",
                  {{"I", id}, {"N", nome}});
    auto escolher = [&](int tecla, int linha) {
        FormScript forms;
        forms.then([&](QDialog* d) {
            auto* k = qobject_cast<Tfrm_TratoProdutoConsulta*>(d);
            ASSERT_NE(k, nullptr);
            EXPECT_EQ(k->windowTitle(), "Trato Sanitário - Consulta Produto");
            clicarLinha(k->Grid, linha);
            QTest::keyClick(k->Grid, Qt::Key(tecla));
            if (k->isVisible())
                k->reject();
        });
        std::unique_ptr<QDialog> k(FormRegistry::create("Tfrm_TratoProdutoConsulta"));
        ModalForms::exec(k.get());
        EXPECT_EQ(forms.pending(), 0);
    };
    escolher(Qt::Key_Return, 1);
    ASSERT_TRUE(DM->QryConsulta->active());
    EXPECT_EQ(DM->QryConsulta->fieldByName("NOME").asString(), "BETA");
    EXPECT_EQ(DM->QryConsulta->fieldByName("CATEGORIA").asString(), "BRAVO TRAT_CATEGORIA");
    EXPECT_EQ(DM->QryConsulta->fieldByName("UND").asString(), "ML");
    EXPECT_EQ(DM->QryConsulta->fieldByName("DIAS_CARENCIA").asInteger(), 30);
    escolher(Qt::Key_Escape, 0);
    EXPECT_FALSE(DM->QryConsulta->active());
}
