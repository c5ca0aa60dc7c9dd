// The backup screen as a user meets it: a backup into a ZIP of their choice, work done afterwards, the
// backup restored from the list, and a hostile ZIP picked by hand refused without harm.
#include "BancoCompleto.h"
#include "ProgramFixture.h"
#include "platform/ProgramFolder.h"
#include "shell/Tfrm_BackupRestauracao.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/FormRegistry.h"
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <zip.h>

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class TelaBackup : public ::testing::Test {
protected:
    PromptScript prompts;
    FileDialogScript arquivos;
    ProgramFixture p;
    QTemporaryDir area;   // where the user keeps the ZIPs

    void SetUp() override { Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))); }
    void TearDown() override { Clock::setFixed({}); }

    static QString celula(DBGrid* g, int linha, int coluna) { return g->model()->index(linha, coluna).data().toString(); }
};

} // namespace

TEST_F(TelaBackup, BackUpWorkOnThenRestoreFromTheList)
{
    BancoCompleto::preencher(p.conn());
    QMap<QString, QStringList> antes = BancoCompleto::conteudo(p.conn());

    std::unique_ptr<QDialog> tela(FormRegistry::create("Tfrm_BackupRestauracao"));
    auto* f = qobject_cast<Tfrm_BackupRestauracao*>(tela.get());
    ASSERT_NE(f, nullptr) << "the main menu and the collection search open it by its class name";
    f->show();
    EXPECT_EQ(f->windowTitle(), QString("Backup/Restauração"));
    auto* grade = f->findChild<DBGrid*>("GridBackup");
    auto* backup = f->findChild<QPushButton*>("btnBackup");
    auto* restaurar = f->findChild<QPushButton*>("btnRestaurar");
    ASSERT_TRUE(grade && backup && restaurar);
    EXPECT_EQ(backup->text(), "Backup!");
    EXPECT_EQ(restaurar->accessibleName(), "Restaurar");
    EXPECT_FALSE(grade->accessibleName().isEmpty());
    ASSERT_EQ(grade->model()->rowCount(), 1) << "the fixture's logged backup";

    // The user renames the ZIP in the save dialog: the list shows that name, the .fbk keeps the backup's.
    const QString zip = area.filePath("copia de seguranca.zip");
    arquivos.choose(zip);
    QTest::mouseClick(backup, Qt::LeftButton);
    ASSERT_EQ(arquivos.shown().size(), 1u);
    EXPECT_EQ(arquivos.shown()[0].caption, "Salvar Backup do Sistema de Campo");
    EXPECT_EQ(arquivos.shown()[0].fileName, "Backup_05-03-2024__14-07-09.zip");
    EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join(" / ").toStdString();
    EXPECT_TRUE(QFile::exists(zip));
    EXPECT_TRUE(QFile::exists(ProgramFolder::workingFolder("Backup") + "Backup_05-03-2024__14-07-09.fbk"));
    ASSERT_EQ(grade->model()->rowCount(), 2);
    EXPECT_EQ(celula(grade, 0, 1), QDir::toNativeSeparators(zip)) << "newest first";
    EXPECT_TRUE(celula(grade, 0, 0).contains('/')) << "the moment as dd/mm/yyyy hh:mm:ss";

    // Work after the backup.
    p.conn().execute("delete from trat_lotes_animais");
    p.conn().execute("insert into proprietarios (nome_pro, cpf_cgc) values ('DEPOIS', '999.888.777-66')");

    // Restore from the list's first row: "Sim" takes that ZIP.
    grade->setCurrentIndex(grade->model()->index(0, 1));
    prompts.answer(Prompt::Yes, "Para Restaurar Dados").answer(Prompt::Ok, "Banco Restaurado com Sucesso!");
    QTest::mouseClick(restaurar, Qt::LeftButton);
    prompts.expectAllUsed();
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[0].defaultButton, Prompt::No);
    EXPECT_EQ(prompts.shown()[1].title, QString("Backup/Restauração"));
    EXPECT_TRUE(p.dm().conectado());
    QMap<QString, QStringList> depois = BancoCompleto::conteudo(p.conn());
    EXPECT_EQ(depois.take("LOG_BACKUP").size(), 2) << "the backup restored is still listed";
    antes.remove("LOG_BACKUP");
    EXPECT_EQ(depois, antes);
    EXPECT_TRUE(QFile::exists(ProgramFolder::databaseFile() + "old_0")) << "the replaced database is kept";
    EXPECT_EQ(grade->model()->rowCount(), 2);
}

// A ZIP picked by hand that would write outside the backup folder: refused with a sentence, nothing
// written, the database still the same and connected.
TEST_F(TelaBackup, AHostileZipPickedByHandIsRefused)
{
    p.conn().execute("delete from log_backup");
    const QMap<QString, QStringList> antes = BancoCompleto::conteudo(p.conn());
    const QString zip = area.filePath("Backup.zip");
    {
        int erro = 0;
        zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
        ASSERT_NE(z, nullptr);
        static const char dados[] = "not a database";
        zip_file_add(z, "../../Banco/Banco.fbk", zip_source_buffer(z, dados, sizeof dados, 0), 0);
        ASSERT_EQ(zip_close(z), 0);
    }
    Tfrm_BackupRestauracao f;
    f.show();
    arquivos.choose(zip);
    prompts.answer(Prompt::Ok, "foi recusado");
    QTest::mouseClick(f.btnRestaurar, Qt::LeftButton);
    prompts.expectAllUsed();
    ASSERT_EQ(arquivos.shown().size(), 1u) << "an empty list goes straight to the open dialog";
    EXPECT_EQ(arquivos.shown()[0].caption, "Localizar Arquivo de Backup!");
    EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Error);
    EXPECT_TRUE(p.dm().conectado());
    EXPECT_EQ(BancoCompleto::conteudo(p.conn()), antes);
    EXPECT_EQ(QDir(ProgramFolder::workingFolder("Backup")).entryList(QDir::Files), QStringList());
    EXPECT_EQ(QDir(ProgramFolder::path() + "/Banco").entryList(QDir::Files), QStringList{"Banco.fdb"});
}

// The list names a ZIP that is gone: the user is asked (No by default) whether to look for one by hand.
TEST_F(TelaBackup, AListedZipThatIsGoneAsksBeforeTheOpenDialog)
{
    p.conn().execute("insert into log_backup (destino) values ('/nao/existe/Backup.zip')");
    Tfrm_BackupRestauracao f;
    f.show();
    prompts.answer(Prompt::No, "não foi encontrado");
    QTest::mouseClick(f.btnRestaurar, Qt::LeftButton);
    EXPECT_TRUE(arquivos.shown().empty()) << "No: nothing more";
    prompts.answer(Prompt::Yes, "não foi encontrado");
    arquivos.cancel();
    QTest::mouseClick(f.btnRestaurar, Qt::LeftButton);
    prompts.expectAllUsed();
    EXPECT_EQ(arquivos.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].defaultButton, Prompt::No);
    EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Error);
}
