// The movement communication notices, printed from a small database: birth, entry (Annex V), exit (Annex VI)
// and exit to a slaughterhouse (Annex VII), with their questions and copy dialogs.
#include "RelatorioFixture.h"

namespace {

// Each test prints one notice of the types below, built from the helpers that follow.
class Comunicados : public RelatorioFixture {
protected:
    void SetUp() override
    {
        RelatorioFixture::SetUp();
        // Farm 20 is the slaughterhouse; the Annex VII test expects this CNPJ, 1234 as its
        // SIF/SIE/SIM number and CARNES BOAS as its trade name.
        propriedade(20, "FRIGORIFICO CENTRAL SA", "98.765.432/0001-10", 1234, "FRIGORIFICO", "CARNES BOAS");
        // Collection 7 of farm 10 and producer 1 is the collection in which notice animals are
        // marked as read.
        coleta(7, 10, 1);
    }

    // A communication of `tipo` from farm 10 / producer 1 to farm `destino` / producer 2 with animals
    // 105000000000011.. (sexes in turn from `sexos`), each read in collection 7.
    void comunicado(int id, const QString& tipo, int destino, const QStringList& sexos)
    {
        // All dates are fixed: the notice on 10/06/2024, the exit on 08/06/2024 and the arrival on
        // 09/06/2024. The exit and entry notices print the last two.
        c.execute("insert into comunicados (id_comunicado, tipo, data_comunicado, origem_cod_propriedade, "
                  "origem_cod_proprietario, origem_data_saida, destino_cod_propriedade, destino_cod_proprietario, "
                  "destino_data_chegada) values (:id, :t, '2024-06-10', 10, 1, '2024-06-08', :d, 2, '2024-06-09')",
                  {{"id", id}, {"t", tipo}, {"d", destino}});
        // Animals are numbered upward by one from 105000000000011, so three sexes give 011, 012
        // and 013, all of breed NE and all read in collection 7.
        for (int i = 0; i < sexos.size(); ++i)
            animalComunicado(id, 105000000000011LL + i, sexos[i], "NE", true);
    }

    void animalComunicado(int id, qlonglong n, const QString& sexo, const QString& raca, bool lidoNaColeta)
    {
        // The register row is inserted only when the number is new, so one number can join more
        // than one notice without a duplicate row.
        if (c.scalar("select count(*) from animais where nro_sisbov = :n", {{"n", n}}).toInt() == 0)
            animal(n, sexo);
        c.execute("insert into comunicados_animais (id_comunicado, nro_sisbov, id_coleta, raca, sexo) "
                  "values (:id, :n, 7, :r, :s)",
                  {{"id", id}, {"n", n}, {"r", raca}, {"s", sexo}});
        // An unread animal lets a test tell which notices list only animals read in their
        // collection and which list every animal.
        if (lidoNaColeta)
            c.execute("insert into coleta_animais (id_coleta, nro_sisbov) values (7, :n)", {{"n", n}});
    }

    void gtas(int id, int quantas)
    {
        // GTA i gets number 900 + i as text, state SP, series A and one animal. Seven GTAs
        // therefore print as 'SP - A - 901' through 'SP - A - 907'.
        for (int i = 1; i <= quantas; ++i)
            c.execute("insert into comunicados_gtas (id_comunicado, uf_gta, numero_gta, serie_gta, quantidade_animais, "
                      "data_emissao, data_vencimento) values (:id, 'SP', :n, 'A', 1, '2024-06-07', '2024-06-12')",
                      {{"id", id}, {"n", QString::number(900 + i)}});
    }
};

} // namespace

TEST_F(Comunicados, BirthNoticeListsReadNumbersWhileItsTotalsCountEveryAnimal)
{
    // Five animals in all: three read (M, F, M), one female left unread and one read male of breed
    // ZZ. The totals count all five (3 males, 2 females), but the number list shows only the three
    // read NE animals.
    comunicado(1, "Entrada por Nascimentos", 10, {"Macho", "Fêmea", "Macho"});
    animalComunicado(1, 105000000000099LL, "Fêmea", "NE", false);   // not read in its collection
    animalComunicado(1, 105000000000098LL, "Macho", "ZZ", true);    // breed unknown to the list
    r.ComEntradaNascimento(1);
    ASSERT_EQ(vis.relatorios.size(), 1u);
    EXPECT_EQ(vis.titulos[0], "Comunicado de Entrada por Nascimento 1");
    const QStringList t = vis.texto();
    EXPECT_TRUE(t.contains(QStringLiteral("Comunicado de Entrada de Animais por Nascimento - Código 1")));
    EXPECT_TRUE(temLinha(t, "Produtor: ANA MARIA CPF: 111.444.777-35"));
    EXPECT_TRUE(temLinha(t, "ID SISBOV: 4321 NIRF: 12345678"));
    EXPECT_TRUE(temLinha(t, QStringLiteral("Total: 5 Total Machos: 3 Total Fêmeas: 2"))) << t.join("\n").toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("ANEXO AO COMUNICADO DE ENTRADA DE ANIMAIS - CÓDIGO 1")));
    // The three listed numbers share one line of the annex.
    EXPECT_TRUE(t.contains("105000000000011 105000000000012 105000000000013"));
    EXPECT_FALSE(temLinha(t, "105000000000099"));
    EXPECT_FALSE(temLinha(t, "105000000000098"));
    // The birth notice asks no question; nothing was queued on prompts, and it stays empty.
    EXPECT_TRUE(temLinha(t, QStringLiteral("Telva - Comunicado de Nascimento de Código 1 Página: 1 de 1")));
    EXPECT_TRUE(temLinha(t, "Data: 10/06/2024"));
    EXPECT_TRUE(prompts.shown().empty());
}

// A document is labelled by its digits: the shapes this program stores, and those an older database or the database
// tool left without punctuation or with a tab, alike; a NIRF short of its digits gets no label.
TEST_F(Comunicados, DocumentLabelsFollowTheDigitsOfTheStoredDocuments)
{
    // The labels follow the digit counts: 11 digits give CPF, 14 give CNPJ, 8 give NIRF and 13
    // give INCRA. A 7-digit NIRF prints right after the SISBOV id with no label.
    struct Case {
        QString cpf, nirf;
        QString produtor, propriedade;   // what the header line must read
    };
    const Case cases[] = {
        {"111.444.777-35", "12345678", "CPF: 111.444.777-35", "NIRF: 12345678"},
        {"98.111.222/0001-33", "9501234567890", "CNPJ: 98.111.222/0001-33", "INCRA: 9501234567890"},
        {"11144477735", "1234567", "CPF: 11144477735", "ID SISBOV: 4321 1234567"},
        {"98111222000133", "\t12345678", "CNPJ: 98111222000133", "NIRF: 12345678"},
        {"111.444.777-35\t", "9501234567890\t", "CPF: 111.444.777-35", "INCRA: 9501234567890"},
    };
    comunicado(1, "Entrada por Nascimentos", 10, {"Macho"});
    // Producer 1's document and farm 10's NIRF are overwritten before each print, so every case
    // stands on its own values.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.cpf.toStdString());
        c.execute("update proprietarios set cpf_cgc = :d where cod_proprietario = 1", {{"d", k.cpf}});
        c.execute("update propriedades set nirf = :n where cod_propriedade = 10", {{"n", k.nirf}});
        r.ComEntradaNascimento(1);
        const QStringList t = vis.texto();
        EXPECT_TRUE(temLinha(t, k.produtor)) << t.join(" | ").toStdString();
        EXPECT_TRUE(temLinha(t, k.propriedade)) << t.join(" | ").toStdString();
    }
}

TEST_F(Comunicados, PurchaseAsksWhichNoticeAndTheUserCanGoBackAndForth)
{
    comunicado(3, "Entrada por Compras", 11, {"Macho", "Fêmea"});
    // respostas lists the buttons pressed on successive questions, which alternate from entry to
    // exit and back, starting with entry.
    struct Case {
        QList<Prompt::Button> respostas;
        const char* titulo;   // nullptr: nothing printed
    };
    const Case cases[] = {
        {{Prompt::Yes}, "Comunicado de Entrada de Animais - Anexo V - Código 3"},
        {{Prompt::No, Prompt::Yes}, "Comunicado de Saída de Animais - Anexo VI - Código 3"},
        {{Prompt::No, Prompt::No, Prompt::Yes}, "Comunicado de Entrada de Animais - Anexo V - Código 3"},
        {{Prompt::No, Prompt::Cancel}, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.respostas.size());
        vis.relatorios.clear();
        // A fresh PromptScript for each case, with every answer tied to the text its question must
        // carry.
        PromptScript perguntas;
        // entrada flips after each queued answer, so the expected question text alternates as a No
        // moves from the entry question to the exit one and back.
        bool entrada = true;
        for (Prompt::Button b : k.respostas) {
            perguntas.answer(b, entrada ? "<Sim> Comunicado de Entrada da Propriedade de Destino"
                                        : "<Sim> Comunicado de Saída da Propriedade de Origem");
            entrada = !entrada;
        }
        // The copy dialog's answer is queued only for the cases that print.
        if (k.titulo)
            vis.via("btnViaCertificadora");
        r.ComEntradaCompra(3);
        perguntas.expectAllUsed();
        // Only the first question's title, default button and buttons are checked: 'Aviso', No,
        // and Yes, No and Cancel.
        EXPECT_EQ(perguntas.shown().front().title, "Aviso");
        EXPECT_EQ(perguntas.shown().front().defaultButton, Prompt::No);
        EXPECT_EQ(perguntas.shown().front().buttons, Prompt::Yes | Prompt::No | Prompt::Cancel);
        if (!k.titulo) {
            EXPECT_TRUE(vis.relatorios.empty());
            continue;
        }
        ASSERT_EQ(vis.relatorios.size(), 1u);
        EXPECT_TRUE(vis.texto().contains(QString::fromUtf8(k.titulo))) << vis.texto().join(" | ").toStdString();
    }
}

TEST_F(Comunicados, EntryNoticeShowsBothSidesAndItsGtasSixToARow)
{
    // Three animals (1 male, 2 females) and seven GTAs. Six GTAs fill one row, and 907 carries
    // into a second.
    comunicado(3, "Entrada por Compras", 11, {"Macho", "Fêmea", "Fêmea"});
    gtas(3, 7);
    PromptScript perguntas;
    perguntas.answer(Prompt::Yes);
    vis.via("btnViaEras");
    r.ComEntradaCompra(3);
    ASSERT_EQ(vis.relatorios.size(), 1u);
    EXPECT_EQ(vis.titulos[0], "Comunicado de Entrada por Compra 3");
    const QStringList t = vis.texto();
    EXPECT_TRUE(t.contains("Origem dos Animais"));
    EXPECT_TRUE(t.contains("Destino dos Animais"));
    // The destination side shows producer 2 and farm 11, whose 13-digit number prints as INCRA.
    EXPECT_TRUE(temLinha(t, "Produtor: AGROPECUARIA BOI GORDO LTDA CNPJ: 12.345.678/0001-95"));
    EXPECT_TRUE(temLinha(t, "Propriedade: SITIO AGUA FRIA"));
    EXPECT_TRUE(temLinha(t, "INCRA: 9501234567890"));
    EXPECT_TRUE(temLinha(t, QStringLiteral("Total: 3 Machos: 1 Fêmeas: 2 Data de Chegada: 09/06/2024")));
    EXPECT_TRUE(t.contains("SP - A - 901 SP - A - 902 SP - A - 903 SP - A - 904 SP - A - 905 SP - A - 906"));
    EXPECT_TRUE(t.contains("SP - A - 907"));
    EXPECT_TRUE(t.contains(QStringLiteral("RELAÇÃO DE NUMEROS MOVIMENTADOS")));
    EXPECT_TRUE(temLinha(t, QStringLiteral("Telva - Comunicado de Entrada de Código 3")));
}

TEST_F(Comunicados, BothCopiesPrintTheSamePageAndNoButtonPrintsNothing)
{
    comunicado(4, "Saída para Produtor/Propriedade", 11, {"Macho"});
    PromptScript perguntas;
    // Each of the three runs answers its question Yes. The copy dialog answers certifier copy,
    // ERAS copy, then an empty button name, which is taken as closing it with Esc.
    perguntas.answer(Prompt::Yes).answer(Prompt::Yes).answer(Prompt::Yes);
    vis.via("btnViaCertificadora").via("btnViaEras").via("");
    r.ComSaidaOutras(4);
    r.ComSaidaOutras(4);
    r.ComSaidaOutras(4);
    // The copy dialog shows all three times, but only the first two runs print.
    EXPECT_EQ(vis.formularios().count("Tfrm_Vias_ERAS_Certificadora"), 3);
    ASSERT_EQ(vis.relatorios.size(), 2u) << "Esc on the copy dialog prints nothing";
    // Both copies produce the same PDF text, so the copy chosen changes nothing printed here.
    const QStringList certificadora = textoPdf(vis.relatorios[0]);
    EXPECT_EQ(certificadora, textoPdf(vis.relatorios[1]));
    EXPECT_TRUE(certificadora.contains(QStringLiteral("Comunicado de Saída de Animais - Anexo VI - Código 4")));
    EXPECT_TRUE(temLinha(certificadora, QStringLiteral("Data de Saída: 08/06/2024")));
    EXPECT_TRUE(certificadora.contains(QStringLiteral("ANEXO AO COMUNICADO DE SAÍDA DE ANIMAIS")));
    EXPECT_TRUE(certificadora.contains(QStringLiteral("CÓDIGO 4")));
    EXPECT_EQ(vis.titulos[0], QStringLiteral("Comunicado de Saída para Outras 4"));
}

TEST_F(Comunicados, SlaughterhouseNoticeAsksForTheTradeNameAndDrawsABarcodePerNumber)
{
    // Three read animals (M, M, F), an unread male that is kept because this notice needs no
    // reading, and a read male of breed ZZ that is dropped. That leaves four numbers to print.
    comunicado(5, "Saída para Frigorífico", 20, {"Macho", "Macho", "Fêmea"});
    animalComunicado(5, 105000000000097LL, "Macho", "NE", false);   // kept: no collection needed here
    animalComunicado(5, 105000000000098LL, "Macho", "ZZ", true);    // dropped: breed unknown
    PromptScript perguntas;
    // The trade-name question comes once per print: No on the first run and Yes on the second, so
    // only the second report shows 'Fantasia:'.
    perguntas.answer(Prompt::No, "Imprimir nome Fantasia do Frigorífico?")
        .answer(Prompt::Yes, "Imprimir nome Fantasia do Frigorífico?");
    vis.via("btnViaCertificadora").via("btnViaEras");
    r.ComSaidaFrigorifico(5);
    r.ComSaidaFrigorifico(5);
    perguntas.expectAllUsed();
    EXPECT_EQ(perguntas.shown().front().title, "Telva");
    EXPECT_EQ(vis.formularios().count("Tfrm_Vias_ERAS_Frigorifico"), 2);
    ASSERT_EQ(vis.relatorios.size(), 2u);

    const QStringList semFantasia = textoPdf(vis.relatorios[0]);
    EXPECT_FALSE(temLinha(semFantasia, "Fantasia:"));
    EXPECT_FALSE(temLinha(semFantasia, "CARNES BOAS"));
    const QStringList comFantasia = textoPdf(vis.relatorios[1]);
    EXPECT_TRUE(temLinha(comFantasia, "Fantasia: CARNES BOAS"));

    EXPECT_TRUE(comFantasia.contains(QStringLiteral("Comunicado de Saída de Animais para Frigorífico - Anexo VII")));
    EXPECT_TRUE(temLinha(comFantasia, QStringLiteral("Frigorífico: FRIGORIFICO CENTRAL SA")));
    EXPECT_TRUE(temLinha(comFantasia, QStringLiteral("CNPJ: 98.765.432/0001-10 NÚMERO SIF, SIE OU SIM: 1234")));
    EXPECT_TRUE(temLinha(comFantasia, "105000000000097"));
    EXPECT_FALSE(temLinha(comFantasia, "105000000000098"));
    // Counts barcode items with bars across every page of the second report; the four printed
    // animals give 4.
    int barras = 0;
    for (const PreparedPage& pg : vis.relatorios[1].pages)
        for (const PreparedItem& it : pg.items)
            if (it.kind == ReportObjectKind::Barcode && !it.bars.isEmpty())
                ++barras;
    EXPECT_EQ(barras, 4);
}

TEST_F(Comunicados, TypeOfTheCommunicationPicksTheNotice)
{
    struct Case {
        QString tipo;
        QList<Prompt::Button> respostas;
        const char* via;
        const char* titulo;   // nullptr: nothing printed and nothing said
    };
    // Only the four exact type strings pick a notice. The birth notice takes no answer and no copy
    // choice, while each of the other three takes one Yes and an ERAS copy.
    const Case cases[] = {
        {"Entrada por Nascimentos", {}, nullptr, "Comunicado de Entrada de Animais por Nascimento - Código 6"},
        {"Entrada por Compras", {Prompt::Yes}, "btnViaEras", "Comunicado de Entrada de Animais - Anexo V - Código 6"},
        {"Saída para Produtor/Propriedade", {Prompt::Yes}, "btnViaEras",
         "Comunicado de Saída de Animais - Anexo VI - Código 6"},
        {"Saída para Frigorífico", {Prompt::Yes}, "btnViaEras",
         "Comunicado de Saída de Animais para Frigorífico - Anexo VII"},
        {"saída para frigorífico", {}, nullptr, nullptr},   // compared exactly
        {"Transferência", {}, nullptr, nullptr},
    };
    // Notice 6 is created once with a placeholder type, and its tipo is rewritten before each
    // case.
    comunicado(6, "x", 20, {"Macho"});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tipo.toStdString());
        c.execute("update comunicados set tipo = :t where id_comunicado = 6", {{"t", k.tipo}});
        vis.relatorios.clear();
        PromptScript perguntas;
        for (Prompt::Button b : k.respostas)
            perguntas.answer(b);
        if (k.via)
            vis.via(k.via);
        r.ImprimeComunicado(6);
        perguntas.expectAllUsed();
        if (!k.titulo) {
            EXPECT_TRUE(vis.relatorios.empty());
            EXPECT_TRUE(perguntas.shown().empty());
            continue;
        }
        ASSERT_EQ(vis.relatorios.size(), 1u);
        EXPECT_TRUE(vis.texto().contains(QString::fromUtf8(k.titulo))) << vis.texto().join(" | ").toStdString();
    }
    vis.relatorios.clear();
    // A notice id with no row prints nothing.
    r.ImprimeComunicado(999);
    EXPECT_TRUE(vis.relatorios.empty());
}

TEST_F(Comunicados, MissingPartiesOrAnimalsPrintNothingAndSayNothing)
{
    struct Case {
        const char* what;
        const char* sql;
    };
    // Each case breaks one requirement: no animals at all, only animals of breed ZZ, or a
    // destination producer that does not exist.
    const Case cases[] = {
        {"no animal", "delete from comunicados_animais"},
        {"no printable animal", "update comunicados_animais set raca = 'ZZ'"},
        {"destination producer gone", "update comunicados set destino_cod_proprietario = 99"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Every pass empties the tables and recreates notice 8, so each case breaks a notice that
        // would otherwise print.
        c.execute("delete from comunicados_animais");
        c.execute("delete from coleta_animais");
        c.execute("delete from comunicados");
        comunicado(8, "Entrada por Nascimentos", 10, {"Macho"});
        c.execute(k.sql);
        r.ComEntradaNascimento(8);
        EXPECT_TRUE(vis.formularios().isEmpty());
        EXPECT_TRUE(prompts.shown().empty());
    }
}
