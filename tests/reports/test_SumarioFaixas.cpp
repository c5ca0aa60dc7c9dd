// Weighed animals grouped by weight class and by month of age, in memory, from one read.
#include "reports/SumarioFaixas.h"
#include <gtest/gtest.h>

namespace {

using SumarioFaixas::Animal;
using SumarioFaixas::Linha;

// A class as "inicio-fim: animais/peso M machos/pesos F femeas/pesos" ("total: ..." for the totals row).
QString descrever(const Linha& l)
{
    // The label follows which bounds are null: a null start marks the totals row, a null end a
    // one-value class such as the month rows ("18"), and otherwise both bounds are printed as
    // integers.
    const QString classe = l.inicio.isNull() ? QStringLiteral("total")
                           : l.fim.isNull()  ? l.inicio.toString()
                                             : QStringLiteral("%1-%2").arg(l.inicio.toInt()).arg(l.fim.toInt());
    // Every count and weight is printed in a fixed order, so a whole summary compares as one
    // string list. For example, 120 + 149 kg, both male, gives "120-149: 2/269 M 2/269 F 0/0".
    return QStringLiteral("%1: %2/%3 M %4/%5 F %6/%7")
        .arg(classe)
        .arg(l.totalAnimais)
        .arg(l.totalPeso)
        .arg(l.totalMachos)
        .arg(l.pesosMachos)
        .arg(l.totalFemeas)
        .arg(l.pesosFemeas);
}

// Rows keep their order, so the expected lists also check the class order and that the totals row
// comes last.
QStringList descrever(const QList<Linha>& linhas)
{
    QStringList r;
    for (const Linha& l : linhas)
        r << descrever(l);
    return r;
}

// Both of the first two Animal fields are set to kg. In the age test these are the month and the
// weight, so one number places the animal in either summary.
Animal pesado(int kg, const QString& sexo = "Macho") { return {kg, kg, sexo}; }

} // namespace

TEST(SumarioFaixas, WeightClassesSpanTheWidthPlusOneKilogramUpToTheHeaviestAnimal)
{
    struct Caso {
        const char* oque;
        QList<Animal> animais;
        int inicio, faixa;
        QStringList esperado;
    };
    // A width of w gives classes of w+1 kg, each starting one past the previous end. Width 29 from
    // 120 gives 120-149 and 150-179, and so on until the class holding the heaviest animal (300,
    // in 300-329). Width 15 gives 120-135 and 136-151.
    const QList<Caso> casos = {
        {"the defaults: 120 and 149 share a class, 300 opens the last one",
         {pesado(120), pesado(149), pesado(150), pesado(300)}, 120, 29,
         {"120-149: 2/269 M 2/269 F 0/0", "150-179: 1/150 M 1/150 F 0/0", "180-209: 0/0 M 0/0 F 0/0",
          "210-239: 0/0 M 0/0 F 0/0", "240-269: 0/0 M 0/0 F 0/0", "270-299: 0/0 M 0/0 F 0/0",
          "300-329: 1/300 M 1/300 F 0/0", "total: 4/719 M 4/719 F 0/0"}},
        {"width 15 from 120, heaviest 150: an animal below the start is in no class and not in the totals",
         {pesado(110), pesado(135, "Fêmea"), pesado(136), pesado(150, "Fêmea")}, 120, 15,
         {"120-135: 1/135 M 0/0 F 1/135", "136-151: 2/286 M 1/136 F 1/150", "total: 3/421 M 1/136 F 2/285"}},
        {"a sex that is neither is counted nowhere",
         {pesado(200), pesado(210, ""), pesado(220, "Indefinido")}, 200, 9,
         {"200-209: 1/200 M 1/200 F 0/0", "210-219: 0/0 M 0/0 F 0/0", "220-229: 0/0 M 0/0 F 0/0",
          "total: 1/200 M 1/200 F 0/0"}},
        {"a start above the heaviest animal leaves the totals row only",
         {pesado(100), pesado(101)}, 500, 29, {"total: 0/0 M 0/0 F 0/0"}},
        {"a width of one kilogram", {pesado(3), pesado(4, "Fêmea")}, 0, 1,
         {"0-1: 0/0 M 0/0 F 0/0", "2-3: 1/3 M 1/3 F 0/0", "4-5: 1/4 M 0/0 F 1/4", "total: 2/7 M 1/3 F 1/4"}},
        {"no animal, no summary", {}, 120, 29, {}},
        {"a width of zero never advances: no summary", {pesado(150)}, 120, 0, {}},
        {"a negative width: no summary", {pesado(150)}, 120, -5, {}},
    };
    for (const Caso& c : casos) {
        // Names the failing case in the report, since all cases share one expectation.
        SCOPED_TRACE(c.oque);
        EXPECT_EQ(descrever(SumarioFaixas::porFaixa(c.animais, c.inicio, c.faixa)), c.esperado);
    }
}

TEST(SumarioFaixas, WidthsBelowOneKilogramAreRefusedWithAReason)
{
    // Zero and negative widths must return a reason containing this phrase. An empty string for 1
    // means the width is accepted.
    for (int faixa : {0, -1, -29})
        EXPECT_TRUE(SumarioFaixas::faixaInvalida(faixa).contains("pelo menos 1 KG")) << faixa;
    EXPECT_EQ(SumarioFaixas::faixaInvalida(1), QString());
}

TEST(SumarioFaixas, AgesGetOneRowPerMonthFromTheYoungestToTheOldestEvenWhenEmpty)
{
    const QList<Animal> animais = {{18, 300, "Macho"}, {25, 410, "Fêmea"}, {18, 280, "Fêmea"}};
    const QStringList r = descrever(SumarioFaixas::porMes(animais));
    // Months 18 through 25 are eight rows, plus the totals row, for 9.
    ASSERT_EQ(r.size(), 9) << r.join("\n").toStdString();
    EXPECT_EQ(r.first(), "18: 2/580 M 1/300 F 1/280");
    // Month m sits at index m - 18, so 19 maps to 1 and 24 to 6.
    for (int m = 19; m <= 24; ++m)
        EXPECT_EQ(r[m - 18], QStringLiteral("%1: 0/0 M 0/0 F 0/0").arg(m));
    EXPECT_EQ(r[7], "25: 1/410 M 0/0 F 1/410");
    EXPECT_EQ(r.last(), "total: 3/990 M 1/300 F 2/690");
    // An empty herd yields no rows, not even totals.
    EXPECT_TRUE(SumarioFaixas::porMes({}).isEmpty());
}

// A sex an older database stored with blanks around it counts as the sex its word names.
TEST(SumarioFaixas, ASexStoredWithBlanksAroundItCountsByItsWord)
{
    // The padded spellings must count exactly like the plain ones in the first row.
    const QList<Animal> animais = {{18, 300, " Macho"}, {18, 280, QStringLiteral("  Fêmea ")}};
    EXPECT_EQ(descrever(SumarioFaixas::porMes(animais)).first(), "18: 2/580 M 1/300 F 1/280");
}

// The classes reach the largest weight the database hands over, and every animal lands in one of them.
TEST(SumarioFaixas, ClassesReachTheLargestWeightStored)
{
    QList<Animal> animais;
    // Weights cycle from 0 to kMaiorValor and sexes alternate, so every weight up to the largest
    // stored one appears.
    for (int i = 0; i < 50000; ++i)
        animais << pesado(i % (SumarioFaixas::kMaiorValor + 1), i % 2 ? "Macho" : "Fêmea");
    const QList<Linha> r = SumarioFaixas::porFaixa(animais, 0, 1);
    // Width 1 makes 2 kg classes from 0. These are 5000 classes plus the totals row, and the class
    // at index 4999 ends at 9999.
    ASSERT_EQ(r.size(), 5001);
    // All 50000 animals reach the totals, so none fell beyond the last class.
    EXPECT_EQ(r.last().totalAnimais, 50000);
    EXPECT_EQ(r[4999].fim.toInt(), 9999);
}
