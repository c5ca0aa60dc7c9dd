// The farm inventories and the collection listings: head counts by sex and age band, the living animals and
// Hilton quota lists, and the collection check sheet.
#include "RelatorioFixture.h"
#include "registers/choosers/Tfrm_ConsultaERASxProdutor.h"
#include "shell/Tfrm_Principal.h"
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Shared fixture for the listing tests. Animals are numbered by index through numero() and counts
// are read from the preview's query.
class Listagens : public RelatorioFixture {
protected:
    // For example, numero(1)=105000000000103 and numero(10)=105000000001003. A test may also pass
    // 0.
    qlonglong numero(int i) const { return 105000000000000LL + 100 * i + 3; }

    // The header's value of a count, as the preview's query holds it.
    int contagem(const QString& campo) const { return r.QryPrincipal->value(campo).toInt(); }
};

} // namespace

TEST_F(Listagens, InventoryCountsLivingAnimalsBySexAndAgeBandAtTheReportDate)
{
    // Today is 15/06/2024; ages are the database's month differences.
    animal(numero(1), "Macho", QDate(2024, 4, 1));    // 2 months
    animal(numero(2), "Macho", QDate(2023, 6, 20));   // 12
    animal(numero(3), "Fêmea", QDate(2022, 6, 15));   // 24
    animal(numero(4), "Fêmea", QDate(2021, 6, 1));    // 36
    animal(numero(5), "Macho", QDate(2021, 5, 1));    // 37
    animal(numero(6), "Fêmea", QDate(2024, 8, 1));    // born after the report date: no band
    animal(numero(7), "Macho", QDate());              // no birth date: no band
    animal(numero(8), "", QDate(2023, 1, 1));         // no sex: the total only
    animal(numero(9), "Macho", QDate(2023, 1, 1), 3); // dead
    animal(numero(10), "Macho", QDate(2023, 1, 1), 1, "NE", 10, 2);   // another producer
    r.InventarioAnimais(10, 1);
    ASSERT_EQ(vis.relatorios.size(), 1u);
    EXPECT_EQ(vis.titulos[0], QStringLiteral("Inventário de Animais"));
    // QTD 8 covers animals 1 to 8 (9 is dead, 10 belongs to producer 2). The males are 1, 2, 5 and
    // 7; the females are 3, 4 and 6; animal 8 has no sex and is only in the total. Each band
    // includes its upper edge: 12 months falls in 05A12, 24 in 13A24, 36 in 25A36, and only 37 in
    // 36A99. Animals 6 and 7 fall in no band.
    const QMap<QString, int> esperado = {
        {"QTD", 8},
        {"QTD_MACHOS", 4},
        {"QTD_FEMEAS", 3},
        {"QTD_MACHOS_00A04", 1},
        {"QTD_MACHOS_05A12", 1},
        {"QTD_MACHOS_13A24", 0},
        {"QTD_MACHOS_25A36", 0},
        {"QTD_MACHOS_36A99", 1},
        {"QTD_FEMEAS_00A04", 0},
        {"QTD_FEMEAS_05A12", 0},
        {"QTD_FEMEAS_13A24", 1},
        {"QTD_FEMEAS_25A36", 1},
        {"QTD_FEMEAS_36A99", 0},
    };
    for (auto it = esperado.begin(); it != esperado.end(); ++it)
        EXPECT_EQ(contagem(it.key()), it.value()) << it.key().toStdString();

    const QStringList t = vis.texto();
    EXPECT_TRUE(t.contains(QStringLiteral("INVENTÁRIO DE ANIMAIS")));
    // The header takes the farm's registration data from the fixture.
    EXPECT_TRUE(temLinha(t, QStringLiteral("ID SISBOV: 4321 NIRF: 12345678 Inscrição Estadual: 28.10.1")));
    EXPECT_TRUE(temLinha(t, QStringLiteral("Espécie Bovina Espécie Bubalina")));
    // "Machos:" beside the fourth male row, the count under it beside the fifth.
    EXPECT_TRUE(t.contains(QStringLiteral("M 25 a 36 Meses 0 Machos: M 25 a 36 Meses Machos:")))
        << t.join("\n").toStdString();
    // The last band's counts, 1 and 0, sit beside the sex totals 4 and 3.
    EXPECT_TRUE(t.contains(QStringLiteral("M +36 Meses 1 4 M +36 Meses")));
    EXPECT_TRUE(t.contains(QStringLiteral("F +36 Meses 0 3 F +36 Meses")));
    EXPECT_TRUE(temLinha(t, "TOTAL 8 TOTAL"));
    EXPECT_TRUE(temLinha(t, QStringLiteral("diferença entre a data deste relatório 15/06/2024")));
    // The footer prints the fixture's clock, 15/06/2024 at 09:30.
    EXPECT_TRUE(temLinha(t, QStringLiteral("Data: 15/06/2024 às 09:30 - Página: 1 de 1")));
}

// A sex an older database stored with blanks around it counts as the sex its word names, in the inventory's bands
// and in the living animals' totals.
TEST_F(Listagens, ASexStoredWithBlanksAroundItCountsAsItsWord)
{
    animal(numero(1), " Macho", QDate(2024, 4, 1));
    animal(numero(2), QStringLiteral("  Fêmea "), QDate(2022, 6, 15));
    animal(numero(3), "Macho", QDate(2024, 4, 1));
    r.InventarioAnimais(10, 1);
    // " Macho" and "Macho" both count as male, giving 2, and "  Fêmea " counts as female. Both
    // males are 2 months old, so 00A04 holds 2.
    for (const auto& [campo, qtd] : {std::pair{"QTD_MACHOS", 2}, std::pair{"QTD_FEMEAS", 1},
                                     std::pair{"QTD_MACHOS_00A04", 2}, std::pair{"QTD_FEMEAS_13A24", 1}})
        EXPECT_EQ(contagem(campo), qtd) << campo;
    r.AnimaisVivos(10, 1);
    // The living animals' totals apply the same trimming: 3 animals, 2 males, 1 female.
    EXPECT_TRUE(temLinha(vis.texto(), QStringLiteral("Total: 3 Machos: 2 Fêmeas: 1")));
}

TEST_F(Listagens, CollectionHeadCountUsesTheAgeStoredWithEachReading)
{
    coleta(7, 10, 1, QDate(2024, 6, 1));
    // Each tuple is sex, the age in months stored with the reading, and status. Bands use that
    // stored age, not the 2020 birth date, which would put every animal past 36 months.
    const QList<std::tuple<QString, QVariant, int>> lidos = {
        {"Macho", 3, 1}, {"Fêmea", 12, 1}, {"Macho", 40, 3}, {"Fêmea", 1000, 1}, {"Macho", QVariant(), 1}};
    for (int i = 0; i < lidos.size(); ++i) {
        const auto& [sexo, idade, status] = lidos[i];
        animal(numero(i), sexo, QDate(2020, 1, 1), status);
        c.execute("insert into coleta_animais (id_coleta, nro_sisbov, idade) values (7, :n, :i)",
                  {{"n", numero(i)}, {"i", idade}});
    }
    // Animal 20 has no reading in collection 7, so it is not counted.
    animal(numero(20), "Macho");   // on the farm, not in the collection
    coleta(8, 10, 1, QDate(2024, 6, 2));
    r.GerarERASColeta(7);
    ASSERT_EQ(vis.relatorios.size(), 1u);
    EXPECT_EQ(vis.titulos[0], QStringLiteral("ERAS da Coleta Nº 7"));
    // Ages 3 (male) and 12 (female) land in 00A04 and 05A12, and the dead male's 40 lands in
    // 36A99. The female's 1000 and the male's null fall in no band, yet all five count in the sex
    // totals.
    EXPECT_EQ(contagem("QTD"), 5);
    EXPECT_EQ(contagem("QTD_MACHOS"), 3);
    EXPECT_EQ(contagem("QTD_FEMEAS"), 2);
    EXPECT_EQ(contagem("QTD_MACHOS_00A04"), 1);
    EXPECT_EQ(contagem("QTD_FEMEAS_05A12"), 1);
    EXPECT_EQ(contagem("QTD_MACHOS_36A99"), 1) << "dead animals of the collection count";
    EXPECT_EQ(contagem("QTD_FEMEAS_36A99"), 0) << "an age of 1000 months is in no band";
    const QStringList t = vis.texto();
    EXPECT_TRUE(t.contains(QStringLiteral("INVENTÁRIO DE ANIMAIS")));
    EXPECT_TRUE(temLinha(t, "Coleta: 7 Data da Coleta: 01/06/2024"));
    EXPECT_TRUE(temLinha(t, QStringLiteral("diferença entre a data da coleta 01/06/2024")));

    r.GerarERASColeta(8);   // a collection without animals still prints its page of zeros
    ASSERT_EQ(vis.relatorios.size(), 2u);
    EXPECT_EQ(contagem("QTD"), 0);
    EXPECT_EQ(contagem("QTD_MACHOS_00A04"), 0);
    // An unknown collection prints nothing.
    r.GerarERASColeta(99);
    EXPECT_EQ(vis.relatorios.size(), 2u);
}

TEST_F(Listagens, LivingAnimalsListTakesFortyRowsAPageWithItsColumnTitlesOnEach)
{
    // Females are the multiples of 3 up to 84, giving 28 females and 57 males.
    for (int i = 1; i <= 85; ++i)
        animal(numero(i), i % 3 ? "Macho" : "Fêmea");
    animal(numero(90), "Macho", QDate(2023, 1, 10), 2);   // slaughtered
    r.AnimaisVivos(10, 1);
    ASSERT_EQ(vis.relatorios.size(), 1u);
    EXPECT_EQ(vis.titulos[0], "Animais Vivos");
    const QList<QStringList> paginas = vis.paginas();
    ASSERT_EQ(paginas.size(), 3);
    // 85 rows at 40 a page split into 40, 40 and 5, which makes three pages.
    const int porPagina[] = {40, 40, 5};
    int proximo = 1;
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(paginas[p].contains(QStringLiteral("EXTRATO DE ANIMAIS VIVOS")));
        // The header totals repeat on every page.
        EXPECT_TRUE(temLinha(paginas[p], QStringLiteral("Total: 85 Machos: 57 Fêmeas: 28")));
        EXPECT_TRUE(paginas[p].contains(QStringLiteral("Nº SISBOV Manejo Nascimento Raça Sexo Cadastro Liberação")));
        EXPECT_TRUE(temLinha(paginas[p], QStringLiteral("Página: %1 de 3").arg(p + 1)));
        const QStringList n = numerosDe(paginas[p]);
        ASSERT_EQ(n.size(), porPagina[p]);
        // Numbers continue in creation order across pages.
        for (const QString& s : n)
            EXPECT_EQ(s, QString::number(numero(proximo++)));
    }
    EXPECT_TRUE(temLinha(paginas[0], QStringLiteral("%1 000010 10/01/2023 NE - Nelore Macho 10/01/2023").arg(numero(1))));
}

TEST_F(Listagens, HiltonQuotaListsAnimalsWithinBothAgeLimitsMalesFirst)
{
    const QDate base(2024, 6, 15);
    auto identificado = [&](int i, const QString& sexo, const QDate& nascimento, const QDate& identificacao) {
        animal(numero(i), sexo, nascimento);
        c.execute("update animais set data_identificacao = :d where nro_sisbov = :n",
                  {{"d", identificacao.isValid() ? QVariant(identificacao) : QVariant()}, {"n", numero(i)}});
    };
    identificado(1, "Fêmea", QDate(2022, 6, 10), QDate(2023, 4, 10));   // 10 at identification, 24 at the base
    identificado(2, "Macho", QDate(2022, 6, 10), QDate(2023, 4, 10));
    identificado(3, "Macho", QDate(2022, 6, 10), QDate(2023, 5, 10));   // identified at 11 months
    identificado(4, "Macho", QDate(2022, 5, 10), QDate(2023, 3, 10));   // 25 months at the base
    identificado(5, "Macho", QDate(2022, 6, 10), QDate());              // never identified
    // The limits 24 and 10 match the menu dialog's defaults for the current age and the age at
    // identification. Only animals 1 and 2 pass: 3 was identified at 11 months, 4 is 25 months old
    // at the base date, and 5 has no identification date.
    r.CotaHilton(10, 1, 24, 10, base);
    ASSERT_EQ(vis.relatorios.size(), 1u);
    EXPECT_EQ(vis.titulos[0], "Animais Cota Hilton");
    const QStringList t = vis.texto();
    EXPECT_TRUE(t.contains("EXTRATO DE ANIMAIS COTA HILTON"));
    EXPECT_TRUE(temLinha(t, QStringLiteral("Total: 2 Machos: 1 Fêmeas: 1")));
    EXPECT_TRUE(t.contains(QStringLiteral("Nº SISBOV Manejo Nascimento Raça Sexo Identificação Liberação")));
    // Males come first, so numero(2) precedes numero(1).
    EXPECT_EQ(numerosDe(t), (QStringList{QString::number(numero(2)), QString::number(numero(1))}));
    EXPECT_TRUE(temLinha(t, QStringLiteral("%1 000020 10/06/2022 NE - Nelore Macho 10/04/2023").arg(numero(2))));
    EXPECT_TRUE(prompts.shown().empty());

    // Older limits the animals cannot meet: said, with nothing shown.
    prompts.answer(Prompt::Ok, QStringLiteral("Não parece haver animais com hilton"));
    // A current-age limit of 12 excludes both 24-month animals, so no report is added.
    r.CotaHilton(10, 1, 12, 10, base);
    EXPECT_EQ(vis.relatorios.size(), 1u);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Error);
    EXPECT_EQ(prompts.shown()[0].title, "Animais Cota Hilton");
    EXPECT_EQ(prompts.shown()[0].text,
              QStringLiteral("Não parece haver animais com hilton para a propriedade e proprietário indicados."));
}

TEST_F(Listagens, CheckSheetPutsFourNumbersToALineEachMarkedAsRead)
{
    coleta(7, 10, 1);
    for (int i = 1; i <= 6; ++i) {
        animal(numero(i), "Macho");
        // The manejo is the six digits of the number starting from the ninth.
        c.execute("insert into coleta_animais (id_coleta, nro_sisbov, manejo) values (7, :n, :m)",
                  {{"n", numero(i)}, {"m", QString::number(numero(i)).mid(8, 6)}});
    }
    coleta(8, 10, 1);
    r.AmostraColeta(7);
    ASSERT_EQ(vis.relatorios.size(), 1u);
    // The title joins the word and the collection number with no space.
    EXPECT_EQ(vis.titulos[0], "Amostra da Coleta7");
    const QStringList t = vis.texto();
    EXPECT_TRUE(temLinha(t, QStringLiteral("Conferência de Identificação - Código Nº 7")));
    EXPECT_TRUE(temLinha(t, "Total: 6"));
    EXPECT_TRUE(t.contains(QStringLiteral("Número Coletado S N Número Coletado S N Número Coletado S N Número Coletado S N")));
    // Four numbers to a line, each followed by an X. The six readings fill one line and half of
    // the next.
    EXPECT_TRUE(t.contains(QStringLiteral("%1 X %2 X %3 X %4 X").arg(numero(1)).arg(numero(2)).arg(numero(3)).arg(numero(4))));
    EXPECT_TRUE(t.contains(QStringLiteral("%1 X %2 X").arg(numero(5)).arg(numero(6))));
    // Collection 8 has no readings, so no sheet is produced.
    r.AmostraColeta(8);
    EXPECT_EQ(vis.relatorios.size(), 1u);
}

TEST_F(Listagens, ReportsWithoutTheirRecordOrRowsShowNothingAndSayNothing)
{
    coleta(7, 10, 1);
    // Deleting farm 11's inscription leaves the animal added next without one.
    c.execute("delete from inscricoes where cod_propriedade = 11");
    animal(numero(1), "Macho", QDate(2023, 1, 1), 1, "NE", 11, 1);
    // All cases share the same fixture state. Each must show no form and raise no message.
    const QList<std::pair<const char*, std::function<void()>>> casos = {
        {"farm without animals", [&] { r.AnimaisVivos(10, 1); }},
        {"farm and producer without inscription", [&] { r.AnimaisVivos(11, 1); }},
        {"inventory without inscription", [&] { r.InventarioAnimais(11, 1); }},
        {"unknown producer", [&] { r.InventarioAnimais(10, 99); }},
        {"empty collection", [&] { r.AmostraColeta(7); }},
        {"unknown collection", [&] { r.AmostraColeta(99); }},
    };
    for (const auto& [nome, chamar] : casos) {
        SCOPED_TRACE(nome);
        chamar();
        EXPECT_TRUE(vis.formularios().isEmpty());
        EXPECT_TRUE(prompts.shown().empty());
    }
}

TEST_F(Listagens, MainMenuEntryPrintsTheChosenFarm)
{
    for (int i = 1; i <= 3; ++i)
        animal(numero(i), "Fêmea", QDate(2023, 1, 10), 1, "NE", 11, 2);
    Tfrm_Principal janela;
    // Picks farm 11 of producer 2 in the chooser's query and presses its select button.
    vis.formulario([](QDialog* d) {
        auto* escolha = qobject_cast<Tfrm_ConsultaERASxProdutor*>(d);
        ASSERT_NE(escolha, nullptr);
        ASSERT_TRUE(DM->QryConsulta->locate("COD_PROPRIEDADE;COD_PROPRIETARIO", {11, 2}));
        QTest::mouseClick(escolha->findChild<QPushButton*>("btnSelecionar"), Qt::LeftButton);
    });
    janela.acao("mni_AnimaisVivos1")->trigger();
    ASSERT_EQ(vis.relatorios.size(), 1u);
    const QStringList t = vis.texto();
    EXPECT_TRUE(temLinha(t, "Produtor: AGROPECUARIA BOI GORDO LTDA CNPJ: 12.345.678/0001-95"));
    EXPECT_TRUE(temLinha(t, "Propriedade: SITIO AGUA FRIA"));
    // Only producer 2's three females on farm 11 are listed.
    EXPECT_EQ(numerosDe(t).size(), 3);
}

TEST_F(Listagens, HiltonMenuEntryAsksForTheLimitsAndIgnoresADateThatDoesNotExist)
{
    animal(numero(1), "Macho", QDate(2022, 6, 10));
    c.execute("update animais set data_identificacao = '2023-04-10'");
    struct Case {
        QString dataBase;
        bool confirma;
        bool imprime;
    };
    const Case cases[] = {
        {"15/06/2024", true, true},
        {"31/02/2021", true, false},   // no such date: nothing happens, nothing is said
        {"15/06/2024", false, false},  // cancelled
    };
    Tfrm_Principal janela;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dataBase.toStdString());
        // Clears the reports so each case's count starts at zero.
        vis.relatorios.clear();
        // Two handlers are queued in the order the dialogs open: the farm chooser first, then the
        // limits dialog.
        vis.formulario([](QDialog* d) {
            ASSERT_TRUE(DM->QryConsulta->locate("COD_PROPRIEDADE;COD_PROPRIETARIO", {10, 1}));
            QTest::mouseClick(d->findChild<QPushButton*>("btnSelecionar"), Qt::LeftButton);
        });
        vis.formulario([&](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Dados para o Relatório de Cota Hilton"));
            auto* data = d->findChild<QLineEdit*>("Data_Base");
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->text(), "15/06/2024") << "today by default";
            EXPECT_EQ(d->findChild<QLineEdit*>("Idade_Identificado")->text(), "10");
            EXPECT_EQ(d->findChild<QLineEdit*>("Idade_Atual")->text(), "24");
            data->clear();
            // The date is typed over the default. Return confirms and Escape cancels.
            QTest::keyClicks(data, k.dataBase);
            if (k.confirma)
                QTest::keyClick(data, Qt::Key_Return);
            else
                QTest::keyClick(d, Qt::Key_Escape);
        });
        janela.acao("mni_CotaHilton1")->trigger();
        EXPECT_EQ(vis.relatorios.size(), k.imprime ? 1u : 0u);
        EXPECT_TRUE(prompts.shown().empty());
    }
}

TEST_F(Listagens, DatabaseFailureIsExplainedNotDropped)
{
    animal(numero(1), "Macho");
    // Queues the reply for the error message the failed query raises.
    prompts.answer(Prompt::Ok);
    // Closing the connection makes the report's query fail.
    c.close();
    r.AnimaisVivos(10, 1);
    EXPECT_TRUE(vis.relatorios.empty());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Error);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Não há conexão com o banco de dados."));
    // Besides the fixed text, the message carries the failed select statement in its details.
    EXPECT_TRUE(prompts.shown()[0].details.contains("select")) << "the statement goes into the details";
}
