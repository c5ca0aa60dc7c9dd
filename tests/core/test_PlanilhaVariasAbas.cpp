// Workbooks of several sheets: every sheet in order, tab names that Excel takes and that stay unique.
#include "core/SpreadsheetReader.h"
#include "core/SpreadsheetWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using Kind = SpreadsheetSource::Kind;
}

TEST(PlanilhaVariasAbas, TabNamesStayValidAndUniqueAfterTheCut)
{
    struct Caso {
        QStringList pedidos, dados;
    };
    const Caso casos[] = {
        {{"A", "B"}, {"A", "B"}},
        {{"Fazenda", "fazenda", "FAZENDA"}, {"Fazenda", "fazenda (2)", "FAZENDA (3)"}},
        // Two long names that agree in their first 31 characters.
        {{"1234567-JOAO DA SILVA PEREIRA FILHO", "1234567-JOAO DA SILVA PEREIRA FILHOTE"},
         {"1234567-JOAO DA SILVA PEREIRA F", "1234567-JOAO DA SILVA PEREI (2)"}},
        {{"", ""}, {"Planilha1", "Planilha1 (2)"}},
        {{"a/b", "ab"}, {"ab", "ab (2)"}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(SpreadsheetWriter::sheetNames(c.pedidos), c.dados) << c.pedidos.join(" ; ").toStdString();
}

TEST(PlanilhaVariasAbas, EverySheetIsWrittenInOrderWithItsRows)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("abas.xlsx");
    SpreadsheetMemorySource a({{"Nº Sisbov", Kind::Sisbov, {}}, {"Manejo", Kind::Decimal, "000000"}});
    a.addRow({105000000123456LL, 12345});
    SpreadsheetMemorySource b({{"Nome", Kind::Text, {}}});
    SpreadsheetMemorySource c({{"Nome", Kind::Text, {}}});
    c.addRow({"ANA"});
    c.addRow({"BIA"});
    std::vector<int> progresso;
    SpreadsheetWriteOptions o;
    o.progressEvery = 1;
    o.progress = [&](int p) {
        progresso.push_back(p);
        return true;
    };
    const SpreadsheetWriteResult r =
        SpreadsheetWriter::writeSheets({{&a, "10-ANA"}, {&b, "Vazia"}, {&c, "10-ANA"}}, arquivo, o);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(progresso, (std::vector<int>{33, 66, 100}));

    const SpreadsheetReadResult primeira = SpreadsheetReader::read(arquivo, 0);
    ASSERT_TRUE(primeira.ok) << primeira.error.toStdString();
    EXPECT_EQ(primeira.sheetNames, QStringList({"10-ANA", "Vazia", "10-ANA (2)"}));
    EXPECT_EQ(primeira.table.rowCount(), 2);
    EXPECT_EQ(primeira.table.text(1, 0), "105000000123456");
    EXPECT_EQ(primeira.table.value(1, 1), QVariant(12345LL));
    const SpreadsheetReadResult vazia = SpreadsheetReader::read(arquivo, 1);
    EXPECT_EQ(vazia.table.rowCount(), 1);
    EXPECT_EQ(vazia.table.text(0, 0), "Nome");
    const SpreadsheetReadResult terceira = SpreadsheetReader::read(arquivo, 2);
    EXPECT_EQ(terceira.table.rowCount(), 3);
    EXPECT_EQ(terceira.table.text(2, 0), "BIA");
}

TEST(PlanilhaVariasAbas, NothingIsWrittenWithoutSheetsOrWhenCancelled)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("nada.xlsx");
    const SpreadsheetWriteResult vazio = SpreadsheetWriter::writeSheets({}, arquivo);
    EXPECT_EQ(vazio.status, SpreadsheetWriteResult::Status::Failed);
    EXPECT_TRUE(vazio.error.contains("aba")) << vazio.error.toStdString();

    SpreadsheetMemorySource a({{"N", Kind::Integer, {}}});
    for (int i = 0; i < 10; ++i)
        a.addRow({i});
    SpreadsheetWriteOptions o;
    o.progressEvery = 5;
    o.progress = [](int p) { return p < 50; };
    EXPECT_EQ(SpreadsheetWriter::writeSheets({{&a, "1"}, {&a, "2"}}, arquivo, o).status,
              SpreadsheetWriteResult::Status::Cancelled);
    EXPECT_FALSE(QFile::exists(arquivo));
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}
