// Chip workbooks: the titles, repeated numbers, the animals' data, and the save by the linking rule in one
// transaction, leaving out (and listing) rows it cannot save.
#include "registers/RebanhoTeste.h"
#include "TabelaPlanilhaTeste.h"
#include "tools/VincularChips.h"

using namespace VincularChips;
using rebanho::numero;

namespace {

// Each read row passes through acrescentar, which, by the test below, merges repeated numbers and
// orders rows by number.
QList<Linha> lista(const Leitura& l)
{
    QList<Linha> r;
    for (const Linha& x : l.linhas)
        acrescentar(r, x);
    return r;
}

} // namespace

TEST(VincularChipsLeitura, TitlesMustBeExactlySisbovAndChip)
{
    // Titles are matched exactly and with their case, and a sheet without a Chip column is refused
    // the same way.
    for (const QVariantList& titulos : {QVariantList{"SISBOV", "Chip"}, QVariantList{"Sisbov", "chip"},
                                        QVariantList{"Nº Sisbov", "Chip"}, QVariantList{"Sisbov"}}) {
        const Leitura l = lerPlanilha(planilhaDe({titulos, {105500000000003LL, 900000000000001LL}}));
        EXPECT_TRUE(l.semColunas);
        EXPECT_EQ(l.erro, "Não encontrei ou a coluna Sisbov ou a Coluna Chip, tem que estar com este nome!");
        EXPECT_TRUE(l.linhas.isEmpty());
    }
}

TEST(VincularChipsLeitura, RepeatedNumberKeepsOneRowWithTheLaterChipInNumberOrder)
{
    // Columns are found by title in any position, and the extra Obs column is ignored. A number
    // given as text with spaces is trimmed, and a row with neither number nor chip is passed over
    // without error.
    const Leitura l = lerPlanilha(planilhaDe({{"Chip", "Obs", "Sisbov"},
                                            {"900000000000001", "", " 105500000000011 "},
                                            {76123456789012LL, "", 105500000000003LL},
                                            {QVariant(), "nada", QVariant()},
                                            {"900000000000009", "", "105500000000011"}}));
    ASSERT_TRUE(l.erro.isEmpty()) << l.erro.toStdString();
    const QList<Linha> r = lista(l);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].nroSisbov, 105500000000003LL);
    // A numeric 14-digit chip becomes 15 characters with a leading zero.
    EXPECT_EQ(r[0].chip, "076123456789012");
    EXPECT_EQ(r[1].nroSisbov, 105500000000011LL);
    // Number ...011 appears twice; the later chip, ...009, is the one kept.
    EXPECT_EQ(r[1].chip, "900000000000009");
}

TEST(VincularChipsLeitura, NumberCellThatIsNoNumberStopsTheReadingKeepingTheRowsBefore)
{
    // Both non-numeric text and an empty number cell beside a chip stop the read.
    for (const QVariant& ruim : {QVariant("105 5000"), QVariant()}) {
        const Leitura l = lerPlanilha(planilhaDe({{"Sisbov", "Chip"},
                                                {105500000000003LL, "900000000000001"},
                                                {ruim, "900000000000002"},
                                                {105500000000011LL, "900000000000003"}}));
        EXPECT_EQ(l.linhas.size(), 1);
        // Counting the title row as row 1, the bad cell is on row 3; only the row before it is
        // kept.
        EXPECT_TRUE(l.erro.startsWith("Linha 3:")) << l.erro.toStdString();
    }
}

class VincularChipsTest : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    void SetUp() override
    {
        rebanho::cadastrar(c);
        for (int n = 1; n <= 4; ++n)
            rebanho::animal(c, n, 1, 10, 1, n % 2 ? "Macho" : "Fêmea");
    }
    static Linha linha(qint64 nro, const QString& chip)
    {
        Linha l;
        l.nroSisbov = nro;
        // The test sets both chip fields to the same text, so no normalising is involved.
        l.chipLido = l.chip = chip;
        return l;
    }
    QList<QVariantList> links() { return c.rows("select rfid, nro_sisbov, ativo, id_coleta from rfid_sisbov order by id"); }
};

TEST_F(VincularChipsTest, AnimalDataComeFromTheRegisteredAnimal)
{
    // Number 50 is not registered, so its row is left without animal data.
    QList<Linha> l{linha(numero(2), "900000000000001"), linha(numero(50), "900000000000002")};
    completar(c, l);
    EXPECT_TRUE(l[0].cadastrado);
    EXPECT_EQ(l[0].sexo, "F");
    EXPECT_EQ(l[0].raca, "NE");
    EXPECT_EQ(l[0].nascimento, QDate(2023, 1, 12));
    EXPECT_EQ(l[0].identificacao, QDate(2023, 3, 1));
    EXPECT_EQ(l[0].utilizado, "USO");
    EXPECT_FALSE(l[1].cadastrado);
    EXPECT_TRUE(l[1].sexo.isEmpty());
}

TEST_F(VincularChipsTest, SaveLinksEveryChipAndLeavesOutRowsItCannotSave)
{
    // Chip ...1 was on animal 1; animal 2 had chip ...2.
    c.execute("insert into rfid_sisbov (rfid, nro_sisbov) values ('900000000000001', :n)", {{"n", numero(1)}});
    c.execute("insert into rfid_sisbov (rfid, nro_sisbov) values ('900000000000002', :n)", {{"n", numero(2)}});
    // Row by row: animal 2 takes chip ...1, so ...1 is deactivated on animal 1 and ...2 on animal
    // 2 (2 deactivated). Number 60 is not registered, number 3 has no chip, and animal 4 is
    // linked: 2 linked in all.
    const QList<Linha> l{linha(numero(2), "900000000000001"), linha(numero(60), "900000000000003"),
                         linha(numero(3), ""), linha(numero(4), "076123456789012")};
    const Gravacao g = gravar(c, l);
    EXPECT_EQ(g.vinculados, 2);
    EXPECT_EQ(g.desativados, 2);
    EXPECT_EQ(g.naoCadastrados, QList<qint64>{numero(60)});
    EXPECT_EQ(g.semChip, QList<qint64>{numero(3)});
    // The earlier links keep a null id_coleta, while the links made by gravar get 0.
    EXPECT_EQ(links(), (QList<QVariantList>{{"900000000000001", numero(1), "N", QVariant()},
                                             {"900000000000002", numero(2), "N", QVariant()},
                                             {"900000000000001", numero(2), "S", 0},
                                             {"076123456789012", numero(4), "S", 0}}));
}

TEST_F(VincularChipsTest, OneChipOnTwoNumbersEndsActiveOnTheLaterNumberOnly)
{
    // Both links are written, yet only numero(3), the first row given, stays active, so the row
    // order alone does not decide which link wins.
    const Gravacao g = gravar(c, {linha(numero(3), "900000000000001"), linha(numero(1), "900000000000001")});
    EXPECT_EQ(g.vinculados, 2);
    EXPECT_EQ(c.rows("select nro_sisbov from rfid_sisbov where ativo = 'S'"), (QList<QVariantList>{{numero(3)}}));
    EXPECT_EQ(rebanho::contar(c, "RFID_SISBOV"), 2);
}

TEST_F(VincularChipsTest, FailureHalfWayKeepsNoLinkOfTheSave)
{
    c.execute("insert into rfid_sisbov (rfid, nro_sisbov) values ('900000000000001', :n)", {{"n", numero(1)}});
    // Inserts for numero(4) are made to fail, so the second row throws after the first has already
    // been written.
    rebanho::recusarNumero(c, "RFID_SISBOV", numero(4));
    const auto antes = links();
    EXPECT_THROW(gravar(c, {linha(numero(2), "900000000000001"), linha(numero(4), "900000000000004")}), DbError);
    // The whole save is rolled back: the earlier link of chip ...1 on animal 1 is still active and
    // nothing new remains.
    EXPECT_EQ(links(), antes);
}
