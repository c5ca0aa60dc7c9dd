// The weight-gain reports on a small herd whose figures are worked out by hand: first weighings, animals not
// weighed now, a cancelled collection, another farm's weighing on the same date, a later collection.
#include "Controles.h"
#include "RelatorioFixture.h"
#include "data/Dataset.h"
#include "reports/Tfrm_RelatorioResumoGanhoPeso.h"
#include "registers/EscolhaTeste.h"
#include "reports/GanhoPeso.h"
#include "widgets/DBGrid.h"

namespace {

// Builds one herd for every test: seven animals A to G, six collections and the readings between
// them. Each report's rows and totals can then be checked against the figures traced by hand
// below.
class GanhoPesoRelatorio : public RelatorioFixture {
protected:
    // Collections of farm 10 and producer 1 unless said otherwise; the one printed is 3, of 11/03/2021.
    void SetUp() override
    {
        RelatorioFixture::SetUp();
        // Each tuple is collection id, date, farm and producer. Collection 4 falls between 2 and 3
        // and is cancelled below. Collection 5 has collection 3's date but belongs to farm 11 of
        // producer 2. Collection 6 comes after the printed one.
        const QList<std::tuple<int, QDate, int, int>> coletas = {{1, QDate(2021, 1, 10), 10, 1},
                                                                 {2, QDate(2021, 2, 9), 10, 1},
                                                                 {3, QDate(2021, 3, 11), 10, 1},
                                                                 {4, QDate(2021, 2, 20), 10, 1},
                                                                 {5, QDate(2021, 3, 11), 11, 2},
                                                                 {6, QDate(2021, 4, 1), 10, 1}};
        for (const auto& [id, data, propriedade, proprietario] : coletas) {
            coleta(id, propriedade, proprietario, data);
            // Sets data_hora to 08:00 on the collection's own date, so it agrees with the date
            // passed to coleta().
            c.execute("update coleta set data_hora = :d where id_coleta = :i",
                      {{"d", QDateTime(data, QTime(8, 0))}, {"i", id}});
        }
        // Cancelling collection 4 is what hides D's 500 kg weighing: the reports below show D
        // either with no earlier weight or with 320 as its only weight.
        c.execute("update coleta set status = 'C' where id_coleta = 4");
        // E is the only female and F the only animal with status 3. G gets no reading at all, so
        // it appears only in the living animals' head count.
        for (char a = 'A'; a <= 'G'; ++a)
            animal(n(a), a == 'E' ? "Fêmea" : "Macho", QDate(2019, 5, 1), a == 'F' ? 3 : 1);
        const QList<std::tuple<char, int, int>> pesagens = {
            {'A', 1, 280}, {'A', 2, 300}, {'A', 3, 330}, {'A', 6, 400},   // weighed three times up to 3, once after
            {'B', 3, 250},                                                // first weighing in 3
            {'C', 1, 200}, {'C', 3, 0},                                   // read in 3, not weighed
            {'D', 4, 500}, {'D', 3, 320},                                 // the earlier one is cancelled
            {'E', 5, 310}, {'E', 3, 315},                                 // another farm, the same date
            {'F', 1, 260}, {'F', 3, 270},                                 // dead since
        };
        // A weight of 0 is stored as a reading without a weighing: C counts as collected in
        // collection 3 but not as weighed.
        for (const auto& [a, coleta, peso] : pesagens)
            c.execute("insert into coleta_animais (id_coleta, nro_sisbov, peso) values (:c, :n, :p)",
                      {{"c", coleta}, {"n", n(a)}, {"p", peso}});
    }
    // Maps a letter to a SISBOV number, one thousand apart per letter. For example, 'A' gives
    // 105000000001005 and 'G' gives 105000000007005; linhas() inverts it.
    static qlonglong n(char a) { return 105000000000000LL + 1000 * (a - 'A' + 1) + 5; }

    // The printed rows as "number: earlier weight date collection -> weight gain days per-day".
    QStringList linhas() const
    {
        QStringList out;
        // QrySegunda holds the report's detail rows after a report has been generated.
        const Dataset* q = r.QrySegunda;
        auto v = [&](int row, const char* campo) {
            const QVariant x = q->valueAt(row, q->fieldByName(campo).index());
            // Doubles get two decimals and a point, because QString::number ignores the locale.
            // Other values go through valueText.
            return x.typeId() == QMetaType::Double ? QString::number(x.toDouble(), 'f', 2) : valueText(x);
        };
        // The living-animals query has first/last columns instead of earlier/current ones. Whether
        // PESO_PRIMEIRO exists decides which names are read.
        const bool vivos = q->findField("PESO_PRIMEIRO");
        for (int row = 0; row < q->recordCount(); ++row) {
            const qlonglong numero = q->valueAt(row, q->fieldByName("NRO_SISBOV").index()).toLongLong();
            // Inverts n(): (105000000001005 - 105000000000005) / 1000 - 1 = 0, which gives 'A'.
            const char letra = char('A' + (numero - 105000000000005LL) / 1000 - 1);
            // Empty values keep their separators, so a row without a gain ends in blank fields, as
            // in "B: 0   -> 250   ".
            out << QStringLiteral("%1: %2 %3 %4 -> %5 %6 %7 %8")
                       .arg(QChar(letra))
                       .arg(v(row, vivos ? "PESO_PRIMEIRO" : "PESO_COLETAANTERIOR"),
                            v(row, vivos ? "DATA_PRIMEIRO" : "DATA_COLETAANTERIOR"),
                            v(row, vivos ? "ID_COLETA_PRIMEIRO" : "ID_COLETAANTERIOR"),
                            v(row, vivos ? "PESO_ULTIMO" : "PESO"), v(row, "GANHOKG"), v(row, "DIAS"),
                            v(row, "GANHOKG_DIARIO"));
        }
        return out;
    }
};

} // namespace

TEST_F(GanhoPesoRelatorio, AgainstTheFirstWeighingOnlyAnimalsWeighedNowAndBeforeHaveAGain)
{
    r.ColetaGanhoGeral(3);
    ASSERT_EQ(vis.relatorios.size(), 1u);
    EXPECT_EQ(vis.titulos[0], QStringLiteral("Ganho Geral por Coleta"));
    // A gains 330-280=50 kg over the 60 days from 10/01 to 11/03, which is 0.83 a day. F, though
    // dead, gains 10 kg over the same 60 days, 0.17 a day. E's earlier weight comes from farm 11's
    // collection 5 on the same date: 0 days, 0.00 a day. B and D have no earlier weighing, and C
    // was not weighed now, so none of the three has a gain.
    EXPECT_EQ(linhas(), (QStringList{"A: 280 10/01/2021 1 -> 330 50 60 0.83",
                                     "B: 0   -> 250   ",
                                     "C: 200 10/01/2021 1 -> 0   ",
                                     "D: 0   -> 320   ",
                                     "E: 310 11/03/2021 5 -> 315 5 0 0.00",
                                     "F: 260 10/01/2021 1 -> 270 10 60 0.17"}))
        << linhas().join("\n").toStdString();
    const QStringList t = vis.texto();
    EXPECT_TRUE(t.contains(QStringLiteral("Ganho Geral de Pesagem da Coleta Nº 3"))) << t.join("\n").toStdString();
    EXPECT_TRUE(temLinha(t, QStringLiteral("Data da Coleta: 11/03/2021")));
    // 6 collected, but 5 weighed because of C's 0. Both weight totals add only the rows with a
    // gain, A, E and F: 280+310+260=850 earlier and 330+315+270=915 now, so the gain is
    // 915-850=65.
    EXPECT_TRUE(temLinha(t, QStringLiteral("Quantidade de Animais Coletados: 6 Total Pesagens Anteriores: 850,00")));
    EXPECT_TRUE(temLinha(t, QStringLiteral("Quantidade de Animais Pesados: 5 Total Pesagem da Coleta: 915,00")));
    EXPECT_TRUE(temLinha(t, QStringLiteral("Ganho Total: 65,00")));
    // The printed text uses a comma for decimals, unlike linhas().
    EXPECT_TRUE(t.contains(QStringLiteral("%1 280,00 10/01/2021 1 330,00 50,00 60 0,83").arg(n('A'))));
    EXPECT_TRUE(t.contains(QStringLiteral("%1 0,00 250,00").arg(n('B')))) << "a first weighing has no gain";
}

TEST_F(GanhoPesoRelatorio, AgainstTheLastWeighingBeforeTheCollection)
{
    r.ColetaUltimasPesagens(3);
    ASSERT_EQ(vis.relatorios.size(), 1u);
    EXPECT_EQ(vis.titulos[0], QStringLiteral("Ganho Geral pelas ultimas coletas"));
    const QStringList l = linhas();
    ASSERT_EQ(l.size(), 6);
    // Taking the latest weighing before the collection gives A 300 kg from collection 2. That is
    // 30 kg over the 30 days from 09/02 to 11/03, 1.00 a day.
    EXPECT_EQ(l[0], "A: 300 09/02/2021 2 -> 330 30 30 1.00");
    // C has only one earlier weighing, so the first and the latest coincide. E still takes
    // collection 5 of the same date.
    EXPECT_EQ(l[2], "C: 200 10/01/2021 1 -> 0   ");
    EXPECT_EQ(l[4], "E: 310 11/03/2021 5 -> 315 5 0 0.00");
    const QStringList t = vis.texto();
    // 300+310+260=870, and the gain 45 is 30+5+10. D's 500 kg from cancelled collection 4 is left
    // out here too.
    EXPECT_TRUE(temLinha(t, QStringLiteral("Total Pesagens Anteriores: 870,00")));
    EXPECT_TRUE(temLinha(t, QStringLiteral("Ganho Total: 45,00")));
}

TEST_F(GanhoPesoRelatorio, LivingAnimalsFromTheirFirstToTheirLastWeighing)
{
    r.GanhoVivos(10, 1);   // G lives and was never weighed: counted, not listed
    ASSERT_EQ(vis.relatorios.size(), 1u);
    EXPECT_EQ(vis.titulos[0], QStringLiteral("Ganho dos animais Vivos"));
    // QTD counts the living animals A to E and G, with dead F excluded. QTD_PESADOS leaves out G,
    // which was never weighed.
    EXPECT_EQ(r.QryPrincipal->value("QTD").toInt(), 6);
    EXPECT_EQ(r.QryPrincipal->value("QTD_PESADOS").toInt(), 5);
    // Two weighings on 11/03/2021 (E): the collection of lower number counts as the first.
    EXPECT_EQ(linhas(), (QStringList{"A: 280 10/01/2021 1 -> 400 120 81 1.48",
                                     "B: 250 11/03/2021 3 -> 250   ",
                                     "C: 200 10/01/2021 1 -> 200   ",
                                     "D: 320 11/03/2021 3 -> 320   ",
                                     "E: 315 11/03/2021 3 -> 310 -5 0 0.00"}))
        << linhas().join("\n").toStdString();
    const QStringList t = vis.texto();
    EXPECT_TRUE(t.contains(QStringLiteral("Ganho Geral de Animais Vivos")));
    // A goes from 280 in collection 1 to 400 in collection 6, 120 kg over the 81 days from 10/01
    // to 01/04, 1.48 a day. E goes from 315 to 310, a change of -5. The totals add only these two:
    // 280+315=595, 400+310=710, and 120-5=115. C keeps 200 because its 0 is not a weighing.
    EXPECT_TRUE(temLinha(t, QStringLiteral("Total Pesagens Anteriores: 595,00")));
    EXPECT_TRUE(temLinha(t, QStringLiteral("Total Pesagem da Coleta: 710,00")));
    EXPECT_TRUE(temLinha(t, QStringLiteral("Ganho Total: 115,00")));
    // A report spanning many collections has no single collection date to print.
    EXPECT_FALSE(temLinha(t, QStringLiteral("Data da Coleta")));
}

TEST_F(GanhoPesoRelatorio, NothingIsPrintedForACancelledMissingOrEmptyCollectionOrAnUnweighedFarm)
{
    // Collection 7 exists for farm 10 but has no readings, and collection 99 does not exist at
    // all.
    coleta(7, 10, 1);
    r.ColetaGanhoGeral(4);      // cancelled
    r.ColetaUltimasPesagens(99);
    r.ColetaGanhoGeral(7);      // no reading
    r.GanhoVivos(11, 1);        // no animal
    EXPECT_TRUE(vis.relatorios.empty());
    // None of these cases raises a message either.
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(GanhoPesoRelatorio, TheCollectionListHoldsTheFarmsActiveCollectionsNewestFirst)
{
    Dataset q;
    q.setConnection(&c);
    q.setSql(GanhoPeso::sqlColetas());
    q.setParam("COD_PROPRIEDADE", 10);
    q.setParam("COD_PROPRIETARIO", 1);
    q.open();
    QStringList l;
    for (q.first(); !q.eof(); q.next())
        l << QStringLiteral("%1 %2 %3/%4 %5")
                 .arg(q.value("ID_COLETA").toInt())
                 .arg(valueText(q.value("DATA")))
                 .arg(q.value("QTD_PESADOS").toInt())
                 .arg(q.value("QTD").toInt())
                 .arg(q.value("INSCRICAO").toString());
    // Cancelled collection 4 and farm 11's collection 5 are left out. Counts read
    // weighed/collected: collection 3 shows 5/6 because of C's 0, and collection 1 shows 3/3 for
    // A, C and F.
    EXPECT_EQ(l, (QStringList{"6 01/04/2021 1/1 28.10.1", "3 11/03/2021 5/6 28.10.1", "2 09/02/2021 1/1 28.10.1",
                              "1 10/01/2021 3/3 28.10.1"}));
}

// The screen as a user drives it: the chooser, then each group's "Procurar" and "Imprimir" on a collection
// clicked in its list; moving in a list closes its animals, so "Imprimir" then prints nothing.
TEST_F(GanhoPesoRelatorio, TheScreenSearchesAndPrintsEachGroupThroughItsButtons)
{
    Tfrm_RelatorioResumoGanhoPeso f;
    f.show();
    QWidget* dados = controle(&f, "pnlDados");
    ASSERT_NE(dados, nullptr);
    // The data panel stays disabled until a producer and farm are chosen.
    EXPECT_FALSE(dados->isEnabled());
    // Queues a handler, built for farm 10 and producer 1, for the dialog that the box's button
    // opens.
    vis.formulario(escolherProdutorPropriedade(10, 1));
    clicarBotaoDaCaixa(controle<QLineEdit>(&f, "edtProprietario"));
    ASSERT_TRUE(dados->isEnabled());
    EXPECT_EQ(controle<QLineEdit>(&f, "edtInscricao")->text(), "28.10.1");
    EXPECT_EQ(controle<QLineEdit>(&f, "edtNirf")->text(), "12345678");

    auto linhasDe = [&](const char* grade) { return controle<DBGrid>(&f, grade)->model()->rowCount(); };
    auto celula = [&](const char* grade, int linha, int coluna) {
        return controle<DBGrid>(&f, grade)->model()->index(linha, coluna).data().toString();
    };
    // Both collection groups go through the same steps. They differ only in widgets, title, A's
    // earlier weight (280 as the first weighing, 300 as the latest) and the total gain.
    const struct {
        const char* coletas;
        const char* animais;
        const char* procurar;
        const char* imprimir;
        const char* titulo;
        const char* anteriorDeA;   // the earlier weight shown for animal A
        const char* ganhoTotal;
    } grupos[] = {
        {"GridColetaGanhoGeral", "GridColetaGanhoGeralAnimais", "btnProcurarColetaEspecifica",
         "btnImprimirColetaGanhoGeral", "Ganho Geral por Coleta", "280", "Ganho Total: 65,00"},
        {"GridColetaUltimasPesagens", "GridColetaUltimasPesagensAnimais", "btnProcurarUltimasPesagens",
         "btnImprimirColetaUltimasPesagens", "Ganho Geral pelas ultimas coletas", "300", "Ganho Total: 45,00"},
    };
    for (const auto& g : grupos) {
        SCOPED_TRACE(g.titulo);
        // The list is newest first, so row 1 is collection 3.
        ASSERT_EQ(linhasDe(g.coletas), 4);   // collections 6, 3, 2 and 1
        clicarLinha(controle<DBGrid>(&f, g.coletas), 1);
        EXPECT_EQ(celula(g.coletas, 1, 0), "3");
        clicar(controle(&f, g.procurar));
        ASSERT_EQ(linhasDe(g.animais), 6);
        EXPECT_EQ(celula(g.animais, 0, 0), QString::number(n('A')));
        // Column 1 holds the current weight and column 2 the earlier one.
        EXPECT_EQ(celula(g.animais, 0, 1), "330");
        EXPECT_EQ(celula(g.animais, 0, 2), g.anteriorDeA);
        const size_t antes = vis.relatorios.size();
        clicar(controle(&f, g.imprimir));
        ASSERT_EQ(vis.relatorios.size(), antes + 1);
        EXPECT_EQ(vis.titulos.back(), QString::fromUtf8(g.titulo));
        const QStringList t = vis.texto();
        EXPECT_TRUE(t.contains(QStringLiteral("Ganho Geral de Pesagem da Coleta Nº 3"))) << t.join("\n").toStdString();
        EXPECT_TRUE(temLinha(t, QString::fromUtf8(g.ganhoTotal)));

        // Row 2 is collection 2. Moving to it empties the animals' grid.
        clicarLinha(controle<DBGrid>(&f, g.coletas), 2);
        EXPECT_EQ(linhasDe(g.animais), 0) << "another collection closes the animals";
        clicar(controle(&f, g.imprimir));
        EXPECT_EQ(vis.relatorios.size(), antes + 1) << "nothing to print until Procurar again";
    }

    clicar(controle(&f, "btnProcurarGeral"));
    // Living animals A to E. G, never weighed, is not a row.
    ASSERT_EQ(linhasDe("GridGanhoVivos"), 5);
    EXPECT_EQ(celula("GridGanhoVivos", 0, 1), "400");
    EXPECT_EQ(celula("GridGanhoVivos", 0, 2), "280");
    clicar(controle(&f, "btnGanhoVivos"));
    // One report for each collection group, plus the living animals' report.
    ASSERT_EQ(vis.relatorios.size(), 3u);
    EXPECT_EQ(vis.titulos.back(), QStringLiteral("Ganho dos animais Vivos"));
    EXPECT_TRUE(temLinha(vis.texto(), QStringLiteral("Ganho Total: 115,00")));
    EXPECT_TRUE(prompts.shown().empty());
}
