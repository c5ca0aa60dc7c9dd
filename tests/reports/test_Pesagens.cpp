// The weighings of one collection: the synthetic and analytic weighing reports, and the summaries by weight
// class and by month of age written as spreadsheets.
#include "PlanilhaTeste.h"
#include "RelatorioFixture.h"
#include "data/Dataset.h"
#include <QTemporaryDir>

namespace {

class Pesagens : public RelatorioFixture {
protected:
    // Indices step by 100 from a 15-digit base, so numero(1) is 105000000000107 and numero(2) is
    // 105000000000207.
    qlonglong numero(int i) const { return 105000000000000LL + 100 * i + 7; }

    // A reading of an animal in a collection: weight in kg (0: not weighed) and age in months. The animal is
    // registered (a male of farm 10) when the test did not register it.
    void leitura(int coleta, qlonglong n, int peso, const QVariant& idade = 20)
    {
        // The animal is registered only when absent, so a test that registered it first with
        // another sex keeps that sex and no duplicate insert happens.
        if (c.scalar("select count(*) from animais where nro_sisbov = :n", {{"n", n}}).toInt() == 0)
            animal(n, "Macho");
        c.execute("insert into coleta_animais (id_coleta, nro_sisbov, peso, idade) values (:c, :n, :p, :i)",
                  {{"c", coleta}, {"n", n}, {"p", peso}, {"i", idade}});
    }
    // Marks a collection cancelled through its status column only; its readings stay in
    // coleta_animais.
    void cancelar(int coleta) { c.execute("update coleta set status = 'C' where id_coleta = :c", {{"c", coleta}}); }

    // The rows of the analytic history as "number | weight | history | date | days | daily gain | collection".
    QStringList historico() const
    {
        QStringList r;
        // The local list is named r, so the fixture's report module has to be reached as this->r.
        Dataset* m = this->r.MemTablePesos;
        for (int i = 0; i < m->recordCount(); ++i) {
            QStringList c;
            for (int f = 0; f < m->fields().size(); ++f) {
                const QVariant v = m->valueAt(i, f);
                // Doubles print with two decimals, so a gain of 20 kg over 30 days reads 0.67;
                // every other value goes through valueText.
                c << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2) : valueText(v));
            }
            r << c.join(" | ");
        }
        return r;
    }
};

} // namespace

// Three readings, one unweighed. QTD counts all 3, QTD_PESADOS only the 2 weighed. 201 kg over 30
// comes out as 6, and printed as 6,00, so the fraction is dropped. The mean of 100 and 101 is 100,
// and the 100 kg animal counts above it, so a weight equal to the mean counts as above.
TEST_F(Pesagens, SyntheticReportTotalsTheWeighedAnimalsAndListsEveryReading)
{
    coleta(12, 10, 1, QDate(2024, 5, 20));
    leitura(12, numero(1), 100);
    leitura(12, numero(2), 101);
    leitura(12, numero(3), 0);
    r.AmostraPesagemSintetica(12);
    ASSERT_EQ(vis.relatorios.size(), 1u);
    EXPECT_EQ(vis.titulos[0], QStringLiteral("Pesagem Sintética da Coleta Nº 12"));
    const QMap<QString, int> esperado = {{"QTD", 3},
                                         {"QTD_PESADOS", 2},
                                         {"PESOKG_ACUMULADO", 201},
                                         {"PESOKG_ACUMULADO30", 6},
                                         {"PESOKG_MEDIA", 100},
                                         {"PESOKG_QTDABAIXOMEDIA", 0},
                                         {"PESOKG_QTDACIMAMEDIA", 2},
                                         {"PESOKG_MAISLEVE", 100},
                                         {"PESOKG_MAISPESADO", 101}};
    for (auto it = esperado.begin(); it != esperado.end(); ++it)
        EXPECT_EQ(r.QryPrincipal->value(it.key()).toInt(), it.value()) << it.key().toStdString();

    const QStringList t = vis.texto();
    EXPECT_TRUE(t.contains(QStringLiteral("Relatório Sintético de Pesagem da Coleta Nº 12"))) << t.join("\n").toStdString();
    EXPECT_TRUE(temLinha(t, QStringLiteral("Produtor: ANA MARIA CPF: 111.444.777-35")));
    EXPECT_TRUE(temLinha(t, QStringLiteral("Data da Coleta: 20/05/2024")));
    EXPECT_TRUE(temLinha(t, QStringLiteral("Pesagem Total em KG: 201,00 Maior Peso em KG: 101,00")));
    EXPECT_TRUE(temLinha(t, QStringLiteral("Pesagem Total em @ 30 KG: 6,00 Menor Peso em KG: 100,00")));
    EXPECT_TRUE(temLinha(t, QStringLiteral("Média da Pesagem em KG: 100,00")));
    // With three animals the line holds three of its four number and weight pairs; the unweighed
    // one prints 0,00.
    EXPECT_TRUE(t.contains(QStringLiteral("%1 100,00 %2 101,00 %3 0,00").arg(numero(1)).arg(numero(2)).arg(numero(3))))
        << "four pairs to a line, an unweighed animal at 0,00";
}

TEST_F(Pesagens, SyntheticReportOfManyAnimalsRepeatsTheColumnTitlesAndKeepsTheSummaryOnTheFirstPage)
{
    coleta(12, 10, 1);
    // One statement for the whole herd: a statement per animal would cost the test seconds.
    c.execute("execute block as declare i int = 0; declare n bigint; begin while (i < 240) do begin "
              "n = 105000000000007 + 100 * i; "
              "insert into animais (nro_sisbov, cod_propriedade, cod_proprietario, sexo, status) "
              "values (:n, 10, 1, 'Macho', 1); "
              "insert into coleta_animais (id_coleta, nro_sisbov, peso) values (12, :n, 200 + :i); "
              "i = i + 1; end end");
    r.AmostraPesagemSintetica(12);
    const QList<QStringList> paginas = vis.paginas();
    // Weights run from 200 to 439 kg over 240 animals, which needs at least two pages; the second
    // must repeat the column titles but not the summary.
    ASSERT_GE(paginas.size(), 2);
    EXPECT_TRUE(temLinha(paginas[1], QStringLiteral("Nº Sisbov Peso Nº Sisbov Peso Nº Sisbov Peso Nº Sisbov Peso")));
    EXPECT_FALSE(temLinha(paginas[1], QStringLiteral("Pesagem Total em KG")));
    // Counting the numbers on the first two pages, and a third if there is one, checks that each
    // of the 240 animals prints exactly once.
    EXPECT_EQ(numerosDe(paginas[0] + paginas[1]).size() + (paginas.size() > 2 ? numerosDe(paginas[2]).size() : 0), 240);
}

// Collection 12 exists without readings, 13 has a reading but a producer without an inscription at
// farm 10, and 99 does not exist. None may open a report or show a prompt.
TEST_F(Pesagens, NothingIsShownForACollectionThatDoesNotExistOrHasNoReading)
{
    coleta(12, 10, 1);
    produtor(3, "SEM INSCRICAO", "222.333.444-05");
    coleta(13, 10, 3);   // a producer without an inscription at the farm
    leitura(13, numero(1), 300);
    for (int id : {12, 13, 99}) {
        r.AmostraPesagemSintetica(id);
        r.AmostraPesagemAnalitica(id);
    }
    EXPECT_TRUE(vis.relatorios.empty());
    EXPECT_TRUE(prompts.shown().empty());
}

// Animal 1: 350 on 30/04 against 330 on 31/03 is +20 over 30 days, or 0.67 a day. 330 against 300
// on 01/03 is +30 over 30 days, or 1.00. Animal 2's two weighings on 31/03 show 1 day, so its 10
// kg gain reads 10.00. Collection 5 comes after the printed one and stays out.
TEST_F(Pesagens, AnalyticReportListsEachAnimalsWeighingsNewestFirstWithTheGainToTheNewerOne)
{
    coleta(1, 10, 1, QDate(2024, 3, 1));
    coleta(2, 10, 1, QDate(2024, 3, 31));
    coleta(3, 11, 2, QDate(2024, 3, 31));    // another farm and producer on the same day
    coleta(4, 10, 1, QDate(2024, 4, 30));    // the one printed
    coleta(5, 10, 1, QDate(2024, 5, 30));    // later: not in the history
    coleta(6, 10, 1, QDate(2024, 4, 1));     // cancelled, still a weighing of the animal
    cancelar(6);
    leitura(1, numero(1), 300);
    leitura(2, numero(1), 330);
    leitura(4, numero(1), 350);
    leitura(5, numero(1), 380);
    leitura(2, numero(2), 410);
    leitura(3, numero(2), 400);              // two weighings on 31/03
    leitura(6, numero(2), 0);                // read, not weighed
    leitura(4, numero(2), 0);                // not weighed now: its history still shows
    leitura(4, numero(3), 250);              // first weighing
    r.AmostraPesagemAnalitica(4);
    ASSERT_EQ(vis.relatorios.size(), 1u);
    EXPECT_EQ(vis.titulos[0], QStringLiteral("Pesagem Analítica da Coleta Nº 4"));
    const QString n1 = QString::number(numero(1)), n2 = QString::number(numero(2)), n3 = QString::number(numero(3));
    // Each animal's number appears only on its newest row. Its older rows leave the number blank,
    // and its newest row leaves history, days and gain blank.
    EXPECT_EQ(historico(), (QStringList{n1 + " | 350 |  | 30/04/2024 |  |  | 4",
                                        " | 330 | +20 | 31/03/2024 | 30 | 0.67 | 2",
                                        " | 300 | +30 | 01/03/2024 | 30 | 1.00 | 1",
                                        n2 + " | 410 |  | 31/03/2024 |  |  | 2",
                                        " | 400 | +10 | 31/03/2024 | 1 | 10.00 | 3",
                                        n3 + " | 250 |  | 30/04/2024 |  |  | 4"}))
        << historico().join("\n").toStdString();

    const QStringList t = vis.texto();
    EXPECT_TRUE(t.contains(QStringLiteral("Relatório Analítico de Pesagem da Coleta Nº 4")));
    EXPECT_TRUE(temLinha(t, QStringLiteral("Nº Sisbov Peso Histórico Data Dias Ganho Diário KG Coleta Observações")));
    EXPECT_TRUE(t.contains(QStringLiteral("330,00 +20 31/03/2024 30 0,67 2"))) << t.join("\n").toStdString();
    // The analytic report carries none of the synthetic report's summary lines.
    EXPECT_FALSE(temLinha(t, QStringLiteral("Maior Peso em KG")));
}

// A collection whose only reading is 0 kg has nothing to weigh, so no report is prepared.
TEST_F(Pesagens, AnalyticReportOfACollectionNeverWeighedShowsNothing)
{
    coleta(4, 10, 1);
    leitura(4, numero(1), 0);
    r.AmostraPesagemAnalitica(4);
    EXPECT_TRUE(vis.relatorios.empty());
}

// The summaries go through the save dialog into an XLSX workbook, which is read back here.
class SumariosColeta : public Pesagens {
protected:
    // The workbooks go to a temporary directory that is removed with the fixture.
    QTemporaryDir dir;
    FileDialogScript arquivos;

    void SetUp() override
    {
        Pesagens::SetUp();
        coleta(12, 10, 1);
        // Each tuple is weight, sex and age in months. The 0 kg animal is unweighed, and the 200
        // kg animal has an empty sex.
        const QList<std::tuple<int, QString, int>> animais = {
            {120, "Macho", 18}, {149, "Macho", 18}, {150, "Fêmea", 25}, {300, "Macho", 18}, {0, "Macho", 30},
            {200, "", 19}};
        for (int i = 0; i < animais.size(); ++i) {
            const auto& [peso, sexo, idade] = animais[i];
            // The animal is registered before leitura so that leitura's existence check finds it
            // and the tuple's sex is kept.
            animal(numero(i), sexo);
            leitura(12, numero(i), peso, idade);
        }
        // Prompts are answered automatically, so the success message of each export does not block
        // the test.
        prompts.autoOk();
    }
    // Hands the path to the next save dialog and returns it so the test can read the workbook
    // back.
    QString salvarEm(const QString& nome)
    {
        const QString caminho = dir.filePath(nome);
        arquivos.choose(caminho);
        return caminho;
    }
};

// Start 120 and width 29 give classes 120 to 149, 150 to 179, and so on in steps of 30, up to the
// class holding 300. The 200 kg animal without a sex leaves 180 to 209 at zero, and the totals add
// 120+149+150+300 = 719 over 4 animals.
TEST_F(SumariosColeta, ByWeightClassTheEmptyClassesStayAndTheTotalsCountOnlyMalesAndFemales)
{
    const QString arquivo = salvarEm("sumario.xlsx");
    r.SumarioColetaPeso(12, nullptr, 120, 29);
    ASSERT_EQ(arquivos.shown().size(), 1u);
    EXPECT_EQ(arquivos.shown()[0].caption, QStringLiteral("Sumário da Coleta 12"));
    // The dialog proposes an .xls name, while the file written is the path the script chose.
    EXPECT_EQ(arquivos.shown()[0].fileName.section(QLatin1Char('/'), -1), QStringLiteral("Sumário da Coleta 12.xls"));
    EXPECT_TRUE(prompts.sawText("Arquivo Exportado com Sucesso!"));
    const QStringList linhas = linhasPlanilha(arquivo);
    EXPECT_EQ(linhas, (QStringList{
                          "Inicio | Fim | TotalAnimais | TotalPeso | TotalMachos | TotalFemeas | PesosMachos | PesosFemeas",
                          "120 | 149 | 2 | 269 | 2 | 0 | 269 | 0",
                          "150 | 179 | 1 | 150 | 0 | 1 | 0 | 150",
                          "180 | 209 | 0 | 0 | 0 | 0 | 0 | 0",
                          "210 | 239 | 0 | 0 | 0 | 0 | 0 | 0",
                          "240 | 269 | 0 | 0 | 0 | 0 | 0 | 0",
                          "270 | 299 | 0 | 0 | 0 | 0 | 0 | 0",
                          "300 | 329 | 1 | 300 | 1 | 0 | 300 | 0",
                          " |  | 4 | 719 | 3 | 1 | 569 | 150"}))
        << linhas.join("\n").toStdString();
}

// The weighed ages run from 18 to 25, giving 8 month rows between the titles and the totals. The
// 30-month animal weighed 0 kg and sets no bound.
TEST_F(SumariosColeta, ByAgeEveryMonthBetweenTheYoungestAndTheOldestWeighedAnimal)
{
    const QString arquivo = salvarEm("idades.xlsx");
    r.SumarioColetaIdade(12, nullptr);
    const QStringList linhas = linhasPlanilha(arquivo);
    ASSERT_EQ(linhas.size(), 10) << linhas.join("\n").toStdString();   // titles, 18 to 25, totals
    EXPECT_EQ(linhas[0], "Idade | TotalAnimais | TotalPeso | TotalMachos | TotalFemeas | PesosMachos | PesosFemeas");
    EXPECT_EQ(linhas[1], "18 | 3 | 569 | 3 | 0 | 569 | 0");
    EXPECT_EQ(linhas[2], "19 | 0 | 0 | 0 | 0 | 0 | 0") << "the animal without a sex is not counted";
    EXPECT_EQ(linhas[8], "25 | 1 | 150 | 0 | 1 | 0 | 150");
    EXPECT_EQ(linhas[9], " | 4 | 719 | 3 | 1 | 569 | 150");
}

// A width of 0 or less is refused with a message before any save dialog is shown.
TEST_F(SumariosColeta, AWidthOfZeroOrLessIsRefusedAndNothingIsWritten)
{
    for (int faixa : {0, -3}) {
        r.SumarioColetaPeso(12, nullptr, 120, faixa);
        EXPECT_TRUE(prompts.sawText("A faixa de pesos deve ser de pelo menos 1 KG"));
    }
    EXPECT_TRUE(arquivos.shown().empty());
}

// Collection 13 has only an unweighed reading, 14 has a producer without an inscription, and 99
// does not exist. Neither summary shows a dialog or a prompt for any of them.
TEST_F(SumariosColeta, NoWeighedAnimalOrNoInscriptionExportsNothing)
{
    coleta(13, 10, 1);
    leitura(13, numero(1), 0);
    produtor(3, "SEM INSCRICAO", "222.333.444-05");
    coleta(14, 10, 3);   // no inscription of producer 3
    leitura(14, numero(1), 200);
    for (int id : {13, 14, 99}) {
        r.SumarioColetaPeso(id, nullptr, 120, 29);
        r.SumarioColetaIdade(id, nullptr);
    }
    EXPECT_TRUE(arquivos.shown().empty());
    EXPECT_TRUE(prompts.shown().empty());
}

// With a start of 500 above the heaviest 300 kg, no class row is written. mid(1) drops the title
// row, leaving only the zero totals.
TEST_F(SumariosColeta, AStartAboveTheHeaviestAnimalExportsTheTotalsRowOfZerosOnly)
{
    const QString arquivo = salvarEm("vazio.xlsx");
    r.SumarioColetaPeso(12, nullptr, 500, 29);
    EXPECT_EQ(linhasPlanilha(arquivo).mid(1), QStringList{" |  | 0 | 0 | 0 | 0 | 0 | 0"});
}
