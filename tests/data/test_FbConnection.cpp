/*
 * Tests the connection layer: parsing SQL text for named parameters, script splitting and the
 * first table, and round trips of accented text, every column type and dates through parameters.
 * It also covers plain, nested and separate transactions, generators and returning values, user
 * messages in Portuguese, the forced-writes setting, server connections with concurrent saves, and
 * the client library's SIGTERM handling. Most tests use a fixture holding a fresh temporary
 * database and its connection, and the server tests are skipped when no test server is available.
 * Failures arrive as DbError, whose message, field, engine text, details and classification are
 * checked.
 */
#include "TempDatabase.h"
#include "data/FbStatement.h"
#include "data/SqlText.h"
#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

TEST(SqlText, NamedParametersOutsideQuotesAndComments)
{
    // Names inside single-quoted strings, double-quoted identifiers, line comments and block
    // comments are not parameters. The others become ? with their names in upper case. positions
    // has one entry per ? in order, repeats included (A twice), and names has each distinct name
    // once, in the order first seen.
    const auto p = SqlText::parse("select ':X' as a, \":Y\" from t -- :Z\n where a = :A and b = :b and c = :A /* :Q */");
    EXPECT_EQ(p.positions, QStringList({"A", "B", "A"}));
    EXPECT_EQ(p.names, QStringList({"A", "B"}));
    EXPECT_TRUE(p.sql.contains("':X'"));
    EXPECT_TRUE(p.sql.contains("a = ? and b = ? and c = ?"));
}

TEST(SqlText, StoredCodeKeepsItsOwnVariables)
{
    // :v inside a procedure body is a variable of the stored code, so parsing leaves the text as
    // it is and finds no parameters; an execute block is treated the same way.
    const QString body = "create procedure p returns (r integer) as declare variable v integer; begin "
                         "select max(id) from t into :v; r = :v; suspend; end";
    const auto p = SqlText::parse(body);
    EXPECT_TRUE(p.positions.isEmpty());
    EXPECT_EQ(p.sql, body);
    EXPECT_TRUE(SqlText::parse("execute block returns (x int) as begin x = 1; suspend; end").names.isEmpty());
}

TEST(SqlText, ScriptSplitsHonouringSetTermAndStrings)
{
    // The semicolon inside 'a;b' does not split the script, and after SET TERM ^ the procedure's
    // inner semicolons stay in its body. The SET TERM lines give no statement of their own and the
    // terminators are dropped, which leaves three statements.
    const QString script = "create table t (a varchar(5) default 'a;b');\n"
                           "SET TERM ^ ;\n"
                           "create procedure p as begin insert into t values ('x'); end^\n"
                           "SET TERM ; ^\n"
                           "commit;";
    const QStringList st = SqlText::splitScript(script);
    ASSERT_EQ(st.size(), 3);
    EXPECT_EQ(st[0], "create table t (a varchar(5) default 'a;b')");
    EXPECT_TRUE(st[1].startsWith("create procedure p"));
    EXPECT_TRUE(st[1].endsWith("end"));
    EXPECT_EQ(st[2], "commit");
}

TEST(SqlText, FirstTable)
{
    // The name comes back in upper case, a from inside a quoted string is skipped, and a statement
    // without from gives an empty string.
    EXPECT_EQ(SqlText::firstTable("select a.x, 'from b' from animais a join coleta c on 1=1"), "ANIMAIS");
    EXPECT_EQ(SqlText::firstTable("select 1 from rdb$database"), "RDB$DATABASE");
    EXPECT_EQ(SqlText::firstTable("update t set x=1"), "");
}

class FbLayer : public ::testing::Test {
protected:
    TempDatabase db;
    // Bound to db's connection, which works because db is declared first and so is constructed
    // first.
    FbConnection& c = db.conn();
};

TEST_F(FbLayer, AccentedTextRoundTripsInColumnsExactlyAsWide)
{
    // Each value fills its column exactly when counted in characters (NÃO in varchar(3),
    // IMPOSSÍVEL in char(10)), and the last selected column gives the byte length of a.
    c.execute("create table t (a varchar(3), b char(10), c varchar(5), d varchar(15))");
    c.execute("insert into t values (:a, :b, :c, :d)",
              {{"a", "NÃO"}, {"b", "IMPOSSÍVEL"}, {"c", "Fêmea"}, {"d", "Reidentificação"}});
    const auto r = c.rows("select a, b, c, d, octet_length(a) from t");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0][0].toString(), "NÃO");
    EXPECT_EQ(r[0][1].toString(), "IMPOSSÍVEL");
    EXPECT_EQ(r[0][2].toString(), "Fêmea");
    EXPECT_EQ(r[0][3].toString(), "Reidentificação");
    EXPECT_EQ(r[0][4].toInt(), 3) << "stored as one byte per character (Windows-1252)";
}

TEST_F(FbLayer, TooLongOrUnencodableTextIsAnErrorNamingTheColumn)
{
    c.execute("create table t (nome varchar(30), sigla char(2))");
    struct Case { const char* col; QString value; const char* expect; };
    // The column is named in upper case. A text that is too long reports its length and the limit,
    // and characters outside the encoding are each listed once, in the order typed, joined by
    // commas and a final e.
    const Case cases[] = {
        {"nome", QString(31, 'A'), "O valor informado para \"NOME\" tem 31 caracteres; o campo aceita no máximo 30."},
        {"sigla", "ABC", "\"SIGLA\" tem 3 caracteres"},
        {"nome", "NÃO →", "O valor informado para \"NOME\" contém o caractere \"→\", que o banco de dados não aceita."},
        // every character the user must take out, each once, in the order typed; an emoji is one character
        {"nome", "A→B✓C→D😀", "contém os caracteres \"→\", \"✓\" e \"😀\", que"},
        {"nome", "日本", "os caracteres \"日\" e \"本\""},
    };
    for (const Case& k : cases) {
        try {
            // %1 fills in both the column and the parameter name.
            c.execute(QString("insert into t (%1) values (:%1)").arg(k.col), {{k.col, k.value}});
            ADD_FAILURE() << "no error for " << k.value.toStdString();
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(k.expect))) << e.message().toStdString();
            EXPECT_EQ(e.field(), QString(k.col).toUpper());
            // withFieldLabel gives an error whose message uses the caption instead of the column
            // name.
            EXPECT_TRUE(e.withFieldLabel("Nome do Animal").message().contains("\"Nome do Animal\""));
        }
    }
    // Every insert was refused, so the table is still empty.
    EXPECT_EQ(c.scalar("select count(*) from t").toInt(), 0);
}

TEST_F(FbLayer, EveryTypeRoundTripsAndNullsStayNull)
{
    c.execute("create table t (id integer, s smallint, b bigint, n numeric(15,2), n4 numeric(9,4), d double precision,"
              " dt date, tm time, ts timestamp, c char(4), v varchar(20), m blob sub_type text, bin blob sub_type 0,"
              " bo boolean)");
    const QDateTime ts(QDate(2021, 3, 15), QTime(13, 45, 10, 250));
    QByteArray bin;
    // 70000 bytes cycling through the values 0 to 250.
    for (int i = 0; i < 70000; ++i)
        bin.append(char(i % 251));
    const QString memo = QString("Observação ").repeated(5000);
    // n4 is given as text with a decimal comma and read back as 3.1416.
    const QVariantMap values{{"id", 7},
                             {"s", -12},
                             {"b", qlonglong(105000123456789LL)},
                             {"n", 1234567.89},
                             {"n4", "3,1416"},
                             {"d", 0.1},
                             {"dt", QDate(1858, 11, 17)},
                             {"tm", QTime(23, 59, 59, 900)},
                             {"ts", ts},
                             {"c", "AB"},
                             {"v", "Município"},
                             {"m", memo},
                             {"bin", bin},
                             {"bo", true}};
    c.execute("insert into t values (:id, :s, :b, :n, :n4, :d, :dt, :tm, :ts, :c, :v, :m, :bin, :bo)", values);
    // Only id is set, so every other column of this row must read back as null.
    c.execute("insert into t (id) values (8)");
    const auto r = c.rows("select * from t order by id");
    ASSERT_EQ(r.size(), 2);
    const QVariantList& a = r[0];
    EXPECT_EQ(a[0].toInt(), 7);
    EXPECT_EQ(a[1].toInt(), -12);
    EXPECT_EQ(a[2].toLongLong(), 105000123456789LL);
    EXPECT_DOUBLE_EQ(a[3].toDouble(), 1234567.89);
    EXPECT_DOUBLE_EQ(a[4].toDouble(), 3.1416);
    EXPECT_DOUBLE_EQ(a[5].toDouble(), 0.1);
    EXPECT_EQ(a[6].toDate(), QDate(1858, 11, 17));
    EXPECT_EQ(a[7].toTime(), QTime(23, 59, 59, 900));
    EXPECT_EQ(a[8].toDateTime(), ts);
    EXPECT_EQ(a[9].toString(), "AB") << "CHAR comes back without its padding";
    EXPECT_EQ(a[10].toString(), "Município");
    EXPECT_EQ(a[11].toString(), memo);
    EXPECT_EQ(a[12].toByteArray(), bin);
    EXPECT_EQ(a[13].toBool(), true);
    // Starts at 1 to skip id, the only column that row 8 sets.
    for (int i = 1; i < r[1].size(); ++i)
        EXPECT_TRUE(r[1][i].isNull()) << "column " << i;
}

// A text that repeats down a result is shared between the rows: each row must still read exactly its own
// value, whether it repeats the row before or one some rows back, differs only in length or in a character
// outside ASCII; an empty text stays empty (not null) and a null stays null.
TEST_F(FbLayer, RepeatedTextsReadBackRowByRow)
{
    c.execute("create table t (id integer, v varchar(10), c char(4))");
    const QVariant nulo;
    // Rows repeat the one before (0 and 1), repeat one further back (6 against 0), differ only in
    // length (A and AB), differ only in case outside ASCII (Ç and ç) or by a trailing blank (ç and
    // ç followed by a blank). Empty texts come right after a text and right after a null.
    const QVariantList v = {"A", "A", "", nulo, "", "AB", "A", "€Š", "€Š", "B", "C", "D", "E", "A", "Ç", "ç", "ç "};
    const QVariantList ch = {"X", "X", "", nulo, "X", "XY", nulo, "Ç", "Ç", "X ", "X", "XY", "X", "X", "ç", "Ç", "Ç"};
    for (int i = 0; i < v.size(); ++i)
        c.execute("insert into t values (:i, :v, :c)", {{"i", i}, {"v", v[i]}, {"c", ch[i]}});
    const auto r = c.rows("select v, c from t order by id");
    ASSERT_EQ(r.size(), v.size());
    for (int i = 0; i < v.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r[i][0].isNull(), v[i].isNull());
        EXPECT_EQ(r[i][0].toString(), v[i].toString());
        EXPECT_EQ(r[i][1].isNull(), ch[i].isNull());
        // Only the CHAR column is trimmed, so in varchar the trailing blank of row 16 must
        // survive.
        EXPECT_EQ(r[i][1].toString(), ch[i].toString().trimmed()) << "CHAR without its padding";
    }
    EXPECT_FALSE(r[4][0].toString().isNull()) << "an empty text read after one is still an empty text";
}

// A date, a date and time, a time or a typed text go into whichever of the three kinds the column has.
TEST_F(FbLayer, DatesBindToEveryDateKind)
{
    c.execute("create table t (dt date, tm time, ts timestamp)");
    struct Caso {
        QVariant valor;
        QDate data;
        QTime hora;
    };
    const QDate d(2024, 2, 29), zero(1899, 12, 30);
    // Text is taken as dd/mm/yyyy with an optional time or as yyyy-mm-dd. A date alone gives
    // midnight, and a bare time gets the date zero in the date and timestamp columns.
    const Caso casos[] = {
        {d, d, QTime(0, 0)},
        {QDateTime(d, QTime(13, 45, 10, 500)), d, QTime(13, 45, 10, 500)},
        {QString("29/02/2024 13:45"), d, QTime(13, 45)},
        {QString("2024-02-29"), d, QTime(0, 0)},
        {QTime(7, 30), zero, QTime(7, 30)},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.valor.toString().toStdString());
        c.execute("delete from t");
        // The same :v goes to all three columns, so one value binds to three different kinds.
        c.execute("insert into t values (:v, :v, :v)", {{"v", k.valor}});
        const QVariantList r = c.rows("select dt, tm, ts from t").value(0);
        EXPECT_EQ(r.value(0).toDate(), k.data);
        EXPECT_EQ(r.value(1).toTime(), k.hora);
        EXPECT_EQ(r.value(2).toDateTime(), QDateTime(k.data, k.hora));
    }
    // 30 February does not exist, so binding the text fails.
    EXPECT_THROW(c.execute("insert into t (dt) values (:v)", {{"v", "30/02/2024"}}), DbError);
}

TEST_F(FbLayer, ParametersInAnyOrderAndRepeated)
{
    c.execute("create table t (a integer, b varchar(10))");
    // Parameter names match without regard to case (:B takes b), and the order of the map does not
    // matter.
    c.execute("insert into t (b, a) values (:B, :a)", {{"a", 1}, {"b", "um"}});
    c.execute("insert into t (a, b) values (:x, :y)", {{"y", "dois"}, {"x", 2}});
    // :n is used twice and takes the same value both times.
    EXPECT_EQ(c.scalar("select b from t where a = :n or a = :n + 10", {{"n", 2}}).toString(), "dois");
    FbStatement st(c, "select count(*) from t where a >= :lo and a <= :hi and b <> :lo_text");
    EXPECT_EQ(st.paramNames(), QStringList({"LO", "HI", "LO_TEXT"}));
    // A name that is not in the statement is refused at once.
    EXPECT_THROW(st.setParam("nao_existe", 1), DbError);
}

TEST_F(FbLayer, TextWithApostropheIsSafeAsParameter)
{
    c.execute("create table t (nome varchar(20))");
    c.execute("insert into t values (:n)", {{"n", "SANT'ANA"}});
    EXPECT_EQ(c.scalar("select count(*) from t where nome = :n", {{"n", "SANT'ANA"}}).toInt(), 1);
}

TEST_F(FbLayer, FailingStatementRollsBackTheTransaction)
{
    c.execute("create table t (id integer not null primary key)");
    try {
        Transaction tx(c);
        c.execute("insert into t values (1)");
        c.execute("insert into t values (2)");
        // The duplicate makes execute throw. The Transaction leaves scope during unwinding without
        // a commit, so all three inserts are undone.
        c.execute("insert into t values (1)");   // duplicate key
        tx.commit();
        ADD_FAILURE() << "duplicate key was accepted";
    } catch (const DbError& e) {
        EXPECT_FALSE(e.engineText().isEmpty());
    }
    EXPECT_EQ(c.scalar("select count(*) from t").toInt(), 0);

    {
        // The connection can still be used after the failed transaction.
        Transaction tx(c);
        c.execute("insert into t values (5)");
        tx.commit();
    }
    EXPECT_EQ(c.scalar("select count(*) from t").toInt(), 1);
}

TEST_F(FbLayer, NestedTransactionJoinsOuterAndRollbackOfInnerUndoesAll)
{
    c.execute("create table t (id integer)");
    // The inner Transaction joins the outer one. Leaving it without commit makes the whole action
    // fail with DbError, and neither insert is kept.
    EXPECT_THROW(
        {
            Transaction outer(c);
            c.execute("insert into t values (1)");
            {
                Transaction inner(c);
                c.execute("insert into t values (2)");
                // leaves without commit: the whole action must fail
            }
            outer.commit();
        },
        DbError);
    EXPECT_EQ(c.scalar("select count(*) from t").toInt(), 0);
}

// A work table made while a write transaction is open: in a transaction of its own, so that the open one can use
// it at once and its rollback leaves the table there for the next try.
TEST_F(FbLayer, ATableMadeApartIsUsableInTheOpenTransactionAndOutlivesItsRollback)
{
    c.execute("create table t (id integer)");
    {
        Transaction tx(c);
        c.execute("insert into t values (1)");
        c.executeApart("create global temporary table lista (n bigint not null primary key) on commit delete rows");
        c.execute("insert into lista values (7)");
        EXPECT_EQ(c.scalar("select count(*) from t join lista on lista.n = 7").toInt(), 1);
        // The rollback undoes the insert into t but leaves lista in place, as the checks below
        // show.
        tx.rollback();
    }
    EXPECT_EQ(c.scalar("select count(*) from t").toInt(), 0) << "the write before it was rolled back";
    EXPECT_FALSE(c.scalar("select 1 from rdb$relations where rdb$relation_name = 'LISTA'").isNull());
    // After the rollback the connection has no open transaction.
    EXPECT_FALSE(c.inTransaction());
}

TEST_F(FbLayer, ReturningAndGenerators)
{
    c.execute("create generator g_t");
    c.execute("create table t (id integer, nome varchar(10))");
    c.execute("create trigger t_bi for t before insert as begin if (new.id is null) then new.id = gen_id(g_t, 1); end");
    // The prepared statement is run twice with new values; returned() holds the returning row of
    // the last execute.
    FbStatement st(c, "insert into t (nome) values (:nome) returning id");
    st.setParam("nome", "a");
    st.execute();
    EXPECT_EQ(st.returned().value(0).toInt(), 1);
    st.setParam("nome", "b");
    st.execute();
    EXPECT_EQ(st.returned().value(0).toInt(), 2);
    // A step of 0 reads the generator without moving it, and the default step adds one, which
    // gives 3.
    EXPECT_EQ(c.genId("g_t", 0), 2);
    EXPECT_EQ(c.genId("g_t"), 3);
}

TEST_F(FbLayer, ConnectingToAMissingFileGivesAPortugueseMessage)
{
    FbConnection other;
    ConnectionParams p;
    // A path that does not exist.
    p.database = db.path() + ".naoexiste";
    other.setParams(p);
    try {
        other.open();
        ADD_FAILURE();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith("Não foi possível conectar")) << e.message().toStdString();
        EXPECT_FALSE(e.engineText().isEmpty());
    }
    // A failed open leaves the connection closed.
    EXPECT_FALSE(other.isOpen());
}

// Whether the engine waits for the disk at every page write, as the database's header keeps it.
static bool forcedWrites(const ConnectionParams& p)
{
    FbConnection c;
    c.setParams(p);
    c.open();
    return c.scalar("select mon$forced_writes from mon$database").toInt() == 1;
}

TEST(FbForcedWrites, ChosenAtCreationAndChangedLaterKeptByTheFile)
{
    QTemporaryDir dir;
    ConnectionParams p;
    p.database = dir.filePath("fw.fdb");
    // The third argument, false, creates the file with forced writes off, as the first check
    // shows.
    FbConnection::createDatabase(p, 4096, false);
    EXPECT_FALSE(forcedWrites(p));
    // The setting is stored in the file, so every new connection that forcedWrites opens reads it
    // back.
    FbConnection::setForcedWrites(p, true);
    EXPECT_TRUE(forcedWrites(p));
    EXPECT_TRUE(forcedWrites(p)) << "a later connection finds them as stored";
    FbConnection::setForcedWrites(p, false);
    EXPECT_FALSE(forcedWrites(p));

    ConnectionParams padrao;
    padrao.database = dir.filePath("padrao.fdb");
    // Created without the extra arguments, the file gets forced writes on.
    FbConnection::createDatabase(padrao);
    EXPECT_TRUE(forcedWrites(padrao)) << "on unless asked otherwise";

    ConnectionParams falta;
    falta.database = dir.filePath("naoexiste.fdb");
    try {
        // Setting it on a missing file throws DbError instead of creating the file.
        FbConnection::setForcedWrites(falta, true);
        ADD_FAILURE() << "a missing file was accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith("Não foi possível configurar")) << e.message().toStdString();
    }
}

TEST(FbServer, TcpConnectionWorks)
{
    if (!TestServer::available())
        GTEST_SKIP() << "no test server (run through scripts/test)";
    TempDatabase db;   // created embedded, then opened through the server
    // The embedded connection is closed before the same file is opened through the server.
    db.conn().close();
    FbConnection c;
    c.setParams(TestServer::params(db.path()));
    c.open();
    // For a TCP attachment the protocol text starts with TCPv, followed by the IP version.
    EXPECT_EQ(c.scalar("select mon$remote_protocol from mon$attachments where mon$attachment_id = current_connection")
                  .toString()
                  .left(4),
              "TCPv");
}

// Two office computers saving the same rows at one moment: the loser's error is recognised as a
// concurrent change (whatever code leads the engine's status), and the engine's text stays out of the
// sentence the user reads.
TEST(FbServer, ConcurrentSavesAreRecognisedAsAConflictWithTheEngineTextAsDetails)
{
    if (!TestServer::available())
        GTEST_SKIP() << "no test server (run through scripts/test)";
    TempDatabase db;
    db.conn().execute("create table T (ID integer not null primary key, V integer)");
    db.conn().execute("insert into T (ID, V) values (1, 0)");
    db.conn().close();
    FbConnection a, b;
    a.setParams(TestServer::params(db.path()));
    ConnectionParams pb = TestServer::params(db.path());
    pb.lockTimeoutSeconds = 1;   // the second user waits a moment for the first, then gives up
    b.setParams(pb);
    a.open();
    b.open();

    struct Caso {
        const char* nome;
        const char* segundo;
    };
    const Caso casos[] = {
        {"update of a row the other user is updating", "update T set V = 2 where ID = 1"},
        {"key the other user just inserted", "insert into T (ID, V) values (2, 9)"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // a's open transaction holds row 1 updated and key 2 inserted. b's update of row 1 or
        // insert of key 2 must then wait for a and give up after b's one-second lock timeout.
        Transaction ta(a);
        a.execute("update T set V = 1 where ID = 1");
        a.execute("insert into T (ID, V) values (2, 1)");
        try {
            Transaction tb(b);
            b.execute(caso.segundo);
            tb.commit();
            ADD_FAILURE() << "the second save went through";
        } catch (const DbError& e) {
            // Both the update conflict and the duplicate of an uncommitted key count as conflicts.
            // userText is the fixed conflict sentence, details carry the failing statement, and
            // engineText keeps the engine's own text.
            EXPECT_TRUE(e.isConcurrencyConflict()) << e.fullText().toStdString();
            EXPECT_EQ(e.userText(), DbError::textoConflito());
            EXPECT_FALSE(e.userText().contains("deadlock"));
            EXPECT_TRUE(e.details().contains(caso.segundo)) << e.details().toStdString();
            EXPECT_FALSE(e.engineText().isEmpty());
        }
        // Rolls back a's work so that the next case starts again from row 1 with V 0 and no row 2.
        ta.rollback();
    }
    // A failure of another kind is not a conflict: its own sentence leads.
    try {
        // A null key breaks the not null rule, which is a failure of another kind.
        a.execute("insert into T (ID, V) values (null, 1)");
        ADD_FAILURE() << "a null key was accepted";
    } catch (const DbError& e) {
        EXPECT_FALSE(e.isConcurrencyConflict());
        EXPECT_EQ(e.userText(), e.message());
    }
}

// A duplicate on a key a generator fills is the generator running behind the table's rows (a number no
// other user can have taken): the user reads a sentence naming the table, not the conflict's advice to try
// again. A duplicate of a number typed by hand stays a conflict.
TEST(FbConnectionErros, ADuplicateFromAGeneratorBehindItsRowsNamesTheTable)
{
    TempDatabase db;
    FbConnection& c = db.conn();
    c.execute("create sequence G_PESAGENS");
    c.execute("create table PESAGENS (ID integer not null primary key, BRINCO integer unique, PESO integer)");
    c.execute("create trigger PESAGENS_BI for PESAGENS active before insert position 0 as begin "
              "if (new.ID is null) then new.ID = gen_id(G_PESAGENS, 1); end");
    c.execute("create table VACINAS (ID integer generated by default as identity primary key, NOME varchar(20))");
    // A key kept unique by an index alone, filled by a trigger that takes NEXT VALUE FOR.
    c.execute("create sequence G_PASTOS");
    c.execute("create table PASTOS (ID integer, NOME varchar(20))");
    c.execute("create unique index UX_PASTOS_ID on PASTOS (ID)");
    c.execute("create trigger PASTOS_BI for PASTOS active before insert position 0 as begin "
              "if (new.ID is null) then new.ID = next value for G_PASTOS; end");
    // Rows stored with their own keys, past where the numbering stands.
    c.execute("insert into PESAGENS (ID, BRINCO, PESO) values (1, 100, 300)");
    c.execute("insert into VACINAS (ID, NOME) values (1, 'AFTOSA')");
    c.execute("insert into PASTOS (ID, NOME) values (1, 'BAIXADA')");

    struct Caso {
        const char* nome;
        const char* sql;
        const char* tabela;   // "" for a real conflict
    };
    // The first three cases insert without an ID, so the trigger, the identity or the sequence
    // produces 1, which the row stored by hand already holds. The last one sets ID 50 but repeats
    // BRINCO 100, a duplicate that no generator produced.
    const Caso casos[] = {
        {"key filled by an insert trigger", "insert into PESAGENS (BRINCO, PESO) values (101, 310)", "PESAGENS"},
        {"identity column", "insert into VACINAS (NOME) values ('RAIVA')", "VACINAS"},
        {"key kept unique by an index", "insert into PASTOS (NOME) values ('SERRA')", "PASTOS"},
        {"a number typed twice", "insert into PESAGENS (ID, BRINCO, PESO) values (50, 100, 320)", ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        try {
            Transaction tx(c);
            c.execute(caso.sql);
            tx.commit();
            ADD_FAILURE() << "the duplicate was stored";
        } catch (const DbError& e) {
            // generatorBehindTable names the table when the duplicate key was filled in
            // automatically, and is empty otherwise.
            EXPECT_EQ(e.generatorBehindTable(), QString(caso.tabela));
            if (*caso.tabela) {
                EXPECT_FALSE(e.isConcurrencyConflict());
                EXPECT_EQ(e.userText(), DbError::textoGeradorAtrasado(caso.tabela));
                EXPECT_TRUE(e.userText().contains(caso.tabela));
                EXPECT_TRUE(e.details().contains(caso.sql)) << e.details().toStdString();
            } else {
                EXPECT_TRUE(e.isConcurrencyConflict());
                EXPECT_EQ(e.userText(), DbError::textoConflito());
            }
        }
        // Each failed Transaction is rolled back as it leaves scope during unwinding, so none
        // stays open.
        EXPECT_FALSE(c.inTransaction());
    }
    // Only the weighing stored by hand remains.
    EXPECT_EQ(c.scalar("select count(*) from PESAGENS").toInt(), 1);
}

// The client library installs its own SIGTERM handler the first time it attaches anything, and then shuts
// itself down on its own thread while the program ends (seen as a crash at exit when the request came during
// the first start's database creation). Once the client is set up first, a handler installed afterwards
// stays in place through creating and opening databases.
static void manipuladorTeste(int) {}

TEST(FbSignals, AHandlerInstalledAfterTheClientIsSetUpIsNeverTakenBack)
{
    // The client is set up before the test's handler goes in, so whatever the client installs
    // during setup comes first.
    FbConnection::initClient();
    struct sigaction nosso = {};
    nosso.sa_handler = manipuladorTeste;
    sigemptyset(&nosso.sa_mask);
    struct sigaction antes = {};
    // antes keeps the handler that was there before, so it can be put back at the end.
    ASSERT_EQ(sigaction(SIGTERM, &nosso, &antes), 0);
    // Reads the current SIGTERM handler without changing it, since the new action passed is null.
    auto atual = [] {
        struct sigaction sa = {};
        sigaction(SIGTERM, nullptr, &sa);
        return sa.sa_handler;
    };
    QTemporaryDir dir;
    ConnectionParams p;
    p.database = dir.filePath("sinais.fdb");
    FbConnection::createDatabase(p, 4096, false);
    EXPECT_EQ(atual(), &manipuladorTeste) << "creating a database took the signal";
    {
        FbConnection c;
        c.setParams(p);
        c.open();
        EXPECT_EQ(atual(), &manipuladorTeste) << "opening a database took the signal";
    }
    // Puts back the handler that was in place before the test.
    sigaction(SIGTERM, &antes, nullptr);
}
