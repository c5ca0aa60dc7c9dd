// SQL over in-memory tables.
#include "core/ConsultaVirtual.h"
#include "data/Dataset.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

void definir(Dataset& t)
{
    t.addFieldDef("Codigo", FieldType::Integer);
    t.addFieldDef("Sexo", FieldType::String, 10);
    t.addFieldDef("Data_Abate", FieldType::Date);
    t.addFieldDef("NRO_SISBOV", FieldType::BigInt);
    t.addFieldDef("Peso", FieldType::Double);
    t.open();
}

} // namespace

TEST(ConsultaVirtual, GroupsAndOrdersTheRowsATableShows)
{
    Dataset t;
    definir(t);
    t.appendRecord({7, QString::fromUtf8("Fêmea"), QDate(2024, 1, 31), 105500000000003LL, 410.5});
    t.appendRecord({7, "Macho", QDate(2023, 12, 1), 105000000000010LL, 500.0});
    t.appendRecord({7, "Macho", QDate(2024, 1, 31), 105000000000028LL, QVariant()});
    t.appendRecord({9, "Macho", QDate(2024, 1, 31), 105000000123456LL, 380.0});
    t.appendRecord({9, QVariant(), QDate(2024, 2, 1), 1LL, 1.0});

    ConsultaVirtual v;
    v.adicionarTabela("MemTableAnimais", t);
    // Table and column names are found in any case, dates group and sort as dates and come back as dates.
    const QList<QVariantList> porData = v.executar(
        "select Data_Abate, Sexo, count(*) as Total from MemtableAnimais group by Data_Abate, Sexo order by Data_Abate, Sexo");
    ASSERT_EQ(porData.size(), 4);
    EXPECT_EQ(porData[0], (QVariantList{QDate(2023, 12, 1), "Macho", 1}));
    EXPECT_EQ(porData[1], (QVariantList{QDate(2024, 1, 31), QString::fromUtf8("Fêmea"), 1}));
    EXPECT_EQ(porData[2], (QVariantList{QDate(2024, 1, 31), "Macho", 2}));
    EXPECT_TRUE(porData[3][1].isNull());

    const QList<QVariantList> grandes =
        v.executar("select NRO_SISBOV, Peso from MemTableAnimais where Codigo = :C and Peso > 400 order by 1", {{"C", 7}});
    ASSERT_EQ(grandes.size(), 2);
    EXPECT_EQ(grandes[0][0].toLongLong(), 105000000000010LL);
    EXPECT_DOUBLE_EQ(grandes[1][1].toDouble(), 410.5);

    // A table filtered to some rows (a detail following its master) is copied as it shows.
    t.setFilter([](const Dataset& d, int linha) { return d.storageValue(linha, "Codigo").toInt() == 9; });
    t.setFiltered(true);
    v.adicionarTabela("MemTableAnimais", t);
    EXPECT_EQ(v.executar("select count(*) from MemTableAnimais").value(0).value(0).toInt(), 2);
}

TEST(ConsultaVirtual, AStatementSQLiteRefusesIsADbError)
{
    ConsultaVirtual v;
    Dataset t;
    definir(t);
    v.adicionarTabela("T", t);
    EXPECT_THROW(v.executar("select Nada from T"), DbError);
    EXPECT_THROW(v.executar("select * from Outra"), DbError);
    // Two at once each keep their own tables.
    ConsultaVirtual outra;
    EXPECT_THROW(outra.executar("select * from T"), DbError);
    EXPECT_TRUE(v.executar("select * from T").isEmpty());
}
