// Backups and restores of the database: every row comes back, and a damaged, hostile or cut file never
// costs the database in use anything.
#include "BancoCompleto.h"
#include "TempDatabase.h"
#include "TestDatabase.h"
#include "core/BackupBanco.h"
#include "core/ServicoFirebird.h"
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The current value of every generator: a restored database hands out the same next keys.
QStringList geradores(FbConnection& c)
{
    QStringList out;
    for (const QVariantList& r : c.rows("select trim(rdb$generator_name) from rdb$generators "
                                        "where coalesce(rdb$system_flag, 0) = 0 order by 1"))
        out << r[0].toString() + "=" + QString::number(c.genId(r[0].toString(), 0));
    return out;
}

// A ZIP with the given entries (name and content), written with libzip as any tool would.
void criarZip(const QString& caminho, const QList<std::pair<QByteArray, QByteArray>>& entradas)
{
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    ASSERT_NE(z, nullptr);
    for (const auto& e : entradas) {
        // libzip copies the buffer only when asked to free it; the data must outlive zip_close.
        void* copia = malloc(size_t(std::max<qsizetype>(e.second.size(), 1)));
        memcpy(copia, e.second.constData(), size_t(e.second.size()));
        zip_source_t* s = zip_source_buffer(z, copia, zip_uint64_t(e.second.size()), 1);
        ASSERT_GE(zip_file_add(z, e.first.constData(), s, ZIP_FL_ENC_RAW), 0) << e.first.constData();
    }
    ASSERT_EQ(zip_close(z), 0);
}

QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void gravar(const QString& caminho, const QByteArray& dados)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
}

class Backup : public ::testing::Test {
protected:
    TestDatabase db;
    FbConnection& c = db.conn();
    QTemporaryDir pasta;
    QString pastaBackup = pasta.filePath("Backup");

    // A backup of the database as it is now: its ZIP and its .fbk.
    std::pair<QString, QString> fazerBackup(const QString& nome = "Backup_01-02-2024__10-00-00")
    {
        const QString fbk = pastaBackup + "/" + nome + ".fbk";
        const QString zip = pasta.filePath(nome + ".zip");
        BackupBanco::gerar(db.params(), fbk, zip);
        return {zip, fbk};
    }
    // The restore as the backup screen runs it: extraction, rebuild beside, swap.
    QString restaurar(const QString& zip)
    {
        const QString fbk = BackupBanco::extrair(zip, pasta.filePath("Extraidos"));
        return BackupBanco::trocar(c, BackupBanco::restaurarAoLado(c.params(), fbk));
    }
    QStringList arquivosDoBanco() const
    {
        return QFileInfo(db.path()).dir().entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

} // namespace

TEST(NomeBackup, NamedByTheMomentOfTheClick)
{
    EXPECT_EQ(BackupBanco::nomeBackup(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))), "Backup_05-03-2024__14-07-09");
}

TEST(NomeBackup, TheEnginesLinesBecomeStepsAUserCanFollow)
{
    const struct {
        const char* linha;
        const char* passo;
    } casos[] = {
        {"gbak:writing data for table ANIMAIS", "Copiando a tabela ANIMAIS"},
        {"gbak:restoring data for table COLETA_ANIMAIS", "Restaurando a tabela COLETA_ANIMAIS"},
        {"gbak:    restoring index PK_ANIMAIS", "Recriando o índice PK_ANIMAIS"},
        {"gbak:closing file, committing, and finishing. 414720 bytes written", "Finalizando a cópia de segurança"},
        {"gbak:    15 records written", ""},
        {"gbak:writing domains", ""},
    };
    for (const auto& k : casos)
        EXPECT_EQ(BackupBanco::passo(QString::fromUtf8(k.linha)), QString::fromUtf8(k.passo)) << k.linha;
}

// Every row of every table, and every generator, is what it was when the backup was made; the database
// replaced is kept under the first free "old_" name.
TEST_F(Backup, ARestoreBringsBackEveryRowOfEveryTable)
{
    BancoCompleto::preencher(c);
    const QMap<QString, QStringList> antes = BancoCompleto::conteudo(c);
    const QStringList geradoresAntes = geradores(c);
    const auto [zip, fbk] = fazerBackup();
    EXPECT_TRUE(QFile::exists(fbk)) << "the .fbk stays in the backup folder";
    BackupBanco::registrar(c, zip);
    EXPECT_EQ(c.rows("select destino from log_backup where destino = :d", {{"d", QDir::toNativeSeparators(zip)}}).size(), 1);

    // Work after the backup, which the restore takes back.
    c.execute("delete from trat_lotes_animais");
    c.execute("update animais set sexo = 'Macho'");
    c.execute("insert into proxy (servidor, porta) values ('DEPOIS', 1)");
    gravar(db.path() + "old_0", "an earlier restore's file");

    const QString guardado = restaurar(zip);

    EXPECT_EQ(guardado, db.path() + "old_1");
    EXPECT_TRUE(c.isOpen());
    const QMap<QString, QStringList> depois = BancoCompleto::conteudo(c);
    EXPECT_EQ(depois.keys(), antes.keys());
    for (auto it = antes.begin(); it != antes.end(); ++it) {
        if (it.key() != "LOG_BACKUP") {
            EXPECT_EQ(depois.value(it.key()), it.value()) << it.key().toStdString();
        }
    }
    // The backup list names files, not data: the backup logged after this one is still listed.
    EXPECT_EQ(c.scalar("select count(*) from log_backup").toInt(), antes.value("LOG_BACKUP").size() + 1);
    EXPECT_EQ(c.rows("select destino from log_backup where destino = :d", {{"d", QDir::toNativeSeparators(zip)}}).size(), 1);
    auto semLog = [](QStringList g) { return g.filter(QRegularExpression("^(?!LOG_BACKUP_ID_G=)")); };
    EXPECT_EQ(semLog(geradores(c)), semLog(geradoresAntes));
    EXPECT_EQ(ler(db.path() + "old_0"), "an earlier restore's file");
    // The database replaced is whole under its new name.
    FbConnection velho;
    ConnectionParams p = db.params();
    p.database = guardado;
    velho.setParams(p);
    velho.open();
    EXPECT_EQ(velho.scalar("select count(*) from proxy where servidor = 'DEPOIS'").toInt(), 1);
    EXPECT_FALSE(QFile::exists(db.path() + ".restaurando"));
}

// The swap never leaves the path without a database: at each of its steps a file stands there, so a crash
// at any moment leaves the old or the restored database to open, never an empty path.
TEST_F(Backup, AtEveryStepOfTheSwapADatabaseStandsAtItsPath)
{
    c.execute("insert into proxy (servidor, porta) values ('ANTES', 1)");
    const auto [zip, fbk] = fazerBackup();
    c.execute("insert into proxy (servidor, porta) values ('DEPOIS', 1)");
    const QString novo = BackupBanco::restaurarAoLado(c.params(), fbk);
    EXPECT_EQ(novo, db.path() + ".restaurando");
    QStringList passos;
    const QString guardado = BackupBanco::trocar(c, novo, [&](const QString& passo) {
        passos << passo;
        EXPECT_TRUE(QFileInfo(db.path()).isFile()) << "no database at the path at: " << passo.toStdString();
        EXPECT_GT(QFileInfo(db.path()).size(), 0) << passo.toStdString();
    });
    EXPECT_GE(passos.size(), 3) << passos.join(" | ").toStdString();
    EXPECT_EQ(guardado, db.path() + "old_0");
    EXPECT_EQ(c.scalar("select count(*) from proxy where servidor = 'DEPOIS'").toInt(), 0);
    EXPECT_EQ(c.scalar("select count(*) from proxy where servidor = 'ANTES'").toInt(), 1);
    EXPECT_EQ(arquivosDoBanco(), (QStringList{"Banco.fdb", "Banco.fdbold_0"}));
}

// The live file went missing while the program had it open: the restored database takes the empty place
// (before, the swap gave up and threw the restored file away, leaving no database at all).
TEST_F(Backup, ARestoreOverAMissingLiveFileTakesItsPlace)
{
    c.execute("insert into proxy (servidor, porta) values ('NO BACKUP', 1)");
    const auto [zip, fbk] = fazerBackup();
    const QString novo = BackupBanco::restaurarAoLado(c.params(), fbk);
    ASSERT_TRUE(QFile::remove(db.path()));
    EXPECT_EQ(BackupBanco::trocar(c, novo), QString()) << "nothing was there to keep";
    EXPECT_TRUE(c.isOpen());
    EXPECT_EQ(c.scalar("select count(*) from proxy where servidor = 'NO BACKUP'").toInt(), 1);
    EXPECT_EQ(arquivosDoBanco(), QStringList{"Banco.fdb"});
}

// What a start finds where the database should be: a complete restore or kept databases are reported
// (in the order they were kept), an unfinished restore is not, and nothing is reported while the database
// is there.
TEST(RestosDeRestauracao, WhatARestoreLeftBesideAMissingDatabase)
{
    struct Caso {
        const char* nome;
        QStringList arquivos;
        QStringList restos;
    };
    const Caso casos[] = {
        {"nothing there", {}, {}},
        {"the database is there", {"Banco.fdb", "Banco.fdbold_0", "Banco.fdb.restaurando"}, {}},
        {"an unfinished restore", {"Banco.fdb.restaurando.parcial"}, {}},
        {"a complete restore and kept databases",
         {"Banco.fdbold_10", "Banco.fdb.restaurando", "Banco.fdbold_9", "Banco.fdbold_x", "Outro.fdbold_1"},
         {"Banco.fdb.restaurando", "Banco.fdbold_9", "Banco.fdbold_10"}},
        {"a kept database alone", {"Banco.fdbold_0"}, {"Banco.fdbold_0"}},
    };
    for (const Caso& caso : casos) {
        QTemporaryDir pasta;
        for (const QString& f : caso.arquivos)
            gravar(pasta.filePath(f), "x");
        EXPECT_EQ(BackupBanco::restosDeRestauracao(pasta.filePath("Banco.fdb")), caso.restos) << caso.nome;
    }
}

// Files that are not a usable backup ZIP: each is refused with a sentence, nothing is extracted (least of
// all outside the folder) and the database in use is untouched.
TEST_F(Backup, HostileOrDamagedZipsAreRefused)
{
    BancoCompleto::preencher(c);
    const auto [zipBom, fbk] = fazerBackup();
    const QByteArray backup = ler(fbk);
    const QByteArray zipInteiro = ler(zipBom);
    ASSERT_GT(zipInteiro.size(), 1000);
    QByteArray crcErrado = zipInteiro;
    crcErrado[zipInteiro.size() / 2] = char(crcErrado[zipInteiro.size() / 2] ^ 0x55);
    const QMap<QString, QStringList> antes = BancoCompleto::conteudo(c);

    const struct Caso {
        const char* situacao;
        std::function<void(const QString&)> fazer;
        const char* frase;
    } casos[] = {
        {"cut in half", [&](const QString& z) { gravar(z, zipInteiro.left(zipInteiro.size() / 2)); }, "danificado ou incompleto"},
        {"empty file", [&](const QString& z) { gravar(z, {}); }, "danificado ou incompleto"},
        {"not a ZIP", [&](const QString& z) { gravar(z, backup.left(4096)); }, "danificado ou incompleto"},
        {"damaged data", [&](const QString& z) { gravar(z, crcErrado); }, "danificado ou incompleto"},
        {"climbs out of the folder", [&](const QString& z) { criarZip(z, {{"../Banco.fbk", backup}}); }, "foi recusado"},
        {"climbs out behind a good entry",
         [&](const QString& z) { criarZip(z, {{"Backup.fbk", backup}, {"../../Banco.fdb", "x"}}); }, "foi recusado"},
        {"windows path", [&](const QString& z) { criarZip(z, {{"..\\Banco.fbk", backup}}); }, "foi recusado"},
        {"absolute path", [&](const QString& z) { criarZip(z, {{"/tmp/Banco.fbk", backup}}); }, "foi recusado"},
        {"inside a folder", [&](const QString& z) { criarZip(z, {{"pasta/Backup.fbk", backup}}); }, "foi recusado"},
        {"drive letter", [&](const QString& z) { criarZip(z, {{"C:Backup.fbk", backup}}); }, "foi recusado"},
        {"control character", [&](const QString& z) { criarZip(z, {{"Back\nup.fbk", backup}}); }, "foi recusado"},
        {"no backup inside", [&](const QString& z) { criarZip(z, {{"leia-me.txt", "olá"}}); }, "não contém um backup"},
        {"missing file", [&](const QString&) {}, "Não foi possível abrir"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.situacao);
        QTemporaryDir d;
        const QString zip = d.filePath("Backup.zip");
        k.fazer(zip);
        const QString destino = d.filePath("Extraidos/sub");
        try {
            BackupBanco::extrair(zip, destino);
            ADD_FAILURE() << "accepted";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(k.frase))) << e.message().toStdString();
        }
        EXPECT_TRUE(QDir(destino).entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_EQ(QDir(d.filePath("Extraidos")).entryList(QDir::Files | QDir::Hidden), QStringList());
        EXPECT_EQ(QDir(d.path()).entryList(QDir::Files | QDir::Hidden), QFile::exists(zip) ? QStringList{"Backup.zip"} : QStringList());
    }
    EXPECT_EQ(BancoCompleto::conteudo(c), antes);
}

TEST_F(Backup, OnlyTheLastBackupEntryIsExtractedAndOtherEntriesStayInTheZip)
{
    const auto [zip, fbk] = fazerBackup();
    const QByteArray backup = ler(fbk);
    const QString varios = pasta.filePath("varios.zip");
    criarZip(varios, {{"Primeiro.fbk", "primeiro"}, {"leia-me.txt", "texto"}, {"Segundo.FBK", backup}});
    const QString destino = pasta.filePath("Extraidos");
    EXPECT_EQ(BackupBanco::extrair(varios, destino), destino + "/Segundo.FBK");
    EXPECT_EQ(QDir(destino).entryList(QDir::Files | QDir::Hidden), QStringList{"Segundo.FBK"});
    EXPECT_EQ(ler(destino + "/Segundo.FBK"), backup);
}

TEST_F(Backup, LimitsOnWhatAZipClaims)
{
    const auto [zip, fbk] = fazerBackup();
    BackupBanco::Limites poucas;
    poucas.entradas = 2;
    const QString tres = pasta.filePath("tres.zip");
    criarZip(tres, {{"a.txt", "a"}, {"b.txt", "b"}, {"c.fbk", "c"}});
    EXPECT_THROW(BackupBanco::extrair(tres, pasta.filePath("X"), poucas), DbError);
    BackupBanco::Limites semEspaco;
    semEspaco.margemDisco = std::numeric_limits<qint64>::max() / 2;   // no disk has that much free
    try {
        BackupBanco::extrair(zip, pasta.filePath("Y"), semEspaco);
        ADD_FAILURE() << "accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QString("Não há espaço"))) << e.message().toStdString();
    }
    EXPECT_TRUE(QDir(pasta.filePath("Y")).entryList(QDir::Files).isEmpty());
}

// A backup file cut short inside a good ZIP, and a file that is no backup at all: the restore service
// gives up part of the way, the scratch file goes, and the database in use keeps working with its rows.
TEST_F(Backup, ARestoreThatFailsHalfWayLeavesTheDatabaseAsItWas)
{
    BancoCompleto::preencher(c);
    const auto [zip, fbk] = fazerBackup();
    const QByteArray backup = ler(fbk);
    c.execute("insert into proxy (servidor, porta) values ('DEPOIS', 1)");
    const QMap<QString, QStringList> antes = BancoCompleto::conteudo(c);

    for (const QByteArray& conteudo : {backup.left(backup.size() * 6 / 10), QByteArray(200000, 'x')}) {
        const QString cortado = pasta.filePath("cortado.zip");
        criarZip(cortado, {{"Backup_cortado.fbk", conteudo}});
        try {
            restaurar(cortado);
            ADD_FAILURE() << "a damaged backup was restored";
        } catch (const DbError& e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
        EXPECT_TRUE(c.isOpen());
        EXPECT_EQ(BancoCompleto::conteudo(c), antes);
        EXPECT_EQ(arquivosDoBanco(), QStringList{"Banco.fdb"}) << "no scratch or kept file is left";
        c.execute("insert into log_backup (destino) values ('ainda grava')");
        c.execute("delete from log_backup where destino = 'ainda grava'");
    }
}

// Through a server another program may be using the database: it is not swapped under it.
TEST_F(Backup, NoSwapWhileAnotherConnectionUsesTheDatabase)
{
    const auto [zip, fbk] = fazerBackup();
    const QString novo = BackupBanco::restaurarAoLado(c.params(), fbk);
    ASSERT_TRUE(QFile::exists(novo));
    FbConnection outra;
    outra.setParams(db.params());
    outra.open();
    try {
        BackupBanco::trocar(c, novo);
        ADD_FAILURE() << "swapped under another connection";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("Outros programas")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QString("não foi alterado")));
    }
    EXPECT_TRUE(c.isOpen());
    EXPECT_FALSE(QFile::exists(novo));
    EXPECT_EQ(arquivosDoBanco(), QStringList{"Banco.fdb"});
}

TEST_F(Backup, AFailedBackupLeavesNoFileAndKeepsAZipAlreadyThere)
{
    const QString zip = pasta.filePath("Backup.zip");
    gravar(zip, "the user's earlier ZIP");
    ConnectionParams semBanco = db.params();
    semBanco.database = pasta.filePath("nao_existe.fdb");
    const QString fbk = pastaBackup + "/Backup_x.fbk";
    EXPECT_THROW(BackupBanco::gerar(semBanco, fbk, zip), DbError);
    EXPECT_FALSE(QFile::exists(fbk));
    EXPECT_EQ(ler(zip), "the user's earlier ZIP");

    // The backup works but the ZIP cannot be written (its folder does not exist): the .fbk stays, no ZIP.
    const QString semPasta = pasta.filePath("nao/existe/Backup.zip");
    try {
        BackupBanco::gerar(db.params(), fbk, semPasta);
        ADD_FAILURE() << "no error for the ZIP";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("arquivo ZIP")) << e.message().toStdString();
    }
    EXPECT_TRUE(QFile::exists(fbk));
    EXPECT_FALSE(QFile::exists(semPasta));
}

// The services reach the database through a server just as through the embedded engine (when the test
// command started one).
TEST_F(Backup, ThroughAServer)
{
    if (!TestServer::available())
        GTEST_SKIP() << "no Firebird server for the tests";
    BancoCompleto::preencher(c);
    const QMap<QString, QStringList> antes = BancoCompleto::conteudo(c);
    c.close();
    FbConnection viaServidor;
    viaServidor.setParams(TestServer::params(db.path()));
    viaServidor.open();
    const QString fbk = pastaBackup + "/Backup_servidor.fbk";
    BackupBanco::gerar(viaServidor.params(), fbk, pasta.filePath("servidor.zip"));
    viaServidor.execute("delete from proxy");
    const QString novo = BackupBanco::restaurarAoLado(viaServidor.params(),
                                                      BackupBanco::extrair(pasta.filePath("servidor.zip"), pasta.filePath("E")));
    BackupBanco::trocar(viaServidor, novo);
    EXPECT_EQ(BancoCompleto::conteudo(viaServidor), antes);
}

// Started from a terminal, the program must not hang on a cut backup: the engine's restore asks there for
// the backup's next part. The test runs itself again on a terminal of its own (as a job of a shell on it,
// not as the terminal's session leader) and that run restores a cut backup.
TEST(BackupNoTerminal, ACutBackupFailsInsteadOfWaitingForAnAnswerOnTheTerminal)
{
    static const char* const kVariavel = "TELVA_TESTE_NO_TERMINAL";
    static const char* const kFiltro =
        "--gtest_filter=BackupNoTerminal.ACutBackupFailsInsteadOfWaitingForAnAnswerOnTheTerminal";
    if (qEnvironmentVariableIsSet(kVariavel)) {
        ASSERT_TRUE(isatty(1));
        TestDatabase db;   // big enough that a cut reaches its rows, not only the file's last block
        QTemporaryDir d;
        ServicoFirebird::backup(db.params(), d.filePath("b.fbk"));
        const QByteArray inteiro = ler(d.filePath("b.fbk"));
        gravar(d.filePath("cortado.fbk"), inteiro.left(inteiro.size() * 6 / 10));
        ConnectionParams p;
        p.database = d.filePath("novo.fdb");
        EXPECT_THROW(ServicoFirebird::restore(d.filePath("cortado.fbk"), p), DbError);
        EXPECT_FALSE(QFile::exists(p.database));
        return;
    }
    const QByteArray programa = QFile::encodeName(QFileInfo("/proc/self/exe").canonicalFilePath());
    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The terminal's session leader, like a shell, runs the program as a job of its own.
        const pid_t filho = fork();
        if (filho == 0) {
            setenv(kVariavel, "1", 1);
            execl(programa.constData(), programa.constData(), kFiltro, static_cast<char*>(nullptr));
            _exit(127);
        }
        int estado = 0;
        waitpid(filho, &estado, 0);
        _exit(WIFEXITED(estado) ? WEXITSTATUS(estado) : 99);
    }
    QByteArray saida;
    int estado = 0;
    bool terminou = false;
    QElapsedTimer relogio;
    relogio.start();
    while (!terminou && relogio.elapsed() < 120000) {
        pollfd p{terminal, POLLIN, 0};
        if (poll(&p, 1, 200) > 0) {
            char bloco[4096];
            const ssize_t n = read(terminal, bloco, sizeof bloco);
            if (n > 0)
                saida.append(bloco, n);
        }
        terminou = waitpid(pid, &estado, WNOHANG) == pid;
    }
    if (!terminou) {
        kill(-pid, SIGKILL);   // the terminal's session: the run of the test that hangs with it
        waitpid(pid, &estado, 0);
    }
    close(terminal);
    ASSERT_TRUE(terminou) << "the restore waited for an answer on the terminal:\n" << saida.toStdString();
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << saida.toStdString();
}
