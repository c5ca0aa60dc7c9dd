/*
 * Tests of the proxy register screen driven through its own widgets with QTest clicks and typing:
 * adding a proxy, choosing it for the current run, editing it, refused saves, and export to a
 * spreadsheet. The fixture clears WebAccess's proxy before and after each test, so a proxy chosen
 * on screen does not carry into other tests. Stored rows are read straight from the PROXY table in
 * ID order, and prompts and file dialogs are answered by PromptScript and FileDialogScript.
 */
#include "ProgramFixture.h"
#include "core/WebAccess.h"
#include "shell/Tfrm_ProxyCadastro.h"
#include "widgets/DBGrid.h"
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// Lets gtest print QStrings in failure messages as quoted text instead of raw bytes.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class ProxyTela : public ::testing::Test {
protected:
    ProgramFixture p;
    void SetUp() override { WebAccess::limparProxy(); }
    void TearDown() override { WebAccess::limparProxy(); }

    QList<QVariantList> linhas()
    {
        return p.conn().rows("select LOCAL, SERVIDOR, PORTA, USUARIO, SENHA from PROXY order by ID");
    }
    // Types key by key, so the box's own input rules apply: lowercase shows as uppercase, and
    // "31x28" in the port box keeps only 3128.
    static void digitar(QLineEdit* e, const QString& texto)
    {
        e->clear();
        QTest::keyClicks(e, texto);
    }
    static void duploClique(DBGrid* g, int linha)
    {
        // Column 2 holds the server, as the test checks after saving.
        const QRect r = g->visualRect(g->model()->index(linha, 2));
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }
};

} // namespace

// A user adds a proxy, picks it for this run, and edits it, all through the screen's widgets.
TEST_F(ProxyTela, AddChooseAndEditAProxy)
{
    Tfrm_ProxyCadastro f;
    f.show();
    EXPECT_EQ(f.windowTitle(), "Cadastro de Servidores Proxy");
    EXPECT_EQ(f.edtPorta->text(), "0");
    EXPECT_FALSE(f.grpNovo->isEnabled());
    EXPECT_EQ(f.lblProxyEmUso->text(), QString("Proxy em uso: nenhum (acesso direto à internet)"));

    QTest::mouseClick(f.btnNovo, Qt::LeftButton);
    EXPECT_TRUE(f.grpNovo->isEnabled());
    EXPECT_FALSE(f.grpDados->isEnabled());
    // Novo empties the port box, which showed "0" before, and puts the focus on Local.
    EXPECT_EQ(f.edtPorta->text(), "") << "after Novo a port must be typed";
    EXPECT_EQ(f.focusWidget(), f.edtLocal);
    digitar(f.edtLocal, "escritorio");
    digitar(f.edtServidor, "proxy.empresa.com.br");
    digitar(f.edtPorta, "31x28");
    digitar(f.edtUsuario, "Joao");
    digitar(f.edtSenha, "Segredo1");
    EXPECT_EQ(f.edtLocal->text(), "ESCRITORIO");
    EXPECT_EQ(f.edtServidor->text(), "PROXY.EMPRESA.COM.BR");
    EXPECT_EQ(f.edtPorta->text(), "3128");
    QTest::mouseClick(f.btnSalvar, Qt::LeftButton);
    ASSERT_EQ(linhas().size(), 1);
    EXPECT_EQ(linhas()[0], QVariantList({"ESCRITORIO", "PROXY.EMPRESA.COM.BR", 3128, "Joao", "Segredo1"}));
    EXPECT_FALSE(f.grpNovo->isEnabled());
    EXPECT_TRUE(f.grpDados->isEnabled());
    ASSERT_EQ(f.GridProxy->model()->rowCount(), 1);
    EXPECT_EQ(f.GridProxy->model()->index(0, 2).data().toString(), "PROXY.EMPRESA.COM.BR");
    EXPECT_EQ(f.edtServidor->text(), "PROXY.EMPRESA.COM.BR") << "the boxes show the row of the list";

    // Double click, "Sim": every web access of this run goes through it; nothing is stored for it.
    {
        PromptScript prompts;
        prompts.answer(Prompt::Yes, "Sim - Para usar este proxy");
        duploClique(f.GridProxy, 0);
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown()[0].title, "Telva Informa!");
        EXPECT_EQ(prompts.shown()[0].buttons, Prompt::Yes | Prompt::No | Prompt::Cancel);
    }
    // The chosen proxy keeps the saved port 3128; the later edit to 8080 changes only the stored
    // row, so the proxy in use is still 3128 at the end.
    const WebAccess::Proxy escolhido = WebAccess::proxy();
    EXPECT_EQ(escolhido.servidor, "PROXY.EMPRESA.COM.BR");
    EXPECT_EQ(escolhido.porta, 3128);
    EXPECT_EQ(escolhido.usuario, "Joao");
    EXPECT_EQ(escolhido.senha, "Segredo1");
    EXPECT_EQ(f.lblProxyEmUso->text(), "Proxy em uso: PROXY.EMPRESA.COM.BR:3128");

    // Double click, "Não": the row is edited by its key.
    {
        PromptScript prompts;
        prompts.answer(Prompt::No, "Não - Para editar este proxy");
        duploClique(f.GridProxy, 0);
    }
    EXPECT_TRUE(f.grpNovo->isEnabled());
    digitar(f.edtPorta, "8080");
    QTest::mouseClick(f.btnSalvar, Qt::LeftButton);
    ASSERT_EQ(linhas().size(), 1);
    EXPECT_EQ(linhas()[0][2], 8080);

    // Double click, "Cancelar": nothing.
    {
        PromptScript prompts;
        prompts.answer(Prompt::Cancel);
        duploClique(f.GridProxy, 0);
    }
    EXPECT_FALSE(f.grpNovo->isEnabled());
    EXPECT_EQ(WebAccess::proxy().porta, 3128);
}

// Saves the screen refuses: a missing server or port (the boxes are kept), and an edit that would make two
// entries alike. Cancelling returns to the list untouched.
TEST_F(ProxyTela, RefusedSavesKeepTheList)
{
    Tfrm_ProxyCadastro f;
    f.show();
    for (const auto& [servidor, porta] : {std::pair{"PROXY.A", "3128"}, std::pair{"PROXY.B", "8080"}}) {
        // Two proxies are saved first, so the duplicate check below has a row to clash with.
        QTest::mouseClick(f.btnNovo, Qt::LeftButton);
        digitar(f.edtServidor, servidor);
        digitar(f.edtPorta, porta);
        QTest::mouseClick(f.btnSalvar, Qt::LeftButton);
    }
    ASSERT_EQ(linhas().size(), 2);

    QTest::mouseClick(f.btnNovo, Qt::LeftButton);
    digitar(f.edtLocal, "sem porta");
    digitar(f.edtServidor, "proxy.c");
    {
        PromptScript prompts;
        prompts.answer(Prompt::Ok, "Informe o servidor e a porta do proxy.");
        QTest::mouseClick(f.btnSalvar, Qt::LeftButton);
        prompts.expectAllUsed();
    }
    EXPECT_EQ(f.edtServidor->text(), "PROXY.C") << "what was typed stays";
    EXPECT_TRUE(f.grpNovo->isEnabled());
    QTest::mouseClick(f.btnCancelar, Qt::LeftButton);
    EXPECT_FALSE(f.grpNovo->isEnabled());
    EXPECT_EQ(linhas().size(), 2);

    // Editing PROXY.A (first row by place) onto PROXY.B's server and port.
    f.GridProxy->setCurrentIndex(f.GridProxy->model()->index(0, 1));
    // Selecting a row in the grid fills the boxes with that row.
    EXPECT_EQ(f.edtServidor->text(), "PROXY.A");
    QTest::mouseClick(f.btnEditar, Qt::LeftButton);
    digitar(f.edtServidor, "proxy.b");
    digitar(f.edtPorta, "8080");
    {
        PromptScript prompts;
        prompts.answer(Prompt::Ok, "Já existe outro proxy com o servidor PROXY.B e a porta 8080");
        QTest::mouseClick(f.btnSalvar, Qt::LeftButton);
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown()[0].title, "Cadastro de Servidores Proxy");
    }
    const auto r = linhas();
    // The refused edit left PROXY.A stored as it was.
    EXPECT_EQ(r[0][1], "PROXY.A");
    EXPECT_EQ(r[1][1], "PROXY.B");

    // The list goes to a spreadsheet.
    QTest::mouseClick(f.btnCancelar, Qt::LeftButton);
    // The file dialog offers "Proxy.xls.xlsx", but the file is written to the path chosen; autoOk
    // accepts whatever message follows the export.
    QTemporaryDir dir;
    FileDialogScript arquivos;
    arquivos.choose(dir.filePath("proxies.xlsx"));
    PromptScript prompts;
    prompts.autoOk();
    QTest::mouseClick(f.btnExcelResultadoLista, Qt::LeftButton);
    ASSERT_EQ(arquivos.shown().size(), 1u);
    EXPECT_EQ(arquivos.shown()[0].fileName, "Proxy.xls.xlsx");   // the grid export's naming
    EXPECT_TRUE(QFile::exists(dir.filePath("proxies.xlsx")));
}
