// The nine product lookups, each driven through its two screens as the user does: a new row from the
// menu's edit form, the list of the search form, an edit from there and a deletion, and a deletion the
// database refuses because a product uses the row.
#include "Controles.h"
#include "ProgramFixture.h"
#include "treatments/CadastroTrato.h"
#include "treatments/CadastrosAuxiliares.h"
#include "treatments/PesquisaTrato.h"
#include "widgets/DBGrid.h"
#include "widgets/FormRegistry.h"
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

using CadastrosAuxiliares::Definicao;

std::unique_ptr<CadastroTrato> abrirCadastro(const Definicao& d)
{
    DM->FecharQrys();   // as the menu does before it opens a screen
    std::unique_ptr<CadastroTrato> f(qobject_cast<CadastroTrato*>(FormRegistry::create(d.classeCadastro())));
    EXPECT_NE(f, nullptr) << d.classeCadastro().toStdString();
    if (f)
        f->show();
    return f;
}

std::unique_ptr<PesquisaTrato> abrirPesquisa(const Definicao& d)
{
    DM->FecharQrys();
    std::unique_ptr<PesquisaTrato> s(qobject_cast<PesquisaTrato*>(FormRegistry::create(d.classePesquisa())));
    EXPECT_NE(s, nullptr) << d.classePesquisa().toStdString();
    if (s)
        s->show();
    return s;
}

// Types a new row into an edit form in the idle state and saves it; the code the success message gave.
QString novo(CadastroTrato& f, const QString& texto, const QString& sigla = {})
{
    clicar(f.btnNovo);
    EXPECT_EQ(f.focusWidget(), f.edtTexto);
    digitar(f.edtTexto, texto);
    if (f.edtUND)
        digitar(f.edtUND, sigla);
    PromptScript prompts;
    prompts.answer(Prompt::Ok, f.definicao().sucesso + "\r\rCódigo ");
    clicar(f.btnSalvar);
    prompts.expectAllUsed(qPrintable(texto));
    if (prompts.shown().empty())
        return {};
    EXPECT_EQ(prompts.shown()[0].title, "Telva Tagmora Informa:");
    EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Information);
    return prompts.shown()[0].text.section(QStringLiteral("Código "), -1);
}

QStringList coluna(FbConnection& c, const Definicao& d, const QString& col = {})
{
    QStringList out;
    for (const QVariantList& r : c.rows("select " + (col.isEmpty() ? d.coluna : col) + " from " + d.tabela + " order by ID"))
        out << r.value(0).toString();
    return out;
}

} // namespace

class CadastrosAuxiliaresTeste : public ::testing::TestWithParam<Definicao> {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
};

// From the menu the edit form waits for "Novo!"; a save with the text box empty stops there without a word;
// lower case is stored in upper case; two saves in a row give consecutive codes, each told in its message,
// and the same text may be saved twice.
TEST_P(CadastrosAuxiliaresTeste, NewRowsFromTheMenuGetTheirCodesInTurn)
{
    const Definicao& d = GetParam();
    auto f = abrirCadastro(d);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), d.tituloCadastro);
    EXPECT_EQ(f->edtCodigo->objectName(), "edtN" + d.caixa);
    EXPECT_EQ(f->edtTexto->objectName(), "edt" + d.caixa);
    EXPECT_EQ(f->edtTexto->maxLength(), d.largura);
    EXPECT_TRUE(f->btnNovo->isEnabled());
    EXPECT_FALSE(f->btnSalvar->isEnabled());
    EXPECT_FALSE(f->grpDados->isEnabled());

    clicar(f->btnNovo);
    {
        PromptScript nada;   // an empty required box stops the save silently, with the focus in it
        clicar(f->btnSalvar);
        EXPECT_TRUE(nada.shown().empty());
    }
    EXPECT_EQ(f->focusWidget(), f->edtTexto);
    if (f->edtUND) {
        digitar(f->edtTexto, "mililitro");
        PromptScript nada;
        clicar(f->btnSalvar);
        EXPECT_TRUE(nada.shown().empty());
        EXPECT_EQ(f->focusWidget(), f->edtUND);
        clicar(f->btnCancelar);
        EXPECT_TRUE(f->edtTexto->text().isEmpty());
        EXPECT_FALSE(f->btnSalvar->isEnabled());
    } else {
        clicar(f->btnCancelar);
    }
    EXPECT_EQ(coluna(c, d).size(), 0);

    const QString primeiro = novo(*f, "vermifugo oral", "ml");
    const QString segundo = novo(*f, "vermifugo oral", "ml");
    EXPECT_EQ(coluna(c, d), (QStringList{"VERMIFUGO ORAL", "VERMIFUGO ORAL"}));
    EXPECT_EQ(coluna(c, d, "ID"), (QStringList{primeiro, segundo}));
    EXPECT_EQ(segundo.toInt(), primeiro.toInt() + 1);
    if (f->edtUND) {
        EXPECT_EQ(coluna(c, d, "UND"), (QStringList{"ML", "ML"}));
    }
    // Back to idle, empty, ready for the next one.
    EXPECT_TRUE(f->edtTexto->text().isEmpty());
    EXPECT_TRUE(f->edtCodigo->text().isEmpty());
    EXPECT_TRUE(f->btnNovo->isEnabled());
    EXPECT_TRUE(f->isVisible());
}

// The search form lists every row by its text; "Editar" opens the row, and its save closes the form and shows
// the new text in the list read again; "Excluir" removes the current row. On an empty list "Editar" opens the
// edit form for a new row, which the list then shows.
TEST_P(CadastrosAuxiliaresTeste, TheSearchEditsAndDeletesTheCurrentRow)
{
    const Definicao& d = GetParam();
    const QString sigla = d.comSigla ? ", UND" : "";
    auto inserir = [&](const QString& texto) {
        return c.scalar("insert into " + d.tabela + " (" + d.coluna + sigla + ") values (:T" + (d.comSigla ? ", 'UN'" : "") +
                            ") returning ID",
                        {{"T", texto}})
            .toString();
    };
    auto s = abrirPesquisa(d);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->windowTitle(), d.tituloPesquisa);
    EXPECT_EQ(DM->QryPesquisa->recordCount(), 0);
    {
        PromptScript prompts;
        prompts.answer(Prompt::Yes, CadastrosAuxiliares::kEditar);
        prompts.answer(Prompt::Ok, d.sucesso);
        FormScript forms;
        forms.then([&](QDialog* dlg) {
            auto* f = qobject_cast<CadastroTrato*>(dlg);
            ASSERT_NE(f, nullptr);
            EXPECT_TRUE(f->btnNovo->isEnabled()) << "an empty list opens the form for a new row";
            clicar(f->btnNovo);
            digitar(f->edtTexto, "primeira");
            if (f->edtUND)
                digitar(f->edtUND, "un");
            clicar(f->btnSalvar);
            clicar(f->btnFechar);
        });
        clicar(s->btnEditar);
        EXPECT_EQ(forms.pending(), 0);
        prompts.expectAllUsed();
    }
    EXPECT_EQ(DM->QryPesquisa->recordCount(), 1);

    const QString b = inserir("BRAVO");
    const QString a = inserir("ALFA");
    s->FormShow();
    const QStringList titulos = s->GridDados->visibleTitles();
    EXPECT_EQ(titulos.value(0), "Código");
    EXPECT_EQ(titulos.value(1), d.coluna == "NOME" ? "Nome" : "Descrição");
    if (d.comSigla) {
        EXPECT_EQ(titulos.value(2), "Unidade");
    }
    ASSERT_EQ(DM->QryPesquisa->recordCount(), 3);
    EXPECT_EQ(DM->QryPesquisa->fieldByName(d.coluna).asString(), "ALFA");

    clicarLinha(s->GridDados, 1);   // BRAVO
    ASSERT_EQ(DM->QryPesquisa->fieldByName("ID").asString(), b);
    {
        PromptScript prompts;
        prompts.answer(Prompt::Yes, CadastrosAuxiliares::kEditar);
        prompts.answer(Prompt::Ok, d.sucesso + "\r\rCódigo " + b);
        FormScript forms;
        forms.then([&](QDialog* dlg) {
            auto* f = qobject_cast<CadastroTrato*>(dlg);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->edtCodigo->text(), b);
            EXPECT_EQ(f->edtTexto->text(), "BRAVO");
            EXPECT_FALSE(f->btnNovo->isVisible());
            f->edtTexto->clear();
            digitar(f->edtTexto, "zulu");
            clicar(f->btnSalvar);
            EXPECT_FALSE(f->isVisible()) << "a saved edit closes the form";
        });
        clicar(s->btnEditar);
        EXPECT_EQ(forms.pending(), 0);
        prompts.expectAllUsed();
    }
    QStringList lista;
    for (int i = 0; i < DM->QryPesquisa->recordCount(); ++i)
        lista << DM->QryPesquisa->valueAt(i, DM->QryPesquisa->fieldByName(d.coluna).index()).toString();
    EXPECT_EQ(lista, (QStringList{"ALFA", "PRIMEIRA", "ZULU"}));

    ASSERT_TRUE(DM->QryPesquisa->locate("ID", a.toLongLong()));
    {
        PromptScript prompts;
        prompts.answer(Prompt::No, CadastrosAuxiliares::kApagar);
        clicar(s->btnExcluir);
        EXPECT_EQ(prompts.shown().at(0).defaultButton, Prompt::No);
        EXPECT_EQ(prompts.shown().at(0).kind, Prompt::Kind::Warning);
    }
    EXPECT_EQ(DM->QryPesquisa->recordCount(), 3);
    {
        PromptScript prompts;
        prompts.answer(Prompt::Yes, CadastrosAuxiliares::kApagar);
        prompts.answer(Prompt::Ok, CadastrosAuxiliares::kExcluido);
        clicar(s->btnExcluir);
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown().at(1).title, d.tituloPesquisa);
        EXPECT_EQ(prompts.shown().at(1).text,
                  QString::fromUtf8(CadastrosAuxiliares::kExcluido) + "\r\n\r\nCódigo " + a + " (ALFA) excluído.");
    }
    EXPECT_EQ(DM->QryPesquisa->recordCount(), 2);
    EXPECT_EQ(c.scalar("select count(*) from " + d.tabela + " where ID = :I", {{"I", a}}).toInt(), 0);
}

// A row that a product uses stays, in the table and in the list, and the user is told why; no success.
TEST_P(CadastrosAuxiliaresTeste, ARowAProductUsesIsNotDeleted)
{
    const Definicao& d = GetParam();
    const QString id =
        c.scalar("insert into " + d.tabela + " (" + d.coluna + (d.comSigla ? ", UND" : "") + ") values ('USADO'" +
                 (d.comSigla ? ", 'UN'" : "") + ") returning ID")
            .toString();
    const QString ref = QMap<QString, QString>{{"TRAT_CATEGORIA", "ID_CATEGORIA"},
                                               {"TRAT_INDICACAO", "ID_INDICACAO"},
                                               {"TRAT_FABRICANTES", "ID_FABRICANTE"},
                                               {"TRAT_PRODUTO_DOSAGEM", "ID_DOSAGEM"},
                                               {"TRAT_PRODUTO_EMBALAGEM", "ID_EMBALAGEM"},
                                               {"TRAT_PRODUTO_UNIDADE", "ID_UNIDADE"},
                                               {"TRAT_PRODUTO_TIPOAPP", "ID_TIPOAPP"},
                                               {"TRAT_PRODUTO_LOCALAPP", "ID_LOCALAPP"},
                                               {"TRAT_VEICULO", "ID_VEICULO"}}
                            .value(d.tabela);
    ASSERT_FALSE(ref.isEmpty());
    c.execute("insert into TRAT_PRODUTO (NOME, " + ref + ") values ('IVERMECTINA', :I)", {{"I", id}});
    auto s = abrirPesquisa(d);
    ASSERT_TRUE(s);
    ASSERT_EQ(DM->QryPesquisa->recordCount(), 1);
    PromptScript prompts;
    prompts.answer(Prompt::Yes, CadastrosAuxiliares::kApagar);
    prompts.answer(Prompt::Ok, "é usado por Produtos Sanitários e não pode ser excluído");
    clicar(s->btnExcluir);
    prompts.expectAllUsed();
    EXPECT_EQ(prompts.shown().at(1).kind, Prompt::Kind::Error);
    EXPECT_EQ(DM->QryPesquisa->recordCount(), 1);
    EXPECT_EQ(c.scalar("select count(*) from " + d.tabela).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Registros, CadastrosAuxiliaresTeste, ::testing::ValuesIn(CadastrosAuxiliares::todos()),
                         [](const ::testing::TestParamInfo<Definicao>& i) { return i.param.classe.toStdString(); });

// A row another user deleted while the list showed it: "Excluir" deletes nothing, says so and why instead of a
// success, and the list no longer shows it; the next row is then deleted and the message names it. The same in
// the nine lookups and in the product register, which share the search form.
TEST(RegistrosTratoExclusao, ARowAnotherUserDeletedFirstIsNotReportedAsDeleted)
{
    struct Caso {
        QString pesquisa, tabela, coluna, extra, valorExtra;
    };
    QList<Caso> casos;
    for (const Definicao& d : CadastrosAuxiliares::todos())
        casos.append({d.classePesquisa(), d.tabela, d.coluna, d.comSigla ? ", UND" : "", d.comSigla ? ", 'UN'" : ""});
    casos.append({"Tfrm_TratoProdutoPesquisa", "TRAT_PRODUTO", "NOME", "", ""});

    ProgramFixture p;
    FbConnection& c = p.conn();
    FbConnection outro;
    outro.setParams(c.params());
    outro.open();
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.pesquisa.toStdString());
        auto inserir = [&](const char* texto) {
            return c.scalar("insert into " + k.tabela + " (" + k.coluna + k.extra + ") values (:T" + k.valorExtra +
                                ") returning ID",
                            {{"T", QString::fromLatin1(texto)}})
                .toString();
        };
        const QString alfa = inserir("ALFA");
        const QString bravo = inserir("BRAVO");
        DM->FecharQrys();
        std::unique_ptr<QDialog> janela(FormRegistry::create(k.pesquisa));
        auto* s = qobject_cast<PesquisaTrato*>(janela.get());
        ASSERT_NE(s, nullptr);
        s->show();
        ASSERT_TRUE(DM->QryPesquisa->locate("ID", alfa.toLongLong()));
        outro.execute("delete from " + k.tabela + " where ID = :I", {{"I", alfa}});
        {
            PromptScript prompts;
            prompts.answer(Prompt::Yes, CadastrosAuxiliares::kApagar);
            prompts.answer(Prompt::Ok, "Nada foi excluído: o registro de código " + alfa +
                                           " (ALFA) não existe mais, outro usuário já o excluiu.");
            clicar(s->btnExcluir);
            prompts.expectAllUsed();
            ASSERT_EQ(prompts.shown().size(), 2u);
            EXPECT_EQ(prompts.shown()[1].kind, Prompt::Kind::Warning);
            EXPECT_FALSE(prompts.shown()[1].text.contains("Sucesso"));
        }
        ASSERT_EQ(DM->QryPesquisa->recordCount(), 1) << "the list shows what the table holds";
        EXPECT_EQ(DM->QryPesquisa->fieldByName("ID").asString(), bravo);
        {
            PromptScript prompts;
            prompts.answer(Prompt::Yes, CadastrosAuxiliares::kApagar);
            prompts.answer(Prompt::Ok, "Código " + bravo + " (BRAVO) excluído.");
            clicar(s->btnExcluir);
            prompts.expectAllUsed();
        }
        EXPECT_EQ(c.scalar("select count(*) from " + k.tabela).toInt(), 0);
        EXPECT_EQ(DM->QryPesquisa->recordCount(), 0);
    }
}
