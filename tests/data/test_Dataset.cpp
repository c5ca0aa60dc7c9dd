/*
 * Tests the data layer: display masks, the Dataset class both over a live database and as an
 * in-memory table, the item model built on it, and script execution. The database tests share a
 * fixture that builds a fresh temporary database with owners, farms, a generator and a key-filling
 * trigger before each test, so every test starts from two owners and three farms. Dataset is
 * driven as open, then append, edit or insert, then field setters, then post or cancel, and each
 * test checks both the dataset's own rows and, through scalar queries on the same connection, what
 * reached the table. Memory tables get their columns from addFieldDef before open, and the
 * lookup-index tests run each step on an indexed table and on an unindexed twin and compare every
 * search.
 */
#include "TempDatabase.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/DisplayFormat.h"
#include "data/Script.h"
#include <QAbstractItemModelTester>
#include <gtest/gtest.h>
#include <tuple>

TEST(DisplayFormat, NumberAndDateMasks)
{
    // Each case gives a mask, a value and the expected text. Zeros are digit slots filled from the
    // right: the first mask has 2+2+4+6+1 = 15 slots for a 15-digit number, and 12 in the same
    // mask is padded with leading zeros. Number masks write a dot for thousands and a comma for
    // decimals, # is an optional digit (2.5 gives 2,5) and 999.999 rounds up to 1.000,00. In date
    // masks mm is the month, but after hh it is the minutes, and nn also gives minutes.
    struct Case { QString fmt; QVariant value; QString expect; };
    const Case cases[] = {
        {"00  00  0000  000000 - 0", qlonglong(105000123456789LL), "10  50  0012  345678 - 9"},
        {"00  00  0000  000000 - 0", qlonglong(12), "00  00  0000  000001 - 2"},
        {"000  00  000  000 000 - 0", qlonglong(105000123456789LL), "105  00  012  345 678 - 9"},
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"#,##0.00", 0.0, "0,00"},
        {"#,##0.00", -1234.5, "-1.234,50"},
        {"#,##0.00", 999.999, "1.000,00"},
        {"000000", 123, "000123"},
        {"0.##", 2.5, "2,5"},
        {"dd/mm/yyyy", QDate(2021, 3, 5), "05/03/2021"},
        {"dd/mm/yyyy hh:mm:ss", QDateTime(QDate(2021, 3, 5), QTime(14, 7, 9)), "05/03/2021 14:07:09"},
        {"dd-mm-yyyy__hh-nn-ss", QDateTime(QDate(2021, 3, 5), QTime(14, 7, 9)), "05-03-2021__14-07-09"},
    };
    // The mask goes into the failure message so that a failing case can be told from the others.
    for (const Case& c : cases)
        EXPECT_EQ(DisplayFormat::format(c.fmt, c.value), c.expect) << c.fmt.toStdString();
}

// Fixture for the tests that need a database: owners (proprietarios) with a generated key, a
// default for ativo and a timestamp default for criado, and farms (fazendas) that point at owners.
class DatasetDb : public ::testing::Test {
protected:
    TempDatabase db;
    // Bound to db's connection; this works only because db is declared first and so is constructed
    // first.
    FbConnection& c = db.conn();
    void SetUp() override
    {
        // The trigger assigns a key only when none is supplied, so the two owners get 1 and 2 from
        // the generator and the next owner a test appends gets 3. The set term lines change the
        // terminator so that the semicolons inside the trigger body do not split it. The final
        // commit stores the seed rows before any test starts.
        Script::run(c, "create generator g_pro;\n"
                       "create table proprietarios (cod_proprietario integer not null primary key,"
                       " nome_pro varchar(60), cpf_cgc varchar(18), ativo char(1) default 'S', criado timestamp default 'NOW');\n"
                       "create table fazendas (cod integer not null primary key, cod_proprietario integer, nome varchar(40), peso double precision);\n"
                       "set term ^ ;\n"
                       "create trigger proprietarios_bi for proprietarios before insert as begin\n"
                       "  if (new.cod_proprietario is null) then new.cod_proprietario = gen_id(g_pro, 1); end^\n"
                       "set term ; ^\n"
                       "insert into proprietarios (nome_pro, cpf_cgc) values ('ANA', '111');\n"
                       "insert into proprietarios (nome_pro, cpf_cgc) values ('BENTO', '222');\n"
                       "insert into fazendas values (1, 1, 'BOA VISTA', 10.5);\n"
                       "insert into fazendas values (2, 1, 'SANT''ANA', 20);\n"
                       "insert into fazendas values (3, 2, 'URUTAU', 30);\n"
                       "commit;");
    }
};

TEST_F(DatasetDb, AppendPostTakesKeyFromTriggerAndDefaultsFromTable)
{
    Dataset q(&c);
    q.addSql("select p.cod_proprietario, p.nome_pro, p.cpf_cgc, p.ativo, p.criado");
    // No row has a null primary key, so the result is empty but still carries the selected columns
    // to append into.
    q.addSql("from proprietarios p where p.cod_proprietario is null");
    q.open();
    EXPECT_TRUE(q.isEmpty());
    q.append();
    // Field names are looked up without regard to case: upper case here, lower case on the next
    // line.
    q.fieldByName("NOME_PRO").setAsString("SANT'ANA");
    q.fieldByName("cpf_cgc").setAsString("333");
    // Post must read the stored row back. The key comes from the trigger (3, after the fixture's
    // owners 1 and 2) and criado comes from its timestamp default, and neither was set here.
    q.post();
    EXPECT_EQ(q.fieldByName("COD_PROPRIETARIO").asInteger(), 3);
    EXPECT_EQ(q.fieldByName("ATIVO").asString(), "S") << "untouched columns take the table's default";
    EXPECT_FALSE(q.fieldByName("CRIADO").isNull());
    // The apostrophe reaches the table intact.
    EXPECT_EQ(c.scalar("select nome_pro from proprietarios where cod_proprietario = 3").toString(), "SANT'ANA");
}

TEST_F(DatasetDb, EditPostsOnlyTheTableColumnsAndRereadsComputedOnes)
{
    Dataset q(&c);
    // A join with a column from another table (nome_pro) and a computed column (grito). The test
    // expects an edit to write only to fazendas and to leave proprietarios alone.
    q.setSql("select f.cod, f.nome, f.cod_proprietario, p.nome_pro, upper(f.nome) || '!' as grito\n"
             "from fazendas f join proprietarios p on p.cod_proprietario = f.cod_proprietario\n"
             "where f.cod_proprietario = :pro order by f.cod");
    // Owner 1 has farms 1 and 2, so two rows.
    q.setParam("pro", 1);
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.fieldByName("NOME_PRO").asString(), "ANA");
    // Moves to farm cod 2, the row the later scalar check reads.
    q.next();
    q.edit();
    q.fieldByName("nome").setAsString("nova");
    q.post();
    // grito was never set: it is read again after the post, so upper('nova') || '!' gives NOVA!.
    EXPECT_EQ(q.fieldByName("GRITO").asString(), "NOVA!");
    EXPECT_EQ(c.scalar("select nome from fazendas where cod = 2").toString(), "nova");
    // The joined owner's name is as before, since nothing in proprietarios was posted.
    EXPECT_EQ(c.scalar("select nome_pro from proprietarios where cod_proprietario = 1").toString(), "ANA");
}

TEST_F(DatasetDb, DeleteRemovesTheRowAndRefreshKeepsPosition)
{
    Dataset q(&c);
    q.setSql("select * from fazendas order by cod");
    q.open();
    // Row numbers start at zero here: in cod order, row 1 is farm cod 2.
    q.setRow(1);
    // Deletes cod 2 in the database, and the row that followed it, cod 3, becomes current.
    q.remove();
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.fieldByName("COD").asInteger(), 3);
    EXPECT_EQ(c.scalar("select count(*) from fazendas").toInt(), 2);
    // Changed directly through the connection, without going through the dataset.
    c.execute("update fazendas set nome = 'X' where cod = 3");
    // refresh reads every row again and stays on cod 3, so the new name shows.
    q.refresh();
    EXPECT_EQ(q.fieldByName("COD").asInteger(), 3);
    EXPECT_EQ(q.fieldByName("NOME").asString(), "X");
}

TEST_F(DatasetDb, PostFailureKeepsTheEditAndTheDatabaseUnchanged)
{
    Dataset q(&c);
    q.setSql("select * from proprietarios where cod_proprietario = 1");
    q.open();
    q.edit();
    // One character more than the varchar(60) column takes, so the post throws.
    q.fieldByName("NOME_PRO").setAsString(QString(61, 'A'));
    EXPECT_THROW(q.post(), DbError);
    // A failed post keeps the dataset in edit state with the typed value, so it can be corrected
    // or cancelled; cancel brings back the value read from the table.
    EXPECT_EQ(q.state(), Dataset::State::Edit);
    q.cancel();
    EXPECT_EQ(q.fieldByName("NOME_PRO").asString(), "ANA");
}

TEST_F(DatasetDb, ARefusedValueNamesTheFieldAsTheUserSeesIt)
{
    struct Case { bool append; const char* label; const char* expect; };
    // The value holds two characters outside Windows-1252, so each post fails. The message must
    // use the display label when one is set, both for an appended row and for an edited one, and
    // the upper-case column name when none is set.
    const Case cases[] = {
        {true, "Proprietário", "O valor informado para \"Proprietário\" contém os caracteres \"→\" e \"✓\""},
        {false, "Proprietário", "\"Proprietário\""},
        {false, nullptr, "\"NOME_PRO\""},   // no caption known: the column
    };
    for (const Case& k : cases) {
        Dataset q(&c);
        q.setSql("select p.cod_proprietario, p.nome_pro, p.cpf_cgc from proprietarios p where p.cod_proprietario = 1");
        q.open();
        // An append starts a new row, which gets a fresh cpf_cgc; an edit changes owner 1.
        k.append ? q.append() : q.edit();
        if (k.label)
            q.fieldByName("NOME_PRO").setDisplayLabel(QString::fromUtf8(k.label));
        q.fieldByName("NOME_PRO").setAsString("ANA → ✓");
        q.fieldByName("CPF_CGC").setAsString("999");
        try {
            q.post();
            ADD_FAILURE() << "posted";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(k.expect))) << e.message().toStdString();
        }
        // Discards the refused row or change before the dataset goes out of scope.
        q.cancel();
    }
    // Neither the refused appends nor the refused edits reached the table.
    EXPECT_EQ(c.scalar("select count(*) from proprietarios").toInt(), 2);
    EXPECT_EQ(c.scalar("select nome_pro from proprietarios where cod_proprietario = 1").toString(), "ANA");
}

// Rows put in order as they are read come out as the same query with ORDER BY gives them: texts by their
// Windows-1252 bytes (Š before Á, unlike their code points; capitals before small letters), trailing blanks
// not counted, nulls first (last when descending), the next key deciding between equal texts.
TEST_F(DatasetDb, ReadOrderIsTheOrderTheDatabaseSortsIn)
{
    Script::run(c, "create table nomes (id integer, nome varchar(20), n integer);\ncommit;");
    const QVariant nulo;
    // Rows chosen to cover each rule in the comment above: accented capitals and a lower-case twin
    // of Zebra, nulls, a trailing blank (7), a tab (13), a euro sign, and equal names with
    // different n (6 and 11, 2 and 14) so that the second key decides.
    const std::tuple<int, QVariant, int> linhas[] = {
        {1, "Zebra", 1}, {2, "Ágata", 1}, {3, "Šimon", 1}, {4, "zebra", 1}, {5, nulo, 2}, {6, "ABC", 1},
        {7, "ABC ", 2}, {8, "AB!", 1}, {9, "AB", 1}, {10, "€uro", 1}, {11, "ABC", 3}, {12, nulo, 1},
        {13, "AB\t", 1}, {14, "Ágata", 0},
    };
    for (const auto& [id, nome, n] : linhas)
        c.execute("insert into nomes values (:i, :nome, :n)", {{"i", id}, {"nome", nome}, {"n", n}});
    // Collects the id column of every row, in the dataset's current order.
    auto ids = [](const Dataset& q) {
        QList<int> r;
        for (int i = 0; i < q.recordCount(); ++i)
            r << q.valueAt(i, 0).toInt();
        return r;
    };
    // Orders are fields joined by semicolons with an optional DESC. For the database query the
    // semicolons become commas, so N DESC;NOME gives order by N DESC, NOME. replace works on a
    // copy because ordem is const.
    for (const QString ordem : {"NOME;N", "NOME DESC;N", "N DESC;NOME", "N;NOME DESC"}) {
        Dataset banco(&c), lido(&c);
        banco.setSql("select id, nome, n from nomes order by " + QString(ordem).replace(';', ", "));
        banco.open();
        lido.setSql("select id, nome, n from nomes");
        // lido reads the same rows unordered and sorts them itself, while banco gives the order
        // the database produces.
        lido.setReadOrder(ordem);
        lido.open();
        EXPECT_EQ(ids(lido), ids(banco)) << ordem.toStdString();
        if (ordem == "NOME;N") {
            const QList<int> r = ids(lido);
            EXPECT_LT(r.indexOf(3), r.indexOf(14)) << "Š (byte 8A) before Á (byte C1)";
            EXPECT_LT(r.indexOf(13), r.indexOf(9)) << "a tab sorts before the blanks AB is padded with";
        }
    }
    Dataset q(&c);
    q.setSql("select id from nomes");
    q.setReadOrder("ID DESC");
    q.clearSql();
    EXPECT_TRUE(q.readOrder().isEmpty()) << "the order belonged to the text that was emptied";
}

TEST_F(DatasetDb, DetailFollowsMasterByParameterAndByFields)
{
    Dataset master(&c);
    master.setSql("select * from proprietarios order by cod_proprietario");
    master.open();

    Dataset byParam(&c);
    // Parameter link: the detail's :cod_proprietario takes the master's current COD_PROPRIETARIO,
    // so each move of the master gives a new result.
    byParam.setSql("select * from fazendas where cod_proprietario = :cod_proprietario order by cod");
    byParam.setMasterSource(&master, "COD_PROPRIETARIO");
    byParam.open();

    Dataset byFields(&c);
    byFields.setSql("select * from fazendas order by cod");
    // Field link: the SQL has no parameter, and the detail keeps only the rows whose
    // COD_PROPRIETARIO matches the master's current value.
    byFields.setMasterSource(&master, "COD_PROPRIETARIO", "COD_PROPRIETARIO");
    byFields.open();

    EXPECT_EQ(byParam.recordCount(), 2);
    EXPECT_EQ(byFields.recordCount(), 2);
    // The master moves to owner 2, who has only URUTAU.
    master.next();
    EXPECT_EQ(byParam.recordCount(), 1);
    EXPECT_EQ(byFields.recordCount(), 1);
    EXPECT_EQ(byFields.fieldByName("NOME").asString(), "URUTAU");
    // Taking the master away lifts the restriction, so all three farms show again.
    byFields.setMasterSource(nullptr);
    EXPECT_EQ(byFields.recordCount(), 3);
}

TEST_F(DatasetDb, ModelFollowsOpenInsertDelete)
{
    Dataset q(&c);
    // The model exists before the SQL is set and opened, so it has to follow the open itself.
    DatasetModel model(&q);
    // The tester checks the model's signals and invariants on every change and stops the run at
    // the first breach, so each insert, delete and reset below must be reported to the model
    // consistently.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    q.setSql("select cod_proprietario, nome_pro, criado from proprietarios order by cod_proprietario");
    q.open();
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 3);
    // The display label becomes the horizontal header of column 1.
    q.fieldByName("NOME_PRO").setDisplayLabel("Nome");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Nome");
    q.append();
    q.fieldByName("NOME_PRO").setAsString("CARLA");
    q.post();
    EXPECT_EQ(model.rowCount(), 3);
    // The new row is the third one, row index 2.
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), "CARLA");
    // remove deletes the current row, which after the post is CARLA's.
    q.remove();
    EXPECT_EQ(model.rowCount(), 2);
    // Closing the dataset empties the model.
    q.close();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(DatasetDb, ScriptStopUndoesTheUncommittedPartSkipGoesOn)
{
    // The first commit stores row 10. The second insert of 11 fails, the script stops with
    // DbError, and the earlier uncommitted insert of 11 is undone, so only row 10 remains.
    EXPECT_THROW(Script::run(c, "insert into fazendas values (10, 1, 'A', 0);\n"
                                "commit;\n"
                                "insert into fazendas values (11, 1, 'B', 0);\n"
                                "insert into fazendas values (11, 1, 'C', 0);\n"
                                "commit;"),
                 DbError);
    EXPECT_EQ(c.scalar("select count(*) from fazendas where cod >= 10").toInt(), 1);

    Script s(&c);
    // With Skip, each failing statement is recorded with its text and the script goes on with the
    // next one, so rows 20 and 21 are both inserted.
    s.onError = Script::OnError::Skip;
    s.setSql("insert into fazendas values (20, 1, 'A', 0);\ninsert into tabela_que_nao_existe values (1);\n"
             "insert into fazendas values (21, 1, 'B', 0);\nCommit;");
    s.execute();
    ASSERT_EQ(s.failures().size(), 1);
    EXPECT_TRUE(s.failures()[0].statement.contains("tabela_que_nao_existe"));
    EXPECT_EQ(c.scalar("select count(*) from fazendas where cod >= 20").toInt(), 2);
}

TEST_F(DatasetDb, ScriptInsideTransactionLeavesCommitToIt)
{
    {
        Transaction tx(c);
        // The script's commit does not end the Transaction opened around it.
        Script::run(c, "insert into fazendas values (30, 1, 'A', 0);\ncommit;");
        // not committed: the transaction is abandoned
    }
    EXPECT_EQ(c.scalar("select count(*) from fazendas where cod = 30").toInt(), 0);
}

TEST(MemoryTable, IndexLocateFilterAndCalculatedFields)
{
    // A Dataset without a connection works as an in-memory table, with its columns defined before
    // open.
    Dataset t;
    t.addFieldDef("NRO_SISBOV", FieldType::BigInt);
    t.addFieldDef("MANEJO", FieldType::String, 6);
    t.addFieldDef("NASCIMENTO", FieldType::Date);
    // DOBRO is not a stored column: onCalcFields fills it from the current row's NRO_SISBOV.
    t.addCalculatedField("DOBRO", FieldType::BigInt);
    t.onCalcFields = [](Dataset& d) {
        d.fieldByName("DOBRO").setValue(d.fieldByName("NRO_SISBOV").asLargeInt() * 2);
    };
    t.open();
    // The index is set before any row exists, so appends fall into NRO_SISBOV order and the row
    // appended second (ending in 010) comes first.
    t.setIndexFieldNames("NRO_SISBOV");
    // Values are given in field order: the date as dd/mm/yyyy text is converted, and the empty
    // QVariant in the third row stores a null.
    t.appendRecord({qlonglong(105000000000030LL), "000003", "15/03/2021"});
    t.appendRecord({qlonglong(105000000000010LL), "000001", QDate(2020, 1, 10)});
    t.appendRecord({qlonglong(105000000000020LL), "000002", QVariant()});
    ASSERT_EQ(t.recordCount(), 3);
    t.first();
    EXPECT_EQ(t.fieldByName("MANEJO").asString(), "000001");
    // 105000000000010 * 2 = 210000000000020, too large for 32 bits, hence BigInt.
    EXPECT_EQ(t.fieldByName("DOBRO").asLargeInt(), 210000000000020LL);
    EXPECT_TRUE(t.locate("MANEJO", "000003"));
    // recNo counts from one: in NRO_SISBOV order the row ending in 030 is the third.
    EXPECT_EQ(t.recNo(), 3);
    EXPECT_EQ(t.fieldByName("NASCIMENTO").asDate(), QDate(2021, 3, 15));
    EXPECT_FALSE(t.locate("MANEJO", "999999"));
    EXPECT_EQ(t.recNo(), 3) << "a failed locate does not move";

    // DESC reverses the order, so the row ending in 030 comes first.
    t.setIndexFieldNames("NRO_SISBOV DESC");
    t.first();
    EXPECT_EQ(t.fieldByName("MANEJO").asString(), "000003");

    // The filter reads stored values by row number rather than through the current row's fields;
    // it keeps the two rows that have a birth date.
    t.setFilter([](const Dataset& d, int r) { return !d.storageValue(r, "NASCIMENTO").isNull(); });
    t.setFiltered(true);
    // recordCount counts only the rows that pass the filter.
    EXPECT_EQ(t.recordCount(), 2);
    t.setFiltered(false);

    int seen = 0;
    // eof turns true after next moves past the last row, so the loop visits each of the three rows
    // once.
    for (t.first(); !t.eof(); t.next())
        ++seen;
    EXPECT_EQ(seen, 3);

    t.edit();
    // An impossible date is refused with DbError.
    EXPECT_THROW(t.fieldByName("NASCIMENTO").setAsString("31/02/2021"), DbError);
    t.cancel();
    t.emptyTable();
    EXPECT_TRUE(t.isEmpty());
}

// A value given to a field is kept in the field's own kind, whatever kind it came in; an empty date is null.
TEST(MemoryTable, ValuesTakeTheKindOfTheirField)
{
    struct Caso {
        FieldType tipo;
        QVariant dado, esperado;
    };
    const QDate d(2024, 3, 1);
    // An Integer rounds 2.6 to 3. Numeric text uses a decimal comma and dot thousands, so 1.234,5
    // is 1234.5. FixedChar drops trailing blanks and String keeps them. A date put in a String
    // becomes dd/mm/yyyy, a date put in a DateTime gets midnight, and S counts as true.
    const Caso casos[] = {
        {FieldType::Integer, 5, 5},
        {FieldType::Integer, qlonglong(7), 7},
        {FieldType::Integer, "12", 12},
        {FieldType::Integer, 2.6, 3},
        {FieldType::BigInt, 5, qlonglong(5)},
        {FieldType::Double, 1.5, 1.5},
        {FieldType::Double, 2, 2.0},
        {FieldType::Double, "1.234,5", 1234.5},
        {FieldType::Date, d, d},
        {FieldType::Date, QDate(), QVariant()},
        {FieldType::Date, QDateTime(d, QTime(10, 0)), d},
        {FieldType::Date, "01/03/2024", d},
        {FieldType::DateTime, d, QDateTime(d, QTime(0, 0))},
        {FieldType::DateTime, QDateTime(), QVariant()},
        {FieldType::String, "x ", "x "},
        {FieldType::String, d, "01/03/2024"},
        {FieldType::FixedChar, "x  ", "x"},
        {FieldType::Boolean, true, true},
        {FieldType::Boolean, "S", true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(fieldTypeName(k.tipo).toStdString() + " <- " + k.dado.toString().toStdString());
        Dataset t;
        t.addFieldDef("V", k.tipo, 10);
        t.open();
        t.append();
        t.fieldByName("V").setValue(k.dado);
        const QVariant v = t.fieldByName("V").value();
        // Both the kind and the value are compared, so for a BigInt field 5 must come back as
        // qlonglong and not as int.
        EXPECT_EQ(v.typeId(), k.esperado.typeId());
        EXPECT_EQ(v, k.esperado);
    }
}

// Rows appended one after another, each becoming the current row: while the next one is being filled in,
// the rows already shown keep their values (the model tester checks the neighbour of every insertion).
TEST(MemoryTable, AppendsAfterTheCurrentRowKeepTheShownRows)
{
    Dataset t;
    t.addFieldDef("N", FieldType::Integer);
    t.open();
    DatasetModel model(&t);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (int i = 1; i <= 3; ++i) {
        t.append();
        t.fieldByName("N").setValue(i * 10);
        // model.index(i - 2, 0) is the row posted in the previous pass. For i = 1 it is index(-1,
        // 0), an invalid index whose data is empty; for i = 3 it is row 1, showing 20.
        EXPECT_EQ(model.data(model.index(i - 2, 0)).toString(), i > 1 ? QString::number((i - 1) * 10) : QString())
            << "the current row, while the next one is filled in";
        t.post();
    }
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), "30");
    t.edit();
    t.fieldByName("N").setValue(31);
    // The model shows the edit buffer before the post.
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), "31") << "an edited row shows its new value";
    t.cancel();
}

namespace {

// Where a twin without lookup indexes finds each value sought, the indexed table must find it too: for every
// value any row ever held in each indexed field, in several kinds, and values no row holds.
void buscasIguais(Dataset& comIndice, const Dataset& semIndice, const std::vector<std::pair<QString, QVariantList>>& sondas)
{
    // Both tables must hold the same rows in the same order, otherwise the row numbers that find
    // returns could not be compared.
    ASSERT_EQ(comIndice.recordCount(), semIndice.recordCount());
    for (const auto& [campo, valores] : sondas)
        for (const QVariant& v : valores)
            for (const int opcoes : {0, int(Dataset::CaseInsensitive)}) {
                const int esperado = semIndice.find(campo, {v}, opcoes);
                EXPECT_EQ(comIndice.find(campo, {v}, opcoes), esperado)
                    << campo.toStdString() << " = " << v.toString().toStdString() << " (" << v.typeName()
                    << "), options " << opcoes;
            }
    // Two fields at once: the indexed one narrows, the other is checked on each of its rows.
    for (const QVariant& id : sondas.front().second)
        for (const QVariant& nome : sondas.back().second)
            EXPECT_EQ(comIndice.find(sondas.front().first + ";" + sondas.back().first, {id, nome}),
                      semIndice.find(sondas.front().first + ";" + sondas.back().first, {id, nome}));
}

// A value to search for, once (as its kind and text tell it apart from the others).
void novaSonda(QVariantList& sondas, const QVariant& v)
{
    // Two probes count as the same when kind, nullness and text all agree, so 7 as int and 7 as
    // qlonglong are both kept, while a second int 7 is dropped.
    for (const QVariant& s : sondas)
        if (s.typeId() == v.typeId() && s.isNull() == v.isNull() && s.toString() == v.toString())
            return;
    sondas << v;
}

// Makes current the row whose key field holds `id`, found by walking the rows.
void irPara(Dataset& d, int id, const char* chave = "ID")
{
    // Gets the key column's position by name, then scans valueAt over the row numbers.
    const int campo = d.fieldByName(chave).index();
    for (int r = 0; r < d.recordCount(); ++r)
        if (d.valueAt(r, campo).toInt() == id) {
            d.setRow(r);
            return;
        }
    // FAIL returns only from this helper, so the caller goes on with whatever row was current.
    FAIL() << "no row with " << chave << " " << id;
}

} // namespace

// A lookup index answers every search as the walk over the rows does, through whatever happens to the rows:
// appends to sorted and unsorted views, edits of the indexed column (to another row's value, to null), a
// cancelled edit, deletes, sorts that move edited rows, filters, a row inserted in the middle, a reload of every
// row at once, reopening and emptying. Each step is done to an indexed table and to a twin without indexes.
TEST(MemoryTable, LookupIndexFindsWhatTheWalkOverTheRowsFinds)
{
    Dataset com, sem;
    for (Dataset* d : {&com, &sem}) {
        d->addFieldDef("ID", FieldType::Integer);
        d->addFieldDef("NRO", FieldType::BigInt);
        d->addFieldDef("DATA", FieldType::Date);
        d->addFieldDef("NOME", FieldType::String, 20);
    }
    // Index names are matched without regard to case: id here, Nro below.
    for (const char* f : {"id", "NRO", "DATA", "NOME"})
        com.addLookupIndex(f);
    EXPECT_TRUE(com.hasLookupIndex("Nro"));
    EXPECT_FALSE(sem.hasLookupIndex("NRO"));
    const QDate d0(2024, 3, 1);
    auto linha = [&](Dataset& d, int id, const QVariant& nro, const QVariant& nome) {
        // DATA cycles over four dates by id % 4, so several rows share a date.
        d.appendRecord({id, nro, d0.addDays(id % 4), nome});
    };
    // Goes to the row by ID, edits one field and posts it.
    auto editar = [](Dataset& d, int id, const char* campo, const QVariant& v) {
        irPara(d, id);
        d.edit();
        d.setValue(campo, v);
        d.post();
    };
    struct Passo {
        const char* nome;
        std::function<void(Dataset&)> fazer;
    };
    // The steps run in order on both tables, each starting from the state the steps before it
    // left.
    const Passo passos[] = {
        {"opened empty", [](Dataset& d) { d.open(); }},
        {"rows appended",
         [&](Dataset& d) {
             for (int i = 1; i <= 6; ++i)
                 linha(d, i, qlonglong(1000 + i), QStringLiteral("N%1").arg(i % 3));
         }},
        {"sorted by ID descending", [](Dataset& d) { d.setIndexFieldNames("ID DESC"); }},
        {"rows appended to the sorted view, one repeating a number",
         [&](Dataset& d) {
             // Rows 7 and 8 go into a view sorted by ID descending.
             linha(d, 7, qlonglong(1007), "N7");
             // 1003 repeats row 3's number, and n1 differs from N1 only in case.
             linha(d, 8, qlonglong(1003), "n1");
         }},
        {"indexed column edited", [&](Dataset& d) { editar(d, 3, "NRO", qlonglong(2003)); }},
        {"indexed column edited to another row's value", [&](Dataset& d) { editar(d, 4, "NRO", qlonglong(1005)); }},
        {"indexed column edited to null", [&](Dataset& d) { editar(d, 6, "NRO", QVariant()); }},
        {"text column edited", [&](Dataset& d) { editar(d, 2, "NOME", "N0"); }},
        {"edit cancelled",
         [](Dataset& d) {
             irPara(d, 1);
             d.edit();
             // The index must stay as it was before edit, even though the values changed in the
             // edit buffer.
             d.setValue("NRO", qlonglong(9999));
             d.setValue("NOME", "X");
             d.cancel();
         }},
        {"row deleted",
         [](Dataset& d) {
             irPara(d, 5);
             d.remove();
         }},
        {"sorted by name", [](Dataset& d) { d.setIndexFieldNames("NOME;ID"); }},
        {"sort key edited, the row moves", [&](Dataset& d) { editar(d, 7, "NOME", "A"); }},
        {"filtered",
         [](Dataset& d) {
             // Keeps the even IDs; both tables use the same filter, so their searches must still
             // agree.
             d.setFilter([](const Dataset& t, int r) { return t.storageValue(r, "ID").toInt() % 2 == 0; });
             d.setFiltered(true);
         }},
        {"row appended that the filter hides", [&](Dataset& d) { linha(d, 9, qlonglong(1009), "N9"); }},
        {"unfiltered and unsorted",
         [](Dataset& d) {
             d.setFiltered(false);
             // An empty field list drops the sort.
             d.setIndexFieldNames("");
         }},
        {"row inserted before the current one",
         [&](Dataset& d) {
             irPara(d, 2);
             // insert places the new row before the current one (ID 2), which moves the row number
             // of every row after it.
             d.insert();
             d.setValue("ID", 10);
             d.setValue("NRO", qlonglong(1002));
             d.setValue("NOME", "N10");
             d.post();
         }},
        {"number edited after the insertion in the middle", [&](Dataset& d) { editar(d, 1, "NRO", qlonglong(1010)); }},
        {"every row replaced at once",
         [&](Dataset& d) {
             std::vector<QVariantList> rows;
             // Replaces all rows with IDs 20 down to 15. NRO is 1000 + i % 3, so numbers repeat
             // every three rows (20 and 17 both get 1002).
             for (int i = 20; i > 14; --i)
                 rows.push_back({i, qlonglong(1000 + i % 3), d0.addDays(i % 2), QStringLiteral("R%1").arg(i)});
             d.setRows(std::move(rows));
         }},
        {"appended and deleted after the reload",
         [&](Dataset& d) {
             linha(d, 21, qlonglong(1001), "R21");
             irPara(d, 17);
             d.remove();
         }},
        {"closed and opened again",
         [&](Dataset& d) {
             d.close();
             d.open();
             linha(d, 30, qlonglong(1030), "N30");
         }},
        {"emptied", [](Dataset& d) { d.emptyTable(); }},
        {"filled after emptying", [&](Dataset& d) { linha(d, 31, qlonglong(1031), "N31"); }},
    };
    // Starting probes are values no row holds: IDs 0 and 99, number 1, an old date, an empty name,
    // zz, and nulls.
    std::vector<std::pair<QString, QVariantList>> sondas = {
        {"ID", {0, 99, QVariant()}}, {"NRO", {qlonglong(1), QVariant()}}, {"DATA", {QDate(2000, 1, 1)}}, {"NOME", {"", "zz", QVariant()}}};
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.nome);
        p.fazer(com);
        p.fazer(sem);
        // Every value the rows hold now, in its own kind and in others the search takes.
        for (int r = 0; r < sem.recordCount(); ++r) {
            const QVariant id = sem.valueAt(r, 0), nro = sem.valueAt(r, 1), data = sem.valueAt(r, 2),
                           nome = sem.valueAt(r, 3);
            // ID is probed as int, qlonglong, double and text, so the index has to compare by
            // value across kinds.
            for (const QVariant& v : {id, QVariant(qlonglong(id.toInt())), QVariant(double(id.toInt())), QVariant(id.toString())})
                novaSonda(sondas[0].second, v);
            for (const QVariant& v : {nro, QVariant(int(nro.toLongLong())), QVariant(nro.toString())})
                novaSonda(sondas[1].second, v);
            for (const QVariant& v : {data, QVariant(QDateTime(data.toDate(), QTime(0, 0))),
                                      QVariant(data.toDate().toString("dd/MM/yyyy"))})
                novaSonda(sondas[2].second, v);
            // The lower-cased name matches only with CaseInsensitive, unless it already equals the
            // stored text.
            for (const QVariant& v : {nome, QVariant(nome.toString().toLower())})
                novaSonda(sondas[3].second, v);
        }
        buscasIguais(com, sem, sondas);
        // 1003 is held by two rows once ID 8 is appended, by one after row 3 is edited, and by
        // none after the reload. In each case locate must agree with find and land on the row that
        // find returns.
        const int r = sem.find("NRO", {qlonglong(1003)});
        EXPECT_EQ(com.locate("NRO", qlonglong(1003)), r >= 0);
        if (r >= 0)
            EXPECT_EQ(com.row(), r) << "locate moves to the first row of the current order";
    }
}

// Rows changed in the database and read again one at a time, or all at once, keep the index right; so do
// rows posted through the dataset and numbers compared by value whatever their kind (20 finds 20.0).
TEST_F(DatasetDb, LookupIndexFollowsRowsReadAgainAndPosted)
{
    Dataset com(&c), sem(&c);
    for (Dataset* d : {&com, &sem})
        d->setSql("select f.cod, f.cod_proprietario, f.nome, f.peso from fazendas f order by f.cod");
    // The indexes are added before open, so they must be built from the rows that are read.
    com.addLookupIndex("COD_PROPRIETARIO");
    com.addLookupIndex("NOME");
    com.addLookupIndex("PESO");
    com.addLookupIndex("COD");
    struct Passo {
        const char* nome;
        std::function<void()> fazer;
    };
    const Passo passos[] = {
        {"opened",
         [&] {
             com.open();
             sem.open();
         }},
        {"one row changed elsewhere and read again",
         [&] {
             c.execute("update fazendas set cod_proprietario = 7, nome = 'NOVA', peso = 40 where cod = 2");
             for (Dataset* d : {&com, &sem}) {
                 irPara(*d, 2, "COD");
                 // refreshRecord reads only the current row, cod 2, whose owner, name and weight
                 // all changed.
                 d->refreshRecord();
             }
         }},
        {"a row posted through the indexed table",
         [&] {
             com.append();
             com.setValue("COD", 4);
             com.setValue("COD_PROPRIETARIO", 1);
             com.setValue("NOME", "QUARTA");
             com.setValue("PESO", 10.5);
             com.post();
             // sem catches up by reading everything again, while com must keep its index right
             // from the post alone.
             sem.refresh();
         }},
        {"an indexed column posted",
         [&] {
             irPara(com, 1, "COD");
             com.edit();
             com.setValue("COD_PROPRIETARIO", 2);
             // The int 30 goes into a double column, and the probes then look for it as qlonglong
             // 30.
             com.setValue("PESO", 30);
             com.post();
             sem.refresh();
         }},
        {"a row deleted through the indexed table",
         [&] {
             irPara(com, 3, "COD");
             com.remove();
             sem.refresh();
         }},
        {"rows changed elsewhere, all read again",
         [&] {
             c.execute("insert into fazendas values (5, 7, 'QUINTA', 20)");
             c.execute("update fazendas set nome = 'PRIMEIRA' where cod = 1");
             // cod 5 and cod 1's new name reach com only through this full reread.
             com.refresh();
             sem.refresh();
         }},
    };
    // Numbers are given in several kinds (7, qlonglong 7, 7.0) and names in another case, along
    // with values no row holds.
    const std::vector<std::pair<QString, QVariantList>> sondas = {
        {"COD_PROPRIETARIO", {1, 2, 7, qlonglong(7), 7.0, 8, QVariant()}},
        {"PESO", {10.5, 20, 20.0, qlonglong(30), 40, 30.5, QVariant()}},
        {"NOME", {"BOA VISTA", "SANT'ANA", "URUTAU", "NOVA", "QUARTA", "PRIMEIRA", "nova", "", QVariant()}}};
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.nome);
        p.fazer();
        buscasIguais(com, sem, sondas);
        // cod 3 is deleted and cods 4 and 5 appear only in later steps, so absent keys are
        // compared too.
        for (int cod = 1; cod <= 5; ++cod)
            EXPECT_EQ(com.find("COD", {cod}), sem.find("COD", {cod})) << cod;
    }
}
