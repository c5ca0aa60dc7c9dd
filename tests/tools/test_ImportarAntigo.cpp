// The legacy import window: the question, one import per opening, a folder missing a file, and an import.
#include "ArquivosAntigosTeste.h"
#include "Controles.h"
#include "ProgramFixture.h"
#include "tools/Tfrm_ImportarAntigo.h"
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

// Each test gets its own program database, a temporary folder and a fresh window, and SetUp fills
// the folder before any test clicks.
class ImportarAntigoTela : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    QTemporaryDir pasta;
    Tfrm_ImportarAntigo f;

    void SetUp() override
    {
        // The older system's files, written from a database of its data.
        FbConnection& origem = c;
        // The legacy data is written into this same database and then exported, so the folder's
        // files describe data the tests can count against.
        legado::preencherOrigem(origem);
        legado::exportar(origem, pasta.path());
        // Rows that refer to animals are deleted before animais itself. With every animal gone,
        // the four counted after an import can only come from the files.
        c.execute("delete from lote_animais");
        c.execute("delete from coleta_animais");
        c.execute("delete from rfid_sisbov");
        c.execute("delete from animais");
        // A fourth producer: tests that stop before importing still see three producers, and a
        // completed import leaves two, so the import replaces the producers rather than adding to
        // them.
        c.execute("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc) values (90, 'QUE SERÁ APAGADO', '9')");
    }
    int produtores() { return c.scalar("select count(*) from proprietarios").toInt(); }
};

TEST_F(ImportarAntigoTela, AnsweringNoChangesNothingAndKeepsTheButton)
{
    PromptScript prompts;
    prompts.answer(Prompt::No, "Tem Certeza que deseja continuar?");
    clicar(f.btnImportar);
    prompts.expectAllUsed("question");
    EXPECT_EQ(prompts.shown()[0].defaultButton, Prompt::No);
    EXPECT_TRUE(f.btnImportar->isEnabled());
    EXPECT_EQ(produtores(), 3);
}

TEST_F(ImportarAntigoTela, CancellingTheFolderLeavesTheButtonDisabled)
{
    PromptScript prompts;
    prompts.answer(Prompt::Yes, "Tem Certeza");
    FileDialogScript files;
    files.cancel();
    clicar(f.btnImportar);
    // Once the question is confirmed, the button stays disabled even though no folder was chosen,
    // so a window imports at most once per opening.
    EXPECT_FALSE(f.btnImportar->isEnabled());
    EXPECT_EQ(files.shown()[0].kind, FileDialogs::Kind::Folder);
    EXPECT_EQ(produtores(), 3);
}

TEST_F(ImportarAntigoTela, FolderMissingAFileChangesNothing)
{
    // Only this file is taken from the exported set, and the message's details must name it.
    ASSERT_TRUE(QFile::remove(QDir(pasta.path()).filePath("Chips.xml")));
    PromptScript prompts;
    prompts.answer(Prompt::Yes, "Tem Certeza");
    prompts.answer(Prompt::Ok, "Um ou Todos os Arquivos não foram encontrados!");
    FileDialogScript files;
    files.choose(pasta.path());
    clicar(f.btnImportar);
    prompts.expectAllUsed("missing");
    EXPECT_TRUE(prompts.shown().back().details.contains("Chips.xml"));
    EXPECT_EQ(produtores(), 3);
}

TEST_F(ImportarAntigoTela, ImportReplacesTheData)
{
    PromptScript prompts;
    prompts.answer(Prompt::Yes, "Tem Certeza");
    prompts.answer(Prompt::Ok, "Importação Finalizada!");
    FileDialogScript files;
    files.choose(pasta.path());
    clicar(f.btnImportar);
    prompts.expectAllUsed("import");
    EXPECT_EQ(prompts.shown().back().kind, Prompt::Kind::Information);
    EXPECT_EQ(produtores(), 2);
    EXPECT_EQ(c.scalar("select count(*) from animais").toInt(), 4);
    EXPECT_EQ(f.Progresso->value(), 100);
    EXPECT_FALSE(f.btnImportar->isEnabled());
}
