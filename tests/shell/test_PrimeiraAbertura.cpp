#include "CaminhosTeste.h"
#include "Seams.h"
#include "TestDatabase.h"
#include "data/FbConnection.h"
#include "platform/ProgramFolder.h"
#include "shell/PrimeiraAbertura.h"
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QWidget* janelaDeCriacao()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == PrimeiraAbertura::kNomeJanela && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

TEST(PrimeiraAbertura, TheFirstStartShowsThatItIsCreatingTheDatabase)
{
    TempProgramFolder pasta;
    const QString banco = ProgramFolder::databaseFile();
    QString visto;
    QTimer olhar;
    QObject::connect(&olhar, &QTimer::timeout, [&] {
        if (QWidget* w = janelaDeCriacao(); w && visto.isEmpty())
            if (auto* l = w->findChild<QLabel*>("lblCriandoBanco"))
                visto = l->text();
    });
    olhar.start(20);
    EXPECT_EQ(PrimeiraAbertura::criarBancoSeNecessario(banco), PrimeiraAbertura::Resultado::Criado);
    EXPECT_TRUE(visto.startsWith("Criando o banco de dados do Telva")) << visto.toStdString();
    EXPECT_EQ(janelaDeCriacao(), nullptr) << "the window goes when the database is ready";
    EXPECT_TRUE(QFile::exists(banco));
    EXPECT_EQ(PrimeiraAbertura::criarBancoSeNecessario(banco), PrimeiraAbertura::Resultado::JaExistia);
}

TEST(PrimeiraAbertura, AStopRequestLeavesNothingBehind)
{
    TempProgramFolder pasta;
    const QString banco = ProgramFolder::databaseFile();
    // As soon as the half-made file is there, the request arrives (as a termination signal would deliver it).
    QTimer olhar;
    QObject::connect(&olhar, &QTimer::timeout, [&] {
        if (QFile::exists(banco + ".criando"))
            PrimeiraAbertura::pararCriacao();
    });
    olhar.start(5);
    PromptScript prompts;   // no error box
    EXPECT_EQ(PrimeiraAbertura::criarBancoSeNecessario(banco), PrimeiraAbertura::Resultado::Interrompido);
    EXPECT_FALSE(QFile::exists(banco));
    EXPECT_FALSE(QFile::exists(banco + ".criando"));
}

// A restore cut off in the middle of its swap left the restored database or the kept one beside a missing
// Banco.fdb: the start says which files are there and creates nothing over them.
TEST(PrimeiraAbertura, FilesARestoreLeftAreNamedAndNoEmptyDatabaseIsCreated)
{
    TempProgramFolder pasta;
    const QString banco = ProgramFolder::databaseFile();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(banco).absolutePath()));
    for (const QString& f : {banco + ".restaurando", banco + "old_0"}) {
        QFile arquivo(f);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write("a database");
    }
    PromptScript prompts;
    prompts.answer(Prompt::Ok, QString("o Telva não criou um banco novo"));
    EXPECT_EQ(PrimeiraAbertura::criarBancoSeNecessario(banco), PrimeiraAbertura::Resultado::RestauracaoPendente);
    prompts.expectAllUsed();
    const Prompt::Request& m = prompts.shown().back();
    EXPECT_EQ(m.kind, Prompt::Kind::Error);
    EXPECT_TRUE(m.text.contains("Banco.fdb.restaurando (o banco restaurado)")) << m.text.toStdString();
    EXPECT_TRUE(m.text.contains(QString("Banco.fdbold_0 (um banco guardado por uma restauração)")))
        << m.text.toStdString();
    EXPECT_FALSE(QFile::exists(banco));
    EXPECT_EQ(janelaDeCriacao(), nullptr);
}

static qint64 municipios(FbConnection& c) { return c.scalar("select count(*) from LISTA_MUNICIPIOS").toLongLong(); }

// The program itself, as a desktop session ends it at logout: SIGTERM at several moments of the first
// start's database creation ends it at once, with a normal exit and no half-made database. A signal can
// only be sent after the test looked, so the creation may end between the look and the signal: the
// database left then is whole (the last list it fills is all there), never half made.
TEST(PrimeiraAbertura, TerminationDuringTheFirstStartEndsTheProgramCleanly)
{
    TestDatabase modelo;
    const qint64 todos = municipios(modelo.conn());
    ASSERT_GT(todos, 0);
    int interrompidos = 0;
    for (int atrasoMs : {0, 150, 400, 800}) {
        QTemporaryDir pasta;
        const QString banco = pasta.path() + "/Banco/Banco.fdb";
        QProcess telva;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VARNEL_HOME", pasta.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        telva.setProcessEnvironment(env);
        telva.start(TELVA_EXECUTABLE, {});
        ASSERT_TRUE(telva.waitForStarted());
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(banco + ".criando"); }, 120000)) << "the creation began";
        QThread::msleep(atrasoMs);
        if (QFile::exists(banco))
            continue;   // this machine made it faster than the delay: nothing left to interrupt
        telva.terminate();   // SIGTERM
        // A program that waited for the creation would leave the database behind (checked below); one that
        // ignored the signal would never end.
        EXPECT_TRUE(telva.waitForFinished(120000)) << atrasoMs << " ms: the program waited instead of ending";
        if (telva.state() != QProcess::NotRunning) {
            telva.kill();
            telva.waitForFinished();
        }
        EXPECT_EQ(telva.exitStatus(), QProcess::NormalExit) << atrasoMs << " ms";
        EXPECT_EQ(telva.exitCode(), 0) << atrasoMs << " ms";
        EXPECT_FALSE(QFile::exists(banco + ".criando")) << atrasoMs << " ms";
        if (!QFile::exists(banco)) {
            ++interrompidos;
            continue;
        }
        ConnectionParams p;
        p.database = banco;
        FbConnection c;
        c.setParams(p);
        c.open();
        EXPECT_EQ(municipios(c), todos) << atrasoMs << " ms: the creation ended before the signal, but not whole";
    }
    EXPECT_GT(interrompidos, 0) << "the creation always ended before the request: nothing was tried";
}
