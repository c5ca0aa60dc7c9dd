// The ownership change sheet, printed to PDF and read back.
#include "RelatorioFixture.h"

// Each test writes the change and its animals straight into the tables and then prints. The
// inserts refer to producers 1 and 2 and farms 10 and 11 without creating them, so those rows and
// their documents must already come from RelatorioFixture.
class AlteracaoPosseRelatorio : public RelatorioFixture {
protected:
    // Change 7 on farm 10 (NIRF) from the person to the company: two males and a female. Change 8 on farm 11
    // (INCRA) the other way round, with `quantos` males.
    void alteracao(int id, int propriedade, int origem, int destino, const QDate& data)
    {
        // One QDate fills both data and data_hora, so the sheet's 'Data: 03/06/2024' footer holds
        // whichever of the two columns it reads. Motivo and justificativa are fixed, and no
        // assertion here reads them.
        c.execute("insert into alteracaoposse (id_alteracaoposse, cod_propriedade, cod_proprietario, "
                  "cod_proprietario_destino, motivo, justificativa, data, data_hora) "
                  "values (:i, :p, :o, :d, 'Venda', 'VENDA', :data, :data)",
                  {{"i", id}, {"p", propriedade}, {"o", origem}, {"d", destino}, {"data", data}});
    }
    // Every animal gets the same birth and identification dates, so rows differ only by number,
    // breed and sex. The breed defaults to NE, which this sheet prints as the bare code ('... NE F
    // ...'), not as a description.
    void animalDaAlteracao(int id, qlonglong n, const QString& sexo, const QString& raca = "NE")
    {
        c.execute("insert into alteracaoposse_animais (id_alteracaoposse, nro_sisbov, raca, sexo, dt_nascimento, "
                  "dt_identificacao) values (:i, :n, :r, :s, '2023-01-10', '2023-03-05')",
                  {{"i", id}, {"n", n}, {"r", raca}, {"s", sexo}});
    }
};

TEST_F(AlteracaoPosseRelatorio, SheetShowsBothProducersTheFarmTheCountsAndEachAnimal)
{
    // Change 7 moves animals from producer 1 to producer 2 on farm 10.
    alteracao(7, 10, 1, 2, QDate(2024, 6, 3));
    // The three numbers are inserted out of order (029, 011, 037), so the numerosDe check shows
    // the list is sorted by number rather than by insertion.
    animalDaAlteracao(7, 105000000000029LL, "Macho", "GI");
    animalDaAlteracao(7, 105000000000011LL, QStringLiteral("Fêmea"));
    animalDaAlteracao(7, 105000000000037LL, "Macho");

    // Printing one change adds exactly one report, and the id of the change goes into its preview
    // title.
    r.AlteracaoPosse(7);
    ASSERT_EQ(vis.relatorios.size(), 1u);
    EXPECT_EQ(vis.titulos[0], QStringLiteral("Alteração de Posse de Animais Nº 7"));
    const QStringList t = vis.texto();
    // After a failed check, every printed line joined by newlines is streamed out, so a mismatch
    // can be read against the whole sheet.
    const std::string todo = t.join("\n").toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Planilha de Alteração de Posse de Animais no SISBOV - Código 7"))) << todo;
    EXPECT_TRUE(t.contains(QStringLiteral("ANEXO A PLANILHA DE ALTERAÇÃO DE POSSE DE ANIMAIS - CÓDIGO 7"))) << todo;
    EXPECT_TRUE(t.contains(QStringLiteral("Produtor: ANA MARIA CPF: 111.444.777-35"))) << todo;
    EXPECT_TRUE(t.contains(QStringLiteral("Propriedade: FAZENDA BOA VISTA"))) << todo;
    EXPECT_TRUE(t.contains(QStringLiteral("ID SISBOV: 4321 NIRF: 12345678"))) << todo;
    EXPECT_TRUE(t.contains(QStringLiteral("Município: CAMPO GRANDE UF: MS"))) << todo;
    // The counts follow the sex column: 'Macho' twice and 'Fêmea' once give a total of 3 with 2
    // males and 1 female.
    EXPECT_TRUE(t.contains(QStringLiteral("Total: 3 Machos: 2 Fêmeas: 1"))) << todo;
    EXPECT_TRUE(t.contains(QStringLiteral("Dados do Produtor de Destino"))) << todo;
    EXPECT_TRUE(t.contains(QStringLiteral("Produtor: AGROPECUARIA BOI GORDO LTDA CNPJ: 12.345.678/0001-95"))) << todo;
    EXPECT_TRUE(t.contains(QStringLiteral("RELAÇÃO DE NUMEROS"))) << todo;
    EXPECT_TRUE(t.contains(QStringLiteral("Nº Sisbov Data Nascimento Raça Sexo Data Identificação"))) << todo;
    // In number order, the sex as its first letter and the breed as its code.
    EXPECT_EQ(numerosDe(t), (QStringList{"105000000000011", "105000000000029", "105000000000037"}));
    // Each row reads number, birth date, breed code, sex letter and identification date; the dates
    // come from the fixed values in animalDaAlteracao.
    EXPECT_TRUE(t.contains("105000000000011 10/01/2023 NE F 05/03/2023")) << todo;
    EXPECT_TRUE(t.contains("105000000000029 10/01/2023 GI M 05/03/2023")) << todo;
    EXPECT_TRUE(temLinha(t, QStringLiteral("Telva - Planilha de Alteração de Posse de Animais no Sisbov - Código 7")));
    EXPECT_TRUE(temLinha(t, "Data: 03/06/2024")) << todo;
    EXPECT_TRUE(temLinha(t, QStringLiteral("Assinatura do Produtor ou Responsável Cadastrado")));
    // Three rows fit on a single page, so the footer reads 1 of 1.
    EXPECT_TRUE(temLinha(t, QStringLiteral("Página: 1 de 1"))) << todo;
}

TEST_F(AlteracaoPosseRelatorio, DocumentLabelsFollowTheStoredNumbers)
{
    // Farm 11 has a 13-character INCRA number; the company is the origin now.
    alteracao(8, 11, 2, 1, QDate(2024, 6, 3));
    // Producer 2 now starts the sheet. Farm 11's stored number has 13 digits, so it is labelled
    // INCRA instead of NIRF.
    animalDaAlteracao(8, 105000000000011LL, "Macho");
    r.AlteracaoPosse(8);
    const QStringList t = vis.texto();
    EXPECT_TRUE(temLinha(t, "INCRA: 9501234567890")) << t.join("\n").toStdString();
    // Each producer keeps its own label on either side of the change: CNPJ for producer 2, CPF for
    // producer 1.
    EXPECT_TRUE(t.contains(QStringLiteral("Produtor: AGROPECUARIA BOI GORDO LTDA CNPJ: 12.345.678/0001-95")));
    EXPECT_TRUE(t.contains(QStringLiteral("Produtor: ANA MARIA CPF: 111.444.777-35")));
}

// A CPF or a NIRF stored with blanks around it, a tab beside it or without its punctuation (an older database, a row
// typed in the database tool) keeps its own label, judged by its digits, and is printed as the number it is; a CNPJ
// stored so keeps its label too.
TEST_F(AlteracaoPosseRelatorio, NumbersStoredWithBlanksAroundThemKeepTheirLabels)
{
    alteracao(7, 10, 1, 2, QDate(2024, 6, 3));
    animalDaAlteracao(7, 105000000000029LL, "Macho");
    const struct {
        const char* cpf;
        const char* cnpj;
        const char* nirf;
        const char* cpfImpresso;
        const char* cnpjImpresso;
    } casos[] = {{" 111.444.777-35", " 12.345.678/0001-95", " 12345678", "111.444.777-35", "12.345.678/0001-95"},
                 {"111.444.777-35 ", "12.345.678/0001-95 ", "12345678 ", "111.444.777-35", "12.345.678/0001-95"},
                 {" 111.444.777-35 ", " 12.345.678/0001-95 ", "  12345678 ", "111.444.777-35", "12.345.678/0001-95"},
                 {"11144477735", "12345678000195", "\t12345678", "11144477735", "12345678000195"},
                 {"111.444.777-35\t", "\u00a012.345.678/0001-95", "12345678\u00a0", "111.444.777-35",
                  "12.345.678/0001-95"}};
    // Each pass overwrites the documents of producers 1 and 2 and farm 10's NIRF before printing
    // change 7 again, so a case depends only on its own values.
    for (const auto& k : casos) {
        const QString cpf = QString::fromUtf8(k.cpf), cnpj = QString::fromUtf8(k.cnpj), nirf = QString::fromUtf8(k.nirf);
        // The trace quotes the raw values, so leading or trailing blanks, tabs and no-break spaces
        // show up in a failure message.
        SCOPED_TRACE(QString("'%1' '%2' '%3'").arg(cpf, cnpj, nirf).toStdString());
        c.execute("update proprietarios set cpf_cgc = :c where cod_proprietario = 1", {{"c", cpf}});
        c.execute("update proprietarios set cpf_cgc = :c where cod_proprietario = 2", {{"c", cnpj}});
        c.execute("update propriedades set nirf = :n where cod_propriedade = 10", {{"n", nirf}});
        r.AlteracaoPosse(7);
        const QStringList t = vis.texto();
        const std::string todo = t.join("\n").toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Produtor: ANA MARIA CPF: %1").arg(k.cpfImpresso))) << todo;
        EXPECT_TRUE(t.contains(QStringLiteral("Produtor: AGROPECUARIA BOI GORDO LTDA CNPJ: %1").arg(k.cnpjImpresso)))
            << todo;
        EXPECT_TRUE(t.contains(QStringLiteral("ID SISBOV: 4321 NIRF: 12345678"))) << todo;
    }
}

// Rows an earlier version recorded from a sex stored after a blank (' Mach') count and print as the sex they are.
TEST_F(AlteracaoPosseRelatorio, ASexRecordedAfterABlankCountsAndPrintsAsItsLetter)
{
    // The first two sexes start with a blank and are cut to four letters. Both still count, giving
    // 2 males and 1 female, and print as M and F.
    alteracao(7, 10, 1, 2, QDate(2024, 6, 3));
    animalDaAlteracao(7, 105000000000029LL, " Mach");
    animalDaAlteracao(7, 105000000000011LL, QStringLiteral(" Fême"));
    animalDaAlteracao(7, 105000000000037LL, "Macho");
    r.AlteracaoPosse(7);
    const QStringList t = vis.texto();
    const std::string todo = t.join("\n").toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Total: 3 Machos: 2 Fêmeas: 1"))) << todo;
    EXPECT_TRUE(t.contains("105000000000011 10/01/2023 NE F 05/03/2023")) << todo;
    EXPECT_TRUE(t.contains("105000000000029 10/01/2023 NE M 05/03/2023")) << todo;
}

TEST_F(AlteracaoPosseRelatorio, ALongListRepeatsItsHeadingsOnEveryPage)
{
    // The 130 animals alternate by parity: odd i is Macho and even i is Fêmea, so there are 65 of
    // each. The numbers step by 10 from 105000000001000, so none repeat.
    alteracao(9, 10, 1, 2, QDate(2024, 6, 3));
    {
        // All 130 inserts are committed together before the sheet is printed.
        Transaction tx(c);
        for (int i = 0; i < 130; ++i)
            animalDaAlteracao(9, 105000000001000LL + i * 10, i % 2 ? "Macho" : QStringLiteral("Fêmea"));
        tx.commit();
    }
    r.AlteracaoPosse(9);
    const QList<QStringList> paginas = vis.paginas();
    // The exact page count is not fixed here, so each page's footer is checked against
    // paginas.size() instead of a constant.
    ASSERT_GE(paginas.size(), 3);
    QStringList todos;
    for (int i = 0; i < paginas.size(); ++i) {
        const QStringList& pg = paginas[i];
        EXPECT_TRUE(pg.contains(QStringLiteral("ANEXO A PLANILHA DE ALTERAÇÃO DE POSSE DE ANIMAIS - CÓDIGO 9"))) << i;
        EXPECT_TRUE(pg.contains(QStringLiteral("RELAÇÃO DE NUMEROS"))) << i;
        EXPECT_TRUE(temLinha(pg, QStringLiteral("Página: %1 de %2").arg(i + 1).arg(paginas.size()))) << i;
        // The annex heading and the list title repeat on every page, but the destination producer
        // block belongs to the first page only.
        EXPECT_EQ(pg.contains(QStringLiteral("Dados do Produtor de Destino")), i == 0) << "the title is printed once";
        todos << numerosDe(pg);
    }
    // The numbers gathered from all pages must add up to 130, one per animal, across every page
    // break.
    EXPECT_EQ(todos.size(), 130) << "every animal once";
    // The totals are checked on the first page: 65 + 65 = 130.
    EXPECT_TRUE(temLinha(paginas.first(), QStringLiteral("Total: 130 Machos: 65 Fêmeas: 65")));
}

TEST_F(AlteracaoPosseRelatorio, AChangeNotFoundOrWithoutAnimalsPrintsNothing)
{
    // Change 10 exists but has no animals.
    alteracao(10, 10, 1, 2, QDate(2024, 6, 3));
    r.AlteracaoPosse(10);
    // Change 11 has no row at all. Neither call may open a form or ask a question.
    r.AlteracaoPosse(11);
    EXPECT_TRUE(vis.formularios().isEmpty());
    EXPECT_TRUE(prompts.shown().empty());
}
