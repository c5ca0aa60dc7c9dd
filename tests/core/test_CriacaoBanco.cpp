// Creating the database on first start: once, complete with the shipped rows, and never half.
#include "Seams.h"
#include "core/CriacaoBanco.h"
#include "data/FbConnection.h"
#include "platform/ProgramFolder.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

// Makes gtest print QString values as quoted text when a comparison fails.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Returns an empty array when the file cannot be opened, so the non-empty check below stops a
// missing file from passing as unchanged.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(&f);
    return h.result();
}

// Only the database path is set, and every other parameter keeps its default, so each test
// connects to the file it just made.
ConnectionParams at(const QString& path)
{
    ConnectionParams p;
    p.database = path;
    return p;
}

// Hidden entries are listed too, and sorted by name, so a leftover temporary file of any kind
// breaks the equality checks.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

TEST(CriacaoBanco, CreatesTheDatabaseOnceAndThenLeavesItAlone)
{
    TempProgramFolder home;
    const QString path = ProgramFolder::databaseFile();
    ASSERT_FALSE(QFileInfo::exists(path));

    // A true result means the file was built by this call, and the false result below means an
    // existing file was found and left alone.
    EXPECT_TRUE(CriacaoBanco::criarSeNecessario(path));
    ASSERT_TRUE(QFileInfo(path).isFile());
    // The folder must hold only the final file, so the temporary one was renamed rather than
    // copied.
    EXPECT_EQ(entriesOf(QFileInfo(path).absolutePath()), QStringList{"Banco.fdb"}) << "no temporary file is left";

    // Made without waiting for the disk, but put to use with every write going to it.
    auto forcedWrites = [](FbConnection& c) { return c.scalar("SELECT MON$FORCED_WRITES FROM MON$DATABASE").toInt(); };
    {
        FbConnection c;
        c.setParams(at(path));
        c.open();
        // Reads the database's own forced-writes flag, where 1 means every write goes straight to
        // disk.
        EXPECT_EQ(forcedWrites(c), 1);
        c.execute("INSERT INTO PROPRIETARIOS (NOME_PRO, CPF_CGC) VALUES (:n, :d)",
                  {{"n", QStringLiteral("João")}, {"d", "123.456.789-09"}});
    }
    // The hash is taken after the connection's block has ended, so it covers the file with the
    // inserted row.
    const QByteArray before = fileHash(path);
    ASSERT_FALSE(before.isEmpty());

    EXPECT_FALSE(CriacaoBanco::criarSeNecessario(path));
    EXPECT_EQ(fileHash(path), before) << "an existing database is not touched";
    FbConnection c;
    c.setParams(at(path));
    c.open();
    EXPECT_EQ(c.scalar("SELECT NOME_PRO FROM PROPRIETARIOS WHERE CPF_CGC = '123.456.789-09'").toString(),
              QStringLiteral("João"));
    EXPECT_EQ(forcedWrites(c), 1) << "a later start keeps them";
}

// Pairs a table with the exact row count a fresh database must have.
struct ShippedCount {
    const char* table;
    int rows;
};

// Pairs a query returning one value with the text that value must read as.
struct ShippedText {
    const char* sql;
    QString expected;
};

TEST(CriacaoBanco, ANewDatabaseHasTheShippedRowsWithTheirAccents)
{
    TempProgramFolder home;
    const QString path = ProgramFolder::databaseFile();
    ASSERT_TRUE(CriacaoBanco::criarSeNecessario(path));
    FbConnection c;
    c.setParams(at(path));
    c.open();

    const ShippedCount counts[] = {
        {"LISTA_TIPO_ENTRADA", 4}, {"LISTA_STATUS", 6},     {"LISTA_TIPO_MORTE", 4},      {"LISTA_CAUSA_MORTE", 43},
        {"LISTA_TIPO_IDENTIFICADORES", 5}, {"LISTA_RACA", 110}, {"LISTA_MUNICIPIOS", 5571},
        // Filled by each installation or by the program, never shipped.
        {"LISTA_CERTIFICADORAS", 0}, {"LISTA_APTAS", 0}, {"LISTA_FUNDOS", 0},
        // Nothing else holds rows in a new database.
        {"ANIMAIS", 0}, {"PROPRIETARIOS", 0}, {"PROPRIEDADES", 0}, {"COLETA", 0},
    };
    // The table names come only from the fixed list above, and are put into the query text with
    // arg.
    for (const ShippedCount& k : counts)
        EXPECT_EQ(c.scalar(QString("SELECT COUNT(*) FROM %1").arg(k.table)).toInt(), k.rows) << k.table;

    // The OCTET_LENGTH case: "SÃO PAULO" is 9 characters, so a result of 9 means each character
    // takes one byte in the stored column, Ã included.
    const ShippedText texts[] = {
        {"SELECT MUNICIPIO || '/' || UF FROM LISTA_MUNICIPIOS WHERE CODIGO = 3550308", QStringLiteral("SÃO PAULO/SP")},
        {"SELECT MUNICIPIO || '/' || UF FROM LISTA_MUNICIPIOS WHERE CODIGO = 5300108", QStringLiteral("BRASÍLIA/DF")},
        {"SELECT DESCRICAO FROM LISTA_TIPO_ENTRADA WHERE ID = 3", QStringLiteral("REIDENTIFICAÇÃO")},
        {"SELECT DESCRICAO FROM LISTA_TIPO_ENTRADA WHERE ID = 4", QStringLiteral("ADESÃO")},
        {"SELECT DESCRICAO FROM LISTA_STATUS WHERE ID_STATUS = 1", QStringLiteral("VIVO")},
        {"SELECT COUNT(*) FROM LISTA_RACA WHERE DESCRICAO = 'Mestiço'", QStringLiteral("1")},
        {"SELECT OCTET_LENGTH(MUNICIPIO) FROM LISTA_MUNICIPIOS WHERE CODIGO = 3550308", QStringLiteral("9")},
    };
    for (const ShippedText& k : texts)
        EXPECT_EQ(c.scalar(k.sql).toString(), k.expected) << k.sql;
}

TEST(CriacaoBanco, ALeftoverTemporaryFileIsReplaced)
{
    TempProgramFolder home;
    const QString path = ProgramFolder::databaseFile();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    {
        // Stands in for a build interrupted halfway, using the same ".criando" name the creation
        // uses for its temporary file.
        QFile junk(path + ".criando");
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("metade de um banco interrompido");
    }
    // The leftover does not count as an existing database, so the call still builds one and
    // reports true.
    EXPECT_TRUE(CriacaoBanco::criarSeNecessario(path));
    EXPECT_EQ(entriesOf(QFileInfo(path).absolutePath()), QStringList{"Banco.fdb"});
    FbConnection c;
    c.setParams(at(path));
    c.open();
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM LISTA_STATUS").toInt(), 6);
}

TEST(CriacaoBanco, AFolderThatCannotBeCreatedIsAnErrorAndLeavesNothing)
{
    TempProgramFolder home;
    const QString path = ProgramFolder::databaseFile();
    // A file where the database folder should be: the folder cannot be made, whoever runs the test.
    const QString folder = QFileInfo(path).absolutePath();
    {
        // With a plain file at the folder's path, mkpath cannot succeed whatever the permissions,
        // so the failure does not depend on who runs the test.
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("x");
    }
    EXPECT_THROW(CriacaoBanco::criarSeNecessario(path), DbError);
    EXPECT_TRUE(QFileInfo(folder).isFile());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(path + ".criando"));
    // The program folder must hold only the blocking file, which is named "Banco", so the failed
    // call created nothing beside it.
    EXPECT_EQ(entriesOf(home.path()), QStringList{"Banco"});
}

TEST(CriacaoBanco, BuildingOverAnExistingFileFailsWithoutReplacingIt)
{
    TempProgramFolder home;
    const QString path = ProgramFolder::databaseFile();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    {
        QFile existing(path);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("dados do produtor");
    }
    // The scripts run in full before the rename, so this is a failure at the very end.
    EXPECT_THROW(CriacaoBanco::criar(path), DbError);
    QFile existing(path);
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    // The producer's bytes must come back exactly as they were written.
    EXPECT_EQ(existing.readAll(), QByteArray("dados do produtor"));
    // The temporary file is removed on this failure as well.
    EXPECT_FALSE(QFileInfo::exists(path + ".criando"));
}

} // namespace
