// Death communications (list and photo form), the re-identification sheet and the alteration sheet,
// printed from a small database.
#include "ImagemTeste.h"
#include "RelatorioFixture.h"
#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

namespace {

// This text stands in the number column for an animal that died before it was tagged.
const QString kMorto = QStringLiteral("Morto antes da identificação");

class Eventos : public RelatorioFixture {
protected:
    void SetUp() override
    {
        RelatorioFixture::SetUp();
        // Gives farm 10 a certifier name. The re-identification tests match it against a row of
        // lista_certificadoras.
        c.execute("update propriedades set certificadora = 'CERTBOV' where cod_propriedade = 10");
    }

    void morte(int id, int proprietario = 1, const QString& destino = "ENTERRADO")
    {
        // Every death is on farm 10 and dated 12/01/2024, which is the date the list's footer
        // prints.
        c.execute("insert into mortes (id, cod_propriedade, cod_proprietario, data, destino) "
                  "values (:id, 10, :p, '2024-01-12', :d)",
                  {{"id", id}, {"p", proprietario}, {"d", destino}});
    }
    // A death row; a number below 9999 is an animal without tag, with the sex and age typed in the row.
    void animalMorto(int id, qlonglong n, const QString& causa, const QString& sexo = {}, QVariant idade = {},
                     const QByteArray& foto = {})
    {
        // A number below 9999 gets a register row with sex Macho whatever sex is passed. A tagged
        // number gets the sex passed in. Born on 10/01/2021 and dead on 10/01/2024, a tagged
        // animal is 36 months old.
        if (c.scalar("select count(*) from animais where nro_sisbov = :n", {{"n", n}}).toInt() == 0)
            animal(n, n < 9999 ? "Macho" : sexo, QDate(2021, 1, 10), 3);   // the register's row under the number
        // The death row keeps a sex (its first letter) only for untagged numbers, so a tagged
        // animal's sex comes from its register row. An empty photo is stored as NULL.
        c.execute("insert into mortes_animais (id_morte, nro_sisbov, tipo, causa, sexo, idade, data_morte, foto_brinco) "
                  "values (:id, :n, 'NATURAL', :c, :s, :i, '2024-01-10', :f)",
                  {{"id", id}, {"n", n}, {"c", causa}, {"s", n < 9999 ? sexo.left(1) : QString()}, {"i", idade},
                   {"f", foto.isEmpty() ? QVariant() : QVariant(foto)}});
    }
};

} // namespace

TEST_F(Eventos, DeathListCountsAnUntaggedAnimalByTheSexAndAgeTypedForIt)
{
    // One tagged male, aged 36 months from its birth date, and one untagged female typed as 7
    // months old.
    morte(1);
    animalMorto(1, 105000000000011LL, "DOENCA", "Macho");
    animalMorto(1, 5, "AFOGAMENTO", "Fêmea", 7);
    // The copy choice for the list; Morte_Foto runs below without one.
    vis.via("btnViaCertificadora");
    r.Morte(1);
    ASSERT_EQ(vis.relatorios.size(), 1u);
    EXPECT_EQ(vis.titulos[0], QStringLiteral("Morte de Animais Nº 1"));
    const QStringList t = vis.texto();
    EXPECT_TRUE(t.contains(QStringLiteral("COMUNICADO DE SACRIFÍCIO, MORTE NATURAL OU ACIDENTAL")));
    EXPECT_TRUE(t.contains(QStringLiteral("DE ANIMAIS Nº 1")));
    EXPECT_TRUE(temLinha(t, QStringLiteral("Total: 2 Machos: 1 Fêmeas: 1 Destino: ENTERRADO")))
        << t.join("\n").toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Data Nº SISBOV Tipo Causa Sexo Idade Era Animal")));
    // Age 36 falls in 25 a 36 Meses and age 7 in 0 a 12 Meses. Sexes print as their first letter,
    // and the untagged row shows kMorto in place of a number.
    EXPECT_TRUE(t.contains(QStringLiteral("10/01/2024 105000000000011 NATURAL DOENCA M 36 25 a 36 Meses")));
    EXPECT_TRUE(t.contains(QStringLiteral("10/01/2024 %1 NATURAL AFOGAMENTO F 7 0 a 12 Meses").arg(kMorto)));
    EXPECT_TRUE(temLinha(t, "Data: 12/01/2024"));
    EXPECT_TRUE(temLinha(t, QStringLiteral("Telva - Versão ERAS Página: 1 de 1")));

    // The photo form leaves the untagged animal out of its boxes but not out of its total.
    r.Morte_Foto(1);
    ASSERT_EQ(vis.relatorios.size(), 2u);
    EXPECT_EQ(vis.titulos[1], QStringLiteral("Morte de Animais 1"));
    const QStringList f = vis.texto();
    // The photo form counts the untagged animal in its total of 2 but in neither sex.
    EXPECT_TRUE(temLinha(f, QStringLiteral("Total: 2 Machos: 1 Fêmeas: 0"))) << f.join("\n").toStdString();
    EXPECT_TRUE(temLinha(f, QStringLiteral("Nº SISBOV: 105000000000011")));
    EXPECT_FALSE(temLinha(f, kMorto));
    // Only the list prints the destination.
    EXPECT_FALSE(temLinha(f, "Destino:"));
}

// A tagged animal whose sex an older database stored with blanks around it counts and prints as the sex it is.
TEST_F(Eventos, DeathListCountsASexStoredWithBlanksAroundItAsItsWord)
{
    // Both animals are tagged, so their sex comes from register rows stored as ' Macho' and '
    // Fêmea '.
    morte(1);
    animalMorto(1, 105000000000011LL, "DOENCA", " Macho");
    animalMorto(1, 105000000000029LL, "DOENCA", QStringLiteral("  Fêmea "));
    vis.via("btnViaCertificadora");
    r.Morte(1);
    const QStringList t = vis.texto();
    EXPECT_TRUE(temLinha(t, QStringLiteral("Total: 2 Machos: 1 Fêmeas: 1 Destino: ENTERRADO")))
        << t.join("\n").toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("10/01/2024 105000000000011 NATURAL DOENCA M 36 25 a 36 Meses")))
        << t.join("\n").toStdString();
    r.Morte_Foto(1);
    EXPECT_TRUE(temLinha(vis.texto(), QStringLiteral("Total: 2 Machos: 1 Fêmeas: 1")));
}

// Every document that lists an animal's sex gives the word (or its letter) an older database stored with blanks
// around it without them, as its rows are exported; the sex stored without blanks (the third animal) alike.
TEST_F(Eventos, EveryDocumentListsASexStoredWithBlanksAroundItWithoutThem)
{
    // Three numbers with sexes stored as ' Macho', 'Fêmea ' and 'Macho', plus a fourth from which
    // n1 was re-identified.
    const qlonglong n1 = 105000000000011LL, n2 = 105000000000029LL, n3 = 105000000000037LL;
    animal(n1, " Macho");
    animal(n2, QStringLiteral("Fêmea "));
    animal(n3, "Macho");
    animal(105000000000045LL, "Macho", QDate(2023, 1, 10), 6);   // the number the first was re-identified from
    morte(1);
    animalMorto(1, n1, "DOENCA");
    c.execute("insert into reidentificacao (id, cod_propriedade, cod_proprietario, data) "
              "values (1, 10, 1, '2024-06-12')");
    // 045 became n1 and n3 became n2. The Sexo column follows the new numbers, so it reads Macho
    // for n1 and Fêmea for n2.
    for (const auto& [antigo, novo] : {std::pair{105000000000045LL, n1}, std::pair{n3, n2}})
        c.execute("insert into reidentificacao_animais (reidentificacao_id, data_reidentificacao, sisbov_antigo, "
                  "sisbov_novo) values (1, '2024-06-12', :a, :n)",
                  {{"a", antigo}, {"n", novo}});
    c.execute("insert into alteracoes (id_alteracao, cod_propriedade, cod_proprietario, data) "
              "values (1, 10, 1, '2024-06-11')");
    // For the data change, n1 goes from ' Macho' to 'Macho ', which is no change once trimmed, so
    // its Novo Sexo is empty. n2 goes to M and n3 to F. Sorted, the old letters are F, M, M and
    // the new ones are '', F, M.
    for (const auto& [n, sexo, novo] : {std::tuple{n1, " Macho", "Macho "}, std::tuple{n2, " Fêmea", "Macho"},
                                        std::tuple{n3, "Macho", "Fêmea"}})
        c.execute("insert into alteracoes_animais (id_alteracao, nro_sisbov, data_nasc, n_data_nasc, data_identificacao, "
                  "n_data_identificacao, raca, n_raca, sexo, n_sexo) values (1, :n, '2023-01-10', '2023-01-10', "
                  "'2023-01-10', '2023-01-10', 'NE', 'NE', :s, :ns)",
                  {{"n", n}, {"s", QString::fromUtf8(sexo)}, {"ns", QString::fromUtf8(novo)}});
    // Collection 20 holds all three numbers for Annex XI.
    coleta(20, 10, 1);
    for (qlonglong n : {n1, n2, n3})
        c.execute("insert into coleta_animais (id_coleta, nro_sisbov) values (20, :n)", {{"n", n}});

    // A column of the exported rows, in order of its values.
    auto coluna = [](const PreparedReport& rel, const QString& titulo) {
        QStringList r;
        for (int k = 0; k < rel.sheet.columnCount(); ++k)
            if (rel.sheet.columnTitle(k) == titulo)
                for (int i = 0; i < rel.sheet.rowCount(); ++i)
                    r << rel.sheet.cell(i, k).toString();
        // Sorting the collected cells makes the comparison independent of the exported row order.
        r.sort();
        return r;
    };
    const QString femea = QStringLiteral("Fêmea");
    // Each case prints one document, then reads its exported column by title. Only n1 died, so the
    // death form lists a single Macho.
    const struct {
        const char* documento;
        std::function<void()> imprimir;
        const char* titulo;
        QStringList esperado;
    } casos[] = {
        {"death with photos", [&] { r.Morte_Foto(1); }, "Sexo", {"Macho"}},
        {"re-identification", [&] { r.Reidentificacao(1); }, "Sexo", {femea, "Macho"}},
        {"data change", [&] { r.AlteracaoAnimais(1); }, "Sexo", {"F", "M", "M"}},
        {"data change", [&] { r.AlteracaoAnimais(1); }, "Novo Sexo", {"", "F", "M"}},
        {"Annex XI", [&] { r.AnexoXI(20); }, "Sexo", {femea, "Macho", "Macho"}},
        {"living animals", [&] { r.AnimaisVivos(10, 1); }, "Sexo", {femea, "Macho", "Macho"}},
        {"Hilton quota", [&] { r.CotaHilton(10, 1, 24, 10, QDate(2024, 6, 15)); }, "Sexo", {femea, "Macho", "Macho"}},
    };
    // Each document must add exactly one report, and the named column of its export must match the
    // expected values.
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string(k.documento) + " " + k.titulo);
        const size_t antes = vis.relatorios.size();
        k.imprimir();
        ASSERT_EQ(vis.relatorios.size(), antes + 1);
        EXPECT_EQ(coluna(vis.relatorios.back(), QString::fromUtf8(k.titulo)), k.esperado);
    }
}

TEST_F(Eventos, AgeClassesOfTheDeathList)
{
    // The cases sit on both sides of each class boundary (12/13, 24/25, 36/37). A negative or
    // missing age gets an empty class.
    const QList<std::pair<QVariant, QString>> cases = {
        {0, "0 a 12 Meses"},   {12, "0 a 12 Meses"},   {13, "13 a 24 Meses"}, {24, "13 a 24 Meses"},
        {25, "25 a 36 Meses"}, {36, "25 a 36 Meses"},  {37, "+36 Meses"},     {200, "+36 Meses"},
        {-1, ""},              {QVariant(), ""},
    };
    morte(1);
    // Each age goes to an untagged animal numbered 1 to 10, so the age comes from the death row
    // and not from a birth date.
    for (int i = 0; i < cases.size(); ++i)
        animalMorto(1, i + 1, "DOENCA", "Fêmea", cases[i].first);
    vis.via("btnViaEras");
    r.Morte(1);
    ASSERT_EQ(vis.relatorios.size(), 1u);
    // The list's rows stay in the module's queries after the preview.
    QMap<QString, QString> classes;
    // After printing, the module's QrySegunda still holds the list's rows. Each row's IDADE text
    // keys its ERAS class in the map.
    Dataset* a = r.QrySegunda;
    for (int row = 0; row < a->recordCount(); ++row)
        classes.insert(valueText(a->valueAt(row, a->fieldByName("IDADE").index())),
                       a->valueAt(row, a->fieldByName("ERAS").index()).toString());
    for (const auto& [idade, classe] : cases)
        EXPECT_EQ(classes.value(valueText(idade)), classe) << valueText(idade).toStdString();
}

TEST_F(Eventos, AbigeatoNoteStandsAboveTheFooterOfEveryPageOnlyWhenACauseNamesIt)
{
    morte(1);
    // Six tagged males numbered 18 apart. The fourth names Abigeato in its cause, and only the
    // first has a 200 x 100 photo.
    for (int i = 0; i < 6; ++i)
        animalMorto(1, 105000000000011LL + 18 * i, i == 3 ? "Abigeato (roubo)" : "DOENCA", "Macho", {},
                    i == 0 ? png(200, 100) : QByteArray());
    morte(2);
    // Death 2's cause is lowercase, so its form must print no note.
    animalMorto(2, 105000000000200LL, "abigeato", "Macho");   // the case of the word matters
    r.Morte_Foto(1);
    r.Morte_Foto(2);
    ASSERT_EQ(vis.relatorios.size(), 2u);
    const QList<QStringList> paginas = paginasPdf(vis.relatorios[0]);
    // Six boxes, at two per row and two rows per page, make four boxes on the first page and two
    // on the second.
    ASSERT_EQ(paginas.size(), 2) << "two boxes a row, two rows a page";
    // The note must stand on every page, not only on the page holding the abigeato animal.
    for (const QStringList& p : paginas)
        EXPECT_TRUE(temLinha(p, "Em caso de abigeato ou desaparecimento")) << p.join("\n").toStdString();
    EXPECT_FALSE(temLinha(textoPdf(vis.relatorios[1]), "Em caso de abigeato"));

    // The ear-tag photo fills the width of its box, proportions kept, centred in the box's height.
    const PreparedItem* foto = nullptr;
    // The last non-null picture on the first page is taken as the photo.
    for (const PreparedItem& it : vis.relatorios[0].pages[0].items)
        if (it.kind == ReportObjectKind::Picture && !it.image.isNull())
            foto = &it;
    ASSERT_TRUE(foto);
    // Scaled to the box width of 94, the 200 x 100 photo keeps its 2:1 ratio, so its height is 47.
    EXPECT_NEAR(foto->rect.width(), 94, 0.01);
    EXPECT_NEAR(foto->rect.height(), 47, 0.01);
    // Each of the five boxes without a photo still carries an empty picture item.
    int semFoto = 0;
    for (const PreparedPage& p : vis.relatorios[0].pages)
        for (const PreparedItem& it : p.items)
            semFoto += it.kind == ReportObjectKind::Picture && it.image.isNull();
    EXPECT_EQ(semFoto, 5);
}

TEST_F(Eventos, DeathWithoutInscriptionOrWithOnlyUntaggedAnimals)
{
    // Death 1 belongs to producer 2, whose inscriptions are deleted.
    morte(1, 2);
    c.execute("delete from inscricoes where cod_proprietario = 2");
    animalMorto(1, 105000000000011LL, "DOENCA", "Macho");
    morte(2);
    // Death 2 holds only an untagged female aged 4 months.
    animalMorto(2, 3, "DOENCA", "Fêmea", 4);
    r.Morte(1);   // the list needs the producer's inscription at the farm
    EXPECT_TRUE(vis.formularios().isEmpty());
    r.Morte_Foto(1);   // the photo form does not
    EXPECT_EQ(vis.relatorios.size(), 1u);
    r.Morte_Foto(2);   // nobody to show a box for
    EXPECT_EQ(vis.relatorios.size(), 1u);
    // The list of death 2 prints, since the untagged animal still has a row there.
    vis.via("btnViaCertificadora");
    r.Morte(2);
    EXPECT_EQ(vis.relatorios.size(), 2u);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(Eventos, TwoRunsInARowPrintTheSameDocument)
{
    morte(1);
    animalMorto(1, 105000000000011LL, "DOENCA", "Macho");
    animalMorto(1, 5, "AFOGAMENTO", "Fêmea", 7);
    vis.via("btnViaCertificadora").via("btnViaEras");
    // Printing twice, with a different copy each time, must give the same text, so nothing from
    // the first run leaks into the second.
    r.Morte(1);
    r.Morte(1);
    ASSERT_EQ(vis.relatorios.size(), 2u);
    EXPECT_EQ(textoPdf(vis.relatorios[0]), textoPdf(vis.relatorios[1]));
}

// ------------------------------------------------------------------------------------ re-identification

class Reidentificacoes : public Eventos {
protected:
    void SetUp() override
    {
        Eventos::SetUp();
        // A certifier row whose name matches farm 10's certifier, with a 120 x 60 blue logo. The
        // sheet copies its company name, town, state, phone, site and logo.
        c.execute("insert into lista_certificadoras (cnpj, nome, razao_social, cidade, uf, telefone, site, logo) "
                  "values ('01.234.567/0001-89', 'CERTBOV', 'CERTIFICADORA BOVINA LTDA', 'GOIANIA', 'GO', "
                  "'(62) 3333-4444', 'www.certbov.com.br', :logo)",
                  {{"logo", png(120, 60, Qt::blue)}});
        // The old number 011 (Macho) becomes 029 (Fêmea, GI), both born on 05/03/2022. The sheet
        // prints the new number's birth date, breed and sex.
        animal(105000000000011LL, "Macho", QDate(2022, 3, 5), 6);
        animal(105000000000029LL, "Fêmea", QDate(2022, 3, 5), 1, "GI");
        c.execute("insert into reidentificacao (id, cod_propriedade, cod_proprietario, data) "
                  "values (1, 10, :p, '2024-06-12')",
                  {{"p", 1}});
        c.execute("insert into reidentificacao_animais (reidentificacao_id, data_reidentificacao, sisbov_antigo, "
                  "sisbov_novo) values (1, '2024-06-12', 105000000000011, 105000000000029)");
    }
    // The logo is found as a non-null picture item on the first page.
    static bool temLogo(const PreparedReport& rel)
    {
        for (const PreparedItem& it : rel.pages[0].items)
            if (it.kind == ReportObjectKind::Picture && !it.image.isNull())
                return true;
        return false;
    }
};

TEST_F(Reidentificacoes, SheetShowsTheNewNumbersDataAndTheCertifier)
{
    r.Reidentificacao(1);
    ASSERT_EQ(vis.relatorios.size(), 1u);
    EXPECT_EQ(vis.titulos[0], QStringLiteral("Reidentificação de Animais Nº 1"));
    const QStringList t = vis.texto();
    EXPECT_TRUE(temLinha(t, QStringLiteral("PLANILHA DE REIDENTIFICAÇÃO DE ANIMAIS"))) << t.join("\n").toStdString();
    EXPECT_TRUE(temLinha(t, "Data: 12/06/2024"));
    EXPECT_TRUE(temLinha(t, "Nome do Produtor/Razão Social: ANA MARIA"));
    EXPECT_TRUE(t.contains("CPF: 111.444.777-35 CNPJ:"));
    EXPECT_TRUE(t.contains("NIRF: 12345678 INCRA:"));
    EXPECT_TRUE(t.contains(QStringLiteral("ID Sisbov da Propriedade: 4321 Inscrição Estadual: 28.10.1")));
    EXPECT_TRUE(temLinha(t, "DADOS ATUAIS"));
    EXPECT_TRUE(t.contains("105000000000011 05/03/2022 GI Fêmea 105000000000029"));
    EXPECT_TRUE(temLinha(t, "Total de animais a serem re-identificados:"));
    EXPECT_TRUE(t.contains("CERTIFICADORA BOVINA LTDA"));
    EXPECT_TRUE(t.contains("GOIANIA - GO (62) 3333-4444"));
    EXPECT_TRUE(t.contains("www.certbov.com.br"));
    EXPECT_TRUE(temLinha(t, QStringLiteral("Telva - Versão ERA´s Página: 1 de 1")));
    EXPECT_TRUE(temLogo(vis.relatorios[0]));
}

TEST_F(Reidentificacoes, CompanyProducerFillsTheCnpjCellAndAnUnknownCertifierLeavesItsBlockEmpty)
{
    // Producer 2 is the company, the certifier name matches no row, and farm 10's number becomes a
    // 13-digit INCRA.
    c.execute("update reidentificacao set cod_proprietario = 2");
    c.execute("update propriedades set certificadora = 'OUTRA', nirf = '9501234567890'");
    r.Reidentificacao(1);
    ASSERT_EQ(vis.relatorios.size(), 1u);
    const QStringList t = vis.texto();
    // The document goes to the CNPJ field and leaves CPF empty, just as the 13-digit number leaves
    // NIRF empty.
    EXPECT_TRUE(t.contains("CPF: CNPJ: 12.345.678/0001-95")) << t.join("\n").toStdString();
    EXPECT_TRUE(t.contains("NIRF: INCRA: 9501234567890"));
    EXPECT_FALSE(temLinha(t, "CERTIFICADORA BOVINA"));
    // Without a certifier row the town is empty, so no line may contain a '-'.
    EXPECT_FALSE(t.contains("-")) << "no town-state separator without a town";
    EXPECT_FALSE(temLinha(t, "www."));
    EXPECT_FALSE(temLogo(vis.relatorios[0]));
}

// A CPF or a NIRF stored with blanks around it, a tab beside it or without its punctuation (an older database, a row
// typed in the database tool) is judged by its digits and printed in its own field, as the number it is; the CNPJ
// and INCRA fields stay empty.
TEST_F(Reidentificacoes, ACpfAndANirfStoredWithBlanksAroundThemFillTheirOwnFields)
{
    // The NIRF must always print as 12345678 in the NIRF field, while CNPJ and INCRA stay empty.
    // The CPF prints trimmed, with the punctuation it was stored with.
    const struct {
        const char* cpf;
        const char* nirf;
        const char* cpfImpresso;
    } casos[] = {{" 111.444.777-35", " 12345678", "111.444.777-35"},
                 {"111.444.777-35 ", "12345678 ", "111.444.777-35"},
                 {" 111.444.777-35 ", "  12345678 ", "111.444.777-35"},
                 {"11144477735", "12345678\t", "11144477735"},
                 {"\t111.444.777-35", "\u00a012345678", "111.444.777-35"}};
    for (const auto& k : casos) {
        const QString cpf = QString::fromUtf8(k.cpf), nirf = QString::fromUtf8(k.nirf);
        SCOPED_TRACE(QString("'%1' '%2'").arg(cpf, nirf).toStdString());
        c.execute("update proprietarios set cpf_cgc = :c where cod_proprietario = 1", {{"c", cpf}});
        c.execute("update propriedades set nirf = :n where cod_propriedade = 10", {{"n", nirf}});
        r.Reidentificacao(1);
        const QStringList t = vis.texto();
        EXPECT_TRUE(t.contains(QString("CPF: %1 CNPJ:").arg(k.cpfImpresso))) << t.join("\n").toStdString();
        EXPECT_TRUE(t.contains("NIRF: 12345678 INCRA:")) << t.join("\n").toStdString();
    }
}

TEST_F(Reidentificacoes, NothingWithoutAnimalsOrInscription)
{
    // The deletes add up, so the second pass has neither inscriptions nor animals.
    for (const char* sql : {"delete from inscricoes", "delete from reidentificacao_animais"}) {
        SCOPED_TRACE(sql);
        c.execute(sql);
        r.Reidentificacao(1);
        EXPECT_TRUE(vis.formularios().isEmpty());
    }
    // Re-identification 99 does not exist.
    r.Reidentificacao(99);
    EXPECT_TRUE(vis.formularios().isEmpty());
    EXPECT_TRUE(prompts.shown().empty());
}

// ------------------------------------------------------------------------------------ alteration sheet

class Alteracoes : public Eventos {
protected:
    void SetUp() override
    {
        Eventos::SetUp();
        // Five animals, each with one kind of change or an unknown breed. All are born and
        // identified on 10/01/2023 before any change.
        c.execute("insert into alteracoes (id_alteracao, cod_propriedade, cod_proprietario, data) "
                  "values (1, 10, 1, '2024-06-11')");
        mudanca(105000000000011LL, "NE", "GI", "Macho", "Macho", QDate(2023, 1, 10));   // breed only
        mudanca(105000000000029LL, "NE", "NE", "Macho", "Fêmea", QDate(2023, 1, 10));   // sex only
        mudanca(105000000000037LL, "NE", "NE", "Fêmea", "Fêmea", QDate(2023, 2, 1));   // birth date only
        mudanca(105000000000045LL, "NE", "XX", "Macho", "Macho", QDate(2023, 1, 10));   // new breed unknown
        mudanca(105000000000053LL, "ZZ", "ZZ", "Macho", "Fêmea", QDate(2023, 1, 10));   // old breed unknown
    }
    // Registers the animal with its old sex and stores the old and new breed, sex and birth date.
    // The identification date never changes.
    void mudanca(qlonglong n, const QString& raca, const QString& nova, const QString& sexo, const QString& novoSexo,
                 const QDate& novaData)
    {
        animal(n, sexo);
        c.execute("insert into alteracoes_animais (id_alteracao, nro_sisbov, data_nasc, n_data_nasc, "
                  "data_identificacao, n_data_identificacao, raca, n_raca, sexo, n_sexo) "
                  "values (1, :n, '2023-01-10', :nd, '2023-01-10', '2023-01-10', :r, :nr, :s, :ns)",
                  {{"n", n}, {"nd", novaData}, {"r", raca}, {"nr", nova}, {"s", sexo}, {"ns", novoSexo}});
    }
};

TEST_F(Alteracoes, SheetPrintsOnlyWhatChangesAndSexesAsTheirFirstLetter)
{
    r.AlteracaoAnimais(1);
    ASSERT_EQ(vis.relatorios.size(), 1u);
    EXPECT_EQ(vis.titulos[0], QStringLiteral("Animais do Lote de Alteração Nº 1"));
    const QStringList t = vis.texto();
    EXPECT_TRUE(t.contains(QStringLiteral("Planilha de Alteração de Animais no SISBOV - Código 1")));
    EXPECT_TRUE(t.contains(QStringLiteral("ANEXO A PLANILHA DE ALTERAÇÃO DE ANIMAIS - CÓDIGO 1")));
    // The rows read number, current birth date, current breed by description, current sex letter,
    // and then only the value that changes: Gir, F or 01/02/2023. The unknown XX and ZZ show as
    // codes.
    EXPECT_TRUE(t.contains("Total: 5")) << t.join("\n").toStdString();
    EXPECT_TRUE(temLinha(t, "Dados Atuais Dados Para Alterar"));
    // Every animal the total counts has its row; a breed missing from the breed list shows its code.
    EXPECT_EQ(t.filter(QRegularExpression("^1050000000000\\d\\d ")),
              (QStringList{"105000000000011 10/01/2023 Nelore M Gir", "105000000000029 10/01/2023 Nelore M F",
                           "105000000000037 10/01/2023 Nelore F 01/02/2023", "105000000000045 10/01/2023 Nelore M XX",
                           "105000000000053 10/01/2023 ZZ M F"}))
        << t.join("\n").toStdString();
    EXPECT_TRUE(temLinha(t, QStringLiteral("Telva - Planilha de Alteração de Animais no Sisbov - Código 1")));
}

TEST_F(Alteracoes, SheetLeavesNoFilesBehind)
{
    // No .xml file may be left next to the executable or in p.pasta() after printing.
    const QString programa = QCoreApplication::applicationFilePath();
    r.AlteracaoAnimais(1);
    ASSERT_EQ(vis.relatorios.size(), 1u);
    EXPECT_FALSE(QFile::exists(programa + ".animais1.xml"));
    EXPECT_FALSE(QFile::exists(programa + ".animais2.xml"));
    EXPECT_TRUE(QDir(p.pasta()).entryList({"*.xml"}, QDir::Files).isEmpty());
}

TEST_F(Alteracoes, ChangeNotFoundPrintsNothing)
{
    // Alteration 2 has no row, so nothing opens and nothing is asked.
    r.AlteracaoAnimais(2);
    EXPECT_TRUE(vis.formularios().isEmpty());
    EXPECT_TRUE(prompts.shown().empty());
}
