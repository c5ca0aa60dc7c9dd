// The extract of slaughtered animals: its lines, each animal completed from the database, the counts, and
// the marking of the extract's animals as slaughtered.
#include "FerramentasTeste.h"
#include "ProgramFixture.h"
#include "data/Dataset.h"
#include "extracts/ExtratoAbatidos.h"
#include "extracts/TabelasAbatidos.h"
#include <gtest/gtest.h>

using namespace ExtratoAbatidos;

namespace {

// Builds a line such as "ALFA - 1 - CUIABA/MT 15/03/2024 " followed by the number. The
// four-argument arg fills %1..%4, and the second arg fills %5 with the number.
QString linhaAnimal(const QString& frigorifico, const QString& codigo, const QString& cidadeUf, const QString& data,
                    qint64 numero)
{
    return QStringLiteral("%1 - %2 - %3 %4 %5").arg(frigorifico, codigo, cidadeUf, data).arg(numero);
}

} // namespace

TEST(ExtratoAbatidos, AnimalLinesGiveTheirSlaughterhouseAndAnimal)
{
    // numeroSerie gives full 15-digit numbers, check digit included, so each is valid.
    const qint64 n1 = numeroSerie(1), n2 = numeroSerie(2);
    struct Caso {
        const char* descricao;
        QString linha;
        QString frigorifico, codigo, cidade, uf, data;
        qint64 numero;
    };
    // The name may hold dashes and digits, and the city may hold "105". The parse must still split
    // on the separators and take the number that ends the line. In the last case a valid number
    // inside the name loses to n2.
    const Caso casos[] = {
        {"a plain line", linhaAnimal("FRIGORIFICO BOI GORDO LTDA", "1234", "CUIABA/MT", "15/03/2024", n1),
         "FRIGORIFICO BOI GORDO LTDA", "1234", "CUIABA", "MT", "15/03/2024", n1},
        {"a name holding a dash", linhaAnimal("FRIGO A - FILIAL 2", "55", "GOIANIA/GO", "01/02/2024", n1), "FRIGO A - FILIAL 2",
         "55", "GOIANIA", "GO", "01/02/2024", n1},
        // A name or a city holding "105" does not hide the number at the end of the line.
        {"digits in the name and the city", linhaAnimal("FRIGO 105 KM 105500000000003X", "9", "VILA 105/GO", "01/02/2024", n2),
         "FRIGO 105 KM 105500000000003X", "9", "VILA 105", "GO", "01/02/2024", n2},
        {"the last of two valid numbers",
         linhaAnimal(QString("FRIGO %1").arg(n1), "9", "RIO VERDE/GO", "01/02/2024", n2), QString("FRIGO %1").arg(n1),
         "9", "RIO VERDE", "GO", "01/02/2024", n2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        // The animal line is wrapped between a title line and a total line, which give no animals.
        const Leitura r = lerLinhas({"Extrato de Animais Desligados", c.linha, "Total de Animais: 1"});
        ASSERT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
        ASSERT_EQ(r.animais.size(), 1u);
        const Animal& a = r.animais[0];
        EXPECT_EQ(QStringList({a.frigorifico, QString::number(a.codigo), a.cidade, a.uf,
                               a.dataAbate.toString("dd/MM/yyyy")}),
                  QStringList({c.frigorifico, c.codigo, c.cidade, c.uf, c.data}));
        EXPECT_EQ(a.nroSisbov, c.numero);
        // Each line yields one slaughterhouse, and the animal's idFrigorifico points at it.
        ASSERT_EQ(r.frigorificos.size(), 1u);
        EXPECT_EQ(r.frigorificos[0].nome, c.frigorifico);
        EXPECT_EQ(a.idFrigorifico, r.frigorificos[0].id);
    }
}

TEST(ExtratoAbatidos, SlaughterhousesAreOnePerNameAndCode)
{
    // The first two lines differ only in letter case, and the third drops "LTDA" and has another
    // date; all three share id 1. Code 11 gives id 2 and the other name gives id 3, numbered in
    // the order first seen.
    const Leitura r = lerLinhas({linhaAnimal("FRIGORIFICO ALFA LTDA", "10", "CUIABA/MT", "15/03/2024", numeroSerie(1)),
                                 linhaAnimal("frigorifico alfa ltda", "10", "CUIABA/MT", "15/03/2024", numeroSerie(2)),
                                 linhaAnimal("FRIGORIFICO ALFA", "10", "CUIABA/MT", "16/03/2024", numeroSerie(3)),
                                 linhaAnimal("FRIGORIFICO ALFA LTDA", "11", "CUIABA/MT", "15/03/2024", numeroSerie(4)),
                                 linhaAnimal("FRIGORIFICO BETA", "10", "CUIABA/MT", "15/03/2024", numeroSerie(5))});
    ASSERT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    ASSERT_EQ(r.frigorificos.size(), 3u);
    QList<int> ids;
    for (const Animal& a : r.animais)
        ids << a.idFrigorifico;
    EXPECT_EQ(ids, QList<int>({1, 1, 1, 2, 3}));
    EXPECT_EQ(r.frigorificos[1].codigo, 11);
}

TEST(ExtratoAbatidos, OnlyLinesWithAValidNumberCountAndAMalformedOneIsNamed)
{
    const qint64 n = numeroSerie(7);
    // Keeps the first 14 digits and replaces the check digit with the next digit modulo 10, so the
    // number fails its check; a final 9 becomes 0.
    const QString errado = QString::number(n).left(14) + QString::number((n % 10 + 1) % 10);
    // A wrong check digit, a bare "105" and a page footer yield no animals.
    EXPECT_TRUE(lerLinhas({"FRIGO - 1 - CIDADE/GO 01/02/2024 " + errado, "105", "Página 1 de 1"}).animais.empty());
    // A valid number inside a longer run of digits is none.
    EXPECT_TRUE(lerLinhas({"FRIGO - 1 - CIDADE/GO 01/02/2024 9" + QString::number(n)}).animais.empty());

    struct Caso {
        QString linha;
        const char* trecho;
    };
    const Caso casos[] = {
        {QString("FRIGO 1 CIDADE/GO 01/02/2024 %1").arg(n), "separados"},
        {QString("FRIGO - X1 - CIDADE/GO 01/02/2024 %1").arg(n), "\"X1\""},
        {QString("FRIGO - 1 - CIDADE/GO 31/02/2024 %1").arg(n), "\"31/02/2024\""},
        {QString("%1").arg(n), "data"},
    };
    for (const Caso& c : casos) {
        const Leitura r = lerLinhas({linhaAnimal("BOM", "1", "X/GO", "01/02/2024", numeroSerie(1)), c.linha});
        EXPECT_TRUE(r.animais.empty() && r.frigorificos.empty()) << c.linha.toStdString();
        EXPECT_TRUE(r.erro.contains("linha 2") && r.erro.contains(QString::fromUtf8(c.trecho))) << r.erro.toStdString();
    }
}

TEST(ExtratoAbatidos, AStopBeforeTheEndKeepsTheLinesRead)
{
    // The flag is already set before reading, so the result is flagged as cancelled and has no
    // animals.
    std::atomic<bool> parar{true};
    const Leitura r = lerLinhas({linhaAnimal("A", "1", "X/GO", "01/02/2024", numeroSerie(1))}, &parar);
    EXPECT_TRUE(r.cancelado);
    EXPECT_TRUE(r.animais.empty());
}

TEST(ExtratoAbatidos, AgeClassesAtSlaughter)
{
    struct Caso {
        QDate nascimento, abate;
        int meses;
        const char* era;
    };
    // Months are calendar months: 2021-09-15 to 2024-03-15 is 36 - 6 = 30, and 2021-03-31 to
    // 2024-03-01 still counts 36 although the day is earlier. A negative count has no class, and 0
    // falls in "0 a 12 Meses".
    const Caso casos[] = {
        {{2021, 9, 15}, {2024, 3, 15}, 30, "25 a 36 Meses"}, {{2021, 3, 31}, {2024, 3, 1}, 36, "25 a 36 Meses"},
        {{2021, 2, 1}, {2024, 3, 31}, 37, "+36 Meses"},      {{2023, 3, 31}, {2024, 3, 1}, 12, "0 a 12 Meses"},
        {{2023, 2, 28}, {2024, 3, 1}, 13, "13 a 24 Meses"},  {{2024, 3, 10}, {2024, 3, 1}, 0, "0 a 12 Meses"},
        {{2024, 4, 1}, {2024, 3, 31}, -1, ""},               {{2014, 1, 1}, {2024, 3, 1}, 122, "+36 Meses"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(mesesEntre(c.nascimento, c.abate), c.meses) << c.nascimento.toString().toStdString();
        EXPECT_EQ(era(c.meses), QString::fromUtf8(c.era)) << c.meses;
    }
}

// ---- with the database ----------------------------------------------------------------------------------------

class AbatidosBanco : public ::testing::Test {
protected:
    ProgramFixture p;
    // Declared after p, so p is already built when this reference binds to its connection.
    FbConnection& c = p.conn();

    void SetUp() override
    {
        // Producer 1 and property 1 are the keys that animal() and coleta() hard-code.
        c.execute("insert into PROPRIETARIOS (COD_PROPRIETARIO, CPF_CGC, NOME_PRO) values (1, '111.444.777-35', 'ANA')");
        c.execute("insert into PROPRIEDADES (COD_PROPRIEDADE, RAZAO_SOCIAL, TIPO) values (1, 'BOA VISTA', 'PROPRIEDADE')");
    }
    // The parameters are QVariant so a test can store a null, as it does with a birth date.
    void animal(int serie, const QVariant& raca, const QVariant& sexo, const QVariant& nascimento, int status = 1)
    {
        c.execute("insert into ANIMAIS (NRO_SISBOV, COD_PROPRIETARIO, COD_PROPRIEDADE, RACA, SEXO, DATA_NASC, STATUS) "
                  "values (:n, 1, 1, :r, :s, :d, :st)",
                  {{"n", numeroSerie(serie)}, {"r", raca}, {"s", sexo}, {"d", nascimento}, {"st", status}});
    }
    int coleta(const QDate& data, const char* status)
    {
        return c.scalar("insert into COLETA (DATA, COD_PROPRIEDADE, COD_PROPRIETARIO, STATUS) values (:d, 1, 1, :s) "
                        "returning ID_COLETA",
                        {{"d", data}, {"s", status}})
            .toInt();
    }
    void pesar(int idColeta, int serie, int peso)
    {
        c.execute("insert into COLETA_ANIMAIS (ID_COLETA, NRO_SISBOV, PESO) values (:c, :n, :p)",
                  {{"c", idColeta}, {"n", numeroSerie(serie)}, {"p", peso}});
    }
    // A slaughtered animal as the extract gives it: slaughterhouse 1 and a default date of
    // 2024-03-15.
    static Animal abatido(int serie, const QDate& data = {2024, 3, 15})
    {
        Animal a;
        a.idFrigorifico = 1;
        a.nroSisbov = numeroSerie(serie);
        a.dataAbate = data;
        return a;
    }
};

TEST_F(AbatidosBanco, MonthsAreCountedAsTheDatabaseCountsThem)
{
    const QList<QPair<QDate, QDate>> pares = {{{2021, 9, 15}, {2024, 3, 15}}, {{2021, 3, 31}, {2024, 3, 1}},
                                              {{2023, 12, 31}, {2024, 1, 1}}, {{2024, 1, 31}, {2024, 2, 29}},
                                              {{2024, 4, 1}, {2024, 3, 31}}};
    // Each pair is compared with Firebird's datediff(month) on the single-row RDB$DATABASE. The
    // pairs include a month end crossing into a leap-year February and a birth after the
    // slaughter.
    for (const auto& [nascimento, abate] : pares)
        EXPECT_EQ(mesesEntre(nascimento, abate),
                  c.scalar("select datediff(month, cast(:a as date), cast(:b as date)) from RDB$DATABASE",
                           {{"a", nascimento}, {"b", abate}})
                      .toInt())
            << nascimento.toString().toStdString() << " " << abate.toString().toStdString();
}

TEST_F(AbatidosBanco, EachAnimalIsCompletedFromItsRecordAndLatestActiveCollection)
{
    animal(1, "NE", "Macho", QDate(2021, 9, 15));
    animal(2, "ZZ", QString::fromUtf8("Fêmea"), QDate(2020, 1, 1));   // no such breed
    animal(3, "AN", QString::fromUtf8("Fêmea"), QVariant());
    // Animal 1 was weighed in three collections: "nova" is the latest with status "A" (420), while
    // "inativa" is later but has status "C" (999). For animal 3, mesmoDia shares nova's date but
    // was inserted later, and 310 is expected.
    const int antiga = coleta({2024, 1, 10}, "A"), nova = coleta({2024, 2, 10}, "A"), inativa = coleta({2024, 3, 1}, "C"),
              mesmoDia = coleta({2024, 2, 10}, "A");
    pesar(antiga, 1, 300);
    pesar(nova, 1, 420);
    pesar(inativa, 1, 999);
    pesar(antiga, 3, 280);
    pesar(mesmoDia, 3, 310);
    // Animal 4 has no record, and animal 1 appears twice, once with a later slaughter date.
    std::vector<Animal> animais = {abatido(1), abatido(2), abatido(3), abatido(4), abatido(1, {2024, 3, 16})};
    std::vector<std::pair<int, int>> progresso;
    ASSERT_TRUE(completar(c, animais, [&](int feitos, int total) { progresso.push_back({feitos, total}); }));
    auto campos = [](const Animal& a) {
        return QStringList({a.raca, a.racaDescricao, a.sexo, a.nascimento, a.idade, a.era, a.peso});
    };
    EXPECT_EQ(campos(animais[0]), QStringList({"NE", "Nelore", "Macho", "15/09/2021", "30", "25 a 36 Meses", "420"}));
    // Animal 2's unknown breed "ZZ" leaves every field empty, the same as animal 4, which has no
    // record.
    EXPECT_EQ(campos(animais[1]), QStringList({"", "", "", "", "", "", ""}));
    // A null birth date leaves nascimento, idade and era empty, while breed, sex and weight still
    // fill in.
    EXPECT_EQ(campos(animais[2]), QStringList({"AN", "Aberdeen Angus", QString::fromUtf8("Fêmea"), "", "", "", "310"}));
    EXPECT_EQ(campos(animais[3]), QStringList({"", "", "", "", "", "", ""}));
    EXPECT_EQ(animais[4].peso, "420");
    // Progress is reported once, as (4, 4), although five entries are passed and one number
    // repeats.
    EXPECT_EQ(progresso, (std::vector<std::pair<int, int>>{{4, 4}}));
}

// A sex an older database stored with blanks around it is listed as its word and counted as the sex it names.
TEST_F(AbatidosBanco, ASexStoredWithBlanksAroundItIsListedAndCountedAsItsWord)
{
    // Blanks before, after and on both sides; all must read as the bare word.
    const char* const sexos[] = {"Macho", " Macho", "Fêmea ", "  Fêmea "};
    std::vector<Animal> animais;
    for (int i = 1; i <= 4; ++i) {
        animal(i, "NE", QString::fromUtf8(sexos[i - 1]), QDate(2021, 9, 15));
        animais.push_back(abatido(i));
    }
    ASSERT_TRUE(completar(c, animais, {}));
    QStringList listados;
    for (const Animal& a : animais)
        listados << a.sexo;
    EXPECT_EQ(listados, (QStringList{"Macho", "Macho", QStringLiteral("Fêmea"), QStringLiteral("Fêmea")}));

    Dataset f, a, l;
    const TabelasAbatidos::Tabelas t{&f, &a, &l};
    TabelasAbatidos::definir(t);
    // Reading one line creates a slaughterhouse. The completed animals then replace the read ones
    // and are pointed at that slaughterhouse, so the tables count them there.
    Leitura leitura = lerLinhas({linhaAnimal("ALFA", "1", "CUIABA/MT", "15/03/2024", numeroSerie(1))});
    leitura.animais = animais;
    for (Animal& x : leitura.animais)
        x.idFrigorifico = leitura.frigorificos.front().id;
    TabelasAbatidos::preencher(t, leitura);
    TabelasAbatidos::contarSexos(t);
    EXPECT_EQ(f.value("Machos").toInt(), 2);
    EXPECT_EQ(f.value("Femeas").toInt(), 2);
}

TEST_F(AbatidosBanco, AnimalWithoutCollectionWeighsNothing)
{
    animal(1, "NE", "Macho", QDate(2023, 1, 1));
    std::vector<Animal> animais = {abatido(1)};
    ASSERT_TRUE(completar(c, animais));
    // With no collection the weight is "0", not empty.
    EXPECT_EQ(animais[0].peso, "0");
}

TEST_F(AbatidosBanco, MarkingAsSlaughteredTouchesOnlyWhatIsNotYetAndRunsInOneTransaction)
{
    animal(1, "NE", "Macho", QDate(2023, 1, 1));
    animal(2, "NE", "Macho", QDate(2023, 1, 1), 2);
    animal(3, "NE", "Macho", QDate(2023, 1, 1), 3);
    // Animal 1 is alive, 2 is already status 2, 3 has status 3, 4 has no record, and 1 repeats.
    // Only 1 and 3 are counted, once each, and afterwards 1, 2 and 3 all have status 2.
    const QList<qint64> lista = {numeroSerie(1), numeroSerie(2), numeroSerie(3), numeroSerie(4), numeroSerie(1)};
    EXPECT_EQ(contarParaAbater(c, lista), 2);
    EXPECT_EQ(marcarAbatidos(c, lista), 2);
    EXPECT_EQ(c.scalar("select count(*) from ANIMAIS where STATUS = 2").toInt(), 3);
    EXPECT_EQ(contarParaAbater(c, lista), 0);
    EXPECT_EQ(marcarAbatidos(c, lista), 0);

    // A failure on one animal leaves every animal as it was.
    animal(5, "NE", "Macho", QDate(2023, 1, 1));
    animal(6, "NE", "Macho", QDate(2023, 1, 1));
    // The trigger refuses any update of animal 6. marcarAbatidos throws, and the status 2 count
    // stays at 3, so animal 5 was not changed either.
    c.execute("create exception E_TESTE 'recusado'");
    c.execute(QString("create trigger T_TESTE for ANIMAIS before update as begin "
                      "if (new.NRO_SISBOV = %1) then exception E_TESTE; end")
                  .arg(numeroSerie(6)));
    EXPECT_THROW(marcarAbatidos(c, {numeroSerie(5), numeroSerie(6)}), DbError);
    EXPECT_EQ(c.scalar("select count(*) from ANIMAIS where STATUS = 2").toInt(), 3);
}

TEST_F(AbatidosBanco, BigExtractsGoInBatches)
{
    QList<qint64> lista;
    {
        // The 1600 rows go in under one transaction; the marking must still find and mark all
        // 1600.
        Transaction t(c);
        for (int i = 1; i <= 1600; ++i) {
            animal(i, "NE", "Macho", QDate(2023, 1, 1));
            lista << numeroSerie(i);
        }
        t.commit();
    }
    EXPECT_EQ(contarParaAbater(c, lista), 1600);
    EXPECT_EQ(marcarAbatidos(c, lista), 1600);
}

// ---- the tables ----------------------------------------------------------------------------------------------

TEST(TabelasAbatidos, SexesAreCountedPerSlaughterhouseAndAnimalsPerDateAndSex)
{
    // f holds the slaughterhouses, a the animals of the current slaughterhouse, and l the totals
    // by date and sex.
    Dataset f, a, l;
    const TabelasAbatidos::Tabelas t{&f, &a, &l};
    TabelasAbatidos::definir(t);
    Leitura leitura = lerLinhas({linhaAnimal("BETA", "2", "RIO VERDE/GO", "02/03/2024", numeroSerie(1)),
                                 linhaAnimal("ALFA", "1", "CUIABA/MT", "01/03/2024", numeroSerie(2)),
                                 linhaAnimal("ALFA", "1", "CUIABA/MT", "02/03/2024", numeroSerie(3)),
                                 linhaAnimal("ALFA", "1", "CUIABA/MT", "01/03/2024", numeroSerie(4)),
                                 linhaAnimal("ALFA", "1", "CUIABA/MT", "01/03/2024", numeroSerie(5))});
    // The last animal has no sex.
    const char* sexos[] = {"Macho", "Fêmea", "Macho", "Macho", ""};
    for (size_t i = 0; i < leitura.animais.size(); ++i)
        leitura.animais[i].sexo = QString::fromUtf8(sexos[i]);
    TabelasAbatidos::preencher(t, leitura);
    TabelasAbatidos::contarSexos(t);
    TabelasAbatidos::resumirAbates(t);

    auto linhas = [](const Dataset& d, const QStringList& campos) {
        QStringList out;
        for (int r = 0; r < d.recordCount(); ++r) {
            QStringList v;
            for (const QString& c : campos)
                v << d.displayTextAt(r, d.fieldByName(c).index());
            out << v.join(" ");
        }
        return out;
    };
    // Ordered by name; the animal without a sex is in neither count.
    EXPECT_EQ(linhas(f, {"Frigorifico", "Codigo", "Machos", "Femeas", "Total"}),
              QStringList({"ALFA 1 2 1 3", "BETA 2 1 0 1"}));
    // The summary spans slaughterhouses: on 02/03/2024 BETA's animal 1 and ALFA's animal 3 make
    // "Macho 2". The animal without a sex has its own row with an empty sex.
    EXPECT_EQ(linhas(l, {"Data", "Sexo", "Total"}),
              QStringList({"01/03/2024  1", QString::fromUtf8("01/03/2024 Fêmea 1"), "01/03/2024 Macho 1",
                           "02/03/2024 Macho 2"}));
    // The animals follow the current slaughterhouse, by date and number (the lines gave them in another order).
    auto numeros = [](const Dataset& d) {
        QList<qint64> out;
        for (int r = 0; r < d.recordCount(); ++r)
            out << d.valueAt(r, d.fieldByName("NRO_SISBOV").index()).toLongLong();
        return out;
    };
    // ALFA's animals sorted by date and then number: 2, 4 and 5 on 01/03, then 3 on 02/03.
    const QList<qint64> ordemAlfa{numeroSerie(2), numeroSerie(4), numeroSerie(5), numeroSerie(3)};
    EXPECT_EQ(f.value("Frigorifico").toString(), "ALFA");
    EXPECT_EQ(numeros(a), ordemAlfa);
    EXPECT_EQ(a.value("NRO_SISBOV").toLongLong(), numeroSerie(2));
    // Moving f to BETA makes a show only BETA's single animal.
    f.next();
    EXPECT_EQ(linhas(a, {"NRO_SISBOV"}).size(), 1);

    // One sheet per slaughterhouse with its own animals, the slaughterhouse's columns first.
    const auto abas = TabelasAbatidos::planilhas(t);
    ASSERT_EQ(abas.size(), 2u);
    // The sheet name is the slaughterhouse's code, a dash and its name.
    EXPECT_EQ(abas[0].nome, "1-ALFA");
    EXPECT_EQ(abas[0].fonte->rowCount(), 4);
    QStringList titulos;
    for (int c = 0; c < abas[0].fonte->columnCount(); ++c)
        titulos << abas[0].fonte->columnTitle(c);
    EXPECT_EQ(titulos, QStringList({"Frigorifico", "Codigo", "Cidade", "UF", "Data", QString::fromUtf8("Nº Sisbov"),
                                    QString::fromUtf8("Raça"), QString::fromUtf8("Raça Descrição"), "Sexo", "Nascimento",
                                    "Idade", "ERA", "Peso"}));
    EXPECT_EQ(abas[0].fonte->cell(0, 0).toString(), "ALFA");
    EXPECT_EQ(abas[0].fonte->cell(0, 4).toString(), "01/03/2024");
    EXPECT_EQ(abas[0].fonte->cell(0, 5).toString(), QString::number(numeroSerie(2)));
    for (int r = 0; r < ordemAlfa.size(); ++r)
        EXPECT_EQ(abas[0].fonte->cell(r, 5).toString(), QString::number(ordemAlfa[r])) << "row " << r << " of the sheet";
    EXPECT_EQ(abas[1].fonte->rowCount(), 1);
    // Back on the grid, the slaughterhouse's animals in their order again.
    f.first();
    EXPECT_EQ(numeros(a), ordemAlfa);
}
