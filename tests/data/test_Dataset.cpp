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
    for (const Case& c : cases)
        EXPECT_EQ(DisplayFormat::format(c.fmt, c.value), c.expect) << c.fmt.toStdString();
}

class DatasetDb : public ::testing::Test {
protected:
    TempDatabase db;
    FbConnection& c = db.conn();
    void SetUp() override
    {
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
    q.addSql("from proprietarios p where p.cod_proprietario is null");
    q.open();
    EXPECT_TRUE(q.isEmpty());
    q.append();
    q.fieldByName("NOME_PRO").setAsString("SANT'ANA");
    q.fieldByName("cpf_cgc").setAsString("333");
    q.post();
    EXPECT_EQ(q.fieldByName("COD_PROPRIETARIO").asInteger(), 3);
    EXPECT_EQ(q.fieldByName("ATIVO").asString(), "S") << "untouched columns take the table's default";
    EXPECT_FALSE(q.fieldByName("CRIADO").isNull());
    EXPECT_EQ(c.scalar("select nome_pro from proprietarios where cod_proprietario = 3").toString(), "SANT'ANA");
}

TEST_F(DatasetDb, EditPostsOnlyTheTableColumnsAndRereadsComputedOnes)
{
    Dataset q(&c);
    q.setSql("select f.cod, f.nome, f.cod_proprietario, p.nome_pro, upper(f.nome) || '!' as grito\n"
             "from fazendas f join proprietarios p on p.cod_proprietario = f.cod_proprietario\n"
             "where f.cod_proprietario = :pro order by f.cod");
    q.setParam("pro", 1);
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.fieldByName("NOME_PRO").asString(), "ANA");
    q.next();
    q.edit();
    q.fieldByName("nome").setAsString("nova");
    q.post();
    EXPECT_EQ(q.fieldByName("GRITO").asString(), "NOVA!");
    EXPECT_EQ(c.scalar("select nome from fazendas where cod = 2").toString(), "nova");
    EXPECT_EQ(c.scalar("select nome_pro from proprietarios where cod_proprietario = 1").toString(), "ANA");
}

TEST_F(DatasetDb, DeleteRemovesTheRowAndRefreshKeepsPosition)
{
    Dataset q(&c);
    q.setSql("select * from fazendas order by cod");
    q.open();
    q.setRow(1);
    q.remove();
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.fieldByName("COD").asInteger(), 3);
    EXPECT_EQ(c.scalar("select count(*) from fazendas").toInt(), 2);
    c.execute("update fazendas set nome = 'X' where cod = 3");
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
    q.fieldByName("NOME_PRO").setAsString(QString(61, 'A'));
    EXPECT_THROW(q.post(), DbError);
    EXPECT_EQ(q.state(), Dataset::State::Edit);
    q.cancel();
    EXPECT_EQ(q.fieldByName("NOME_PRO").asString(), "ANA");
}

TEST_F(DatasetDb, ARefusedValueNamesTheFieldAsTheUserSeesIt)
{
    struct Case { bool append; const char* label; const char* expect; };
    const Case cases[] = {
        {true, "Proprietário", "O valor informado para \"Proprietário\" contém os caracteres \"→\" e \"✓\""},
        {false, "Proprietário", "\"Proprietário\""},
        {false, nullptr, "\"NOME_PRO\""},   // no caption known: the column
    };
    for (const Case& k : cases) {
        Dataset q(&c);
        q.setSql("select p.cod_proprietario, p.nome_pro, p.cpf_cgc from proprietarios p where p.cod_proprietario = 1");
        q.open();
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
        q.cancel();
    }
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
    const std::tuple<int, QVariant, int> linhas[] = {
        {1, "Zebra", 1}, {2, "Ágata", 1}, {3, "Šimon", 1}, {4, "zebra", 1}, {5, nulo, 2}, {6, "ABC", 1},
        {7, "ABC ", 2}, {8, "AB!", 1}, {9, "AB", 1}, {10, "€uro", 1}, {11, "ABC", 3}, {12, nulo, 1},
        {13, "AB\t", 1}, {14, "Ágata", 0},
    };
    for (const auto& [id, nome, n] : linhas)
        c.execute("insert into nomes values (:i, :nome, :n)", {{"i", id}, {"nome", nome}, {"n", n}});
    auto ids = [](const Dataset& q) {
        QList<int> r;
        for (int i = 0; i < q.recordCount(); ++i)
            r << q.valueAt(i, 0).toInt();
        return r;
    };
    for (const QString ordem : {"NOME;N", "NOME DESC;N", "N DESC;NOME", "N;NOME DESC"}) {
        Dataset banco(&c), lido(&c);
        banco.setSql("select id, nome, n from nomes order by " + QString(ordem).replace(';', ", "));
        banco.open();
        lido.setSql("select id, nome, n from nomes");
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
    byParam.setSql("select * from fazendas where cod_proprietario = :cod_proprietario order by cod");
    byParam.setMasterSource(&master, "COD_PROPRIETARIO");
    byParam.open();

    Dataset byFields(&c);
    byFields.setSql("select * from fazendas order by cod");
    byFields.setMasterSource(&master, "COD_PROPRIETARIO", "COD_PROPRIETARIO");
    byFields.open();

    EXPECT_EQ(byParam.recordCount(), 2);
    EXPECT_EQ(byFields.recordCount(), 2);
    master.next();
    EXPECT_EQ(byParam.recordCount(), 1);
    EXPECT_EQ(byFields.recordCount(), 1);
    EXPECT_EQ(byFields.fieldByName("NOME").asString(), "URUTAU");
    byFields.setMasterSource(nullptr);
    EXPECT_EQ(byFields.recordCount(), 3);
}

TEST_F(DatasetDb, ModelFollowsOpenInsertDelete)
{
    Dataset q(&c);
    DatasetModel model(&q);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    q.setSql("select cod_proprietario, nome_pro, criado from proprietarios order by cod_proprietario");
    q.open();
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 3);
    q.fieldByName("NOME_PRO").setDisplayLabel("Nome");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Nome");
    q.append();
    q.fieldByName("NOME_PRO").setAsString("CARLA");
    q.post();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), "CARLA");
    q.remove();
    EXPECT_EQ(model.rowCount(), 2);
    q.close();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(DatasetDb, ScriptStopUndoesTheUncommittedPartSkipGoesOn)
{
    EXPECT_THROW(Script::run(c, "insert into fazendas values (10, 1, 'A', 0);\n"
                                "commit;\n"
                                "insert into fazendas values (11, 1, 'B', 0);\n"
                                "insert into fazendas values (11, 1, 'C', 0);\n"
                                "commit;"),
                 DbError);
    EXPECT_EQ(c.scalar("select count(*) from fazendas where cod >= 10").toInt(), 1);

    Script s(&c);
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
        Script::run(c, "insert into fazendas values (30, 1, 'A', 0);\ncommit;");
        // not committed: the transaction is abandoned
    }
    EXPECT_EQ(c.scalar("select count(*) from fazendas where cod = 30").toInt(), 0);
}

TEST(MemoryTable, IndexLocateFilterAndCalculatedFields)
{
    Dataset t;
    t.addFieldDef("NRO_SISBOV", FieldType::BigInt);
    t.addFieldDef("MANEJO", FieldType::String, 6);
    t.addFieldDef("NASCIMENTO", FieldType::Date);
    t.addCalculatedField("DOBRO", FieldType::BigInt);
    t.onCalcFields = [](Dataset& d) {
        d.fieldByName("DOBRO").setValue(d.fieldByName("NRO_SISBOV").asLargeInt() * 2);
    };
    t.open();
    t.setIndexFieldNames("NRO_SISBOV");
    t.appendRecord({qlonglong(105000000000030LL), "000003", "15/03/2021"});
    t.appendRecord({qlonglong(105000000000010LL), "000001", QDate(2020, 1, 10)});
    t.appendRecord({qlonglong(105000000000020LL), "000002", QVariant()});
    ASSERT_EQ(t.recordCount(), 3);
    t.first();
    EXPECT_EQ(t.fieldByName("MANEJO").asString(), "000001");
    EXPECT_EQ(t.fieldByName("DOBRO").asLargeInt(), 210000000000020LL);
    EXPECT_TRUE(t.locate("MANEJO", "000003"));
    EXPECT_EQ(t.recNo(), 3);
    EXPECT_EQ(t.fieldByName("NASCIMENTO").asDate(), QDate(2021, 3, 15));
    EXPECT_FALSE(t.locate("MANEJO", "999999"));
    EXPECT_EQ(t.recNo(), 3) << "a failed locate does not move";

    t.setIndexFieldNames("NRO_SISBOV DESC");
    t.first();
    EXPECT_EQ(t.fieldByName("MANEJO").asString(), "000003");

    t.setFilter([](const Dataset& d, int r) { return !d.storageValue(r, "NASCIMENTO").isNull(); });
    t.setFiltered(true);
    EXPECT_EQ(t.recordCount(), 2);
    t.setFiltered(false);

    int seen = 0;
    for (t.first(); !t.eof(); t.next())
        ++seen;
    EXPECT_EQ(seen, 3);

    t.edit();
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
        EXPECT_EQ(model.data(model.index(i - 2, 0)).toString(), i > 1 ? QString::number((i - 1) * 10) : QString())
            << "the current row, while the next one is filled in";
        t.post();
    }
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), "30");
    t.edit();
    t.fieldByName("N").setValue(31);
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), "31") << "an edited row shows its new value";
    t.cancel();
}
