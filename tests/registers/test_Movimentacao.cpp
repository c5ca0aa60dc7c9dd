// The save and deletion of movement communications and the rules behind them, without a screen.
#include "test_MovimentacaoComum.h"
#include "data/DbError.h"

using namespace Movimentacao;

namespace {

// Tests the Movimentacao routines: the checks on GTAs, deadlines and pasted number lists, the
// lookup of candidate animals from collections, the selection rules of each kind, and the save and
// deletion of communications through the fixture's connection c. Save tests compare animals() and
// the communication row counts before and after a call, showing that a refused or stopped save
// writes nothing. Deletion tests check which animals get back their earlier status, farm and
// owner, and which are kept because a later operation changed them. mensagemDe runs a call and
// returns its DbError message, or an empty string when nothing is thrown.
QString mensagemDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const DbError& e) {
        return e.message();
    }
    return {};
}

} // namespace

class MovimentacaoRotinas : public MovimentacaoBase {};

TEST(MovimentacaoGta, RulesOfAGtaBeforeItIsListed)
{
    const QDate d1(2024, 6, 1), d2(2024, 6, 10);
    struct Case {
        Gta g;
        const char* erro;   // nullptr: accepted
    };
    // Fields run UF, number, series, quantity, emission, expiry, and conferirGta returns the error
    // text or an empty string. Blanks alone count as no number, and an expiry equal to the
    // emission is accepted.
    const Case cases[] = {
        {{"MS", "123", "A", 5, d1, d2}, nullptr},
        {{"MS", "123", "A", 5, d1, d1}, nullptr},   // valid for one day only
        {{"MS", "", "A", 5, d1, d2}, "Informe o número da GTA!"},
        {{"MS", "   ", "A", 5, d1, d2}, "Informe o número da GTA!"},
        {{"MS", "123", "", 5, d1, d2}, "Informe a série da GTA!"},
        {{"", "123", "A", 5, d1, d2}, "Informe a UF da GTA!"},   // the UF list has empty items
        {{"MS", "123", "A", 0, d1, d2}, "A quantidade de animais da GTA deve ser maior que zero!"},
        {{"MS", "123", "A", -3, d1, d2}, "A quantidade de animais da GTA deve ser maior que zero!"},
        {{"MS", "123", "A", 5, QDate(), d2}, "Informe a data de emissão da GTA!"},
        {{"MS", "123", "A", 5, d1, QDate()}, "Informe a data de vencimento da GTA!"},
        {{"MS", "123", "A", 5, d2, d1}, "A data de vencimento da GTA não pode ser anterior à data de emissão!"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.g.numero.toStdString() + "/" + k.g.serie.toStdString() + "/" + std::to_string(k.g.quantidade));
        EXPECT_EQ(conferirGta(k.g), k.erro ? QString::fromUtf8(k.erro) : QString());
    }
}

TEST(MovimentacaoGta, WindowRunsFromTheLatestEmissionToTheEarliestExpiry)
{
    // Emitted 01/03 and 05/03, expiring 10/03 and 08/03: both are valid only from 05/03 to 08/03.
    const Janela j = janelaGtas({{"MS", "1", "A", 1, QDate(2024, 3, 1), QDate(2024, 3, 10)},
                                 {"MS", "2", "A", 1, QDate(2024, 3, 5), QDate(2024, 3, 8)}});
    EXPECT_EQ(j.inicio, QDate(2024, 3, 5));
    EXPECT_EQ(j.fim, QDate(2024, 3, 8));
    // An empty list gives no window: both ends are invalid dates.
    const Janela vazia = janelaGtas({});
    EXPECT_FALSE(vazia.inicio.isValid());
    EXPECT_FALSE(vazia.fim.isValid());
}

TEST(MovimentacaoPrazo, AnimalIdentifiedMoreThan31DaysAfterTheArrival)
{
    const QDate chegada(2024, 6, 1);
    struct Case {
        QList<QDate> identificacoes;
        int esperado;
    };
    // The result is the index of the first animal identified more than 31 days after arrival, or
    // -1. From 01/06/2024, 02/07 is day 31 and passes, while 03/07 is day 32. An identification
    // before arrival or a null date does not count.
    const Case cases[] = {
        {{QDate(2024, 7, 2)}, -1},                       // exactly 31 days later
        {{QDate(2024, 7, 3)}, 0},                        // 32 days
        {{QDate(2024, 5, 1), QDate(2024, 7, 3)}, 1},     // the first late one
        {{QDate(), QDate(2024, 6, 20)}, -1},             // no date: nothing to compare
    };
    for (const Case& k : cases) {
        std::vector<Animal> animais;
        for (const QDate& d : k.identificacoes) {
            Animal a;
            a.dataIdentificacao = d;
            animais.push_back(a);
        }
        EXPECT_EQ(identificadoAposPrazo(animais, chegada), k.esperado);
    }
}

TEST(MovimentacaoLista, PastedTextGivesValidNumbersOnceAndStaysBounded)
{
    const qint64 a = sisbovCompleto(10500000100001), b = sisbovCompleto(10500000100002);
    const QString sa = QString::number(a), sb = QString::number(b);
    QString digitoErrado = sa;
    // Adds 1, modulo 10, to the digit at index 14, so the text keeps its length but no longer
    // passes the check the case below names.
    digitoErrado[14] = QChar('0' + (sa.at(14).digitValue() + 1) % 10);
    struct Case {
        QString texto;
        QList<qint64> numeros;
        int invalidos;
    };
    // Any mix of newline, comma, semicolon, tab or CRLF separates numbers, and a repeat is kept
    // once in first-seen order. Digits broken by spaces, dots and a dash are joined back. A short
    // digit run counts as invalid, while a word with no digits is not counted.
    const Case cases[] = {
        {sa + "\n" + sb + "\n", {a, b}, 0},
        {sa + ", " + sb + "; " + sa, {a, b}, 0},                               // separators, repeated number
        {sa + "\t" + sb + "\r\n", {a, b}, 0},
        {"105 00 000  " + sa.mid(8, 3) + "." + sa.mid(11, 3) + " - " + sa.mid(14), {a}, 0},   // range-box layout
        {digitoErrado + "\n" + sb, {b}, 1},                                  // wrong check digit
        {"12345\nabc\n" + sa, {a}, 1},                                       // too short; words ignored
        {"", {}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.texto.toStdString());
        const Lista l = lerLista(k.texto);
        EXPECT_EQ(l.numeros, k.numeros);
        EXPECT_EQ(l.invalidos.size(), k.invalidos);
        EXPECT_FALSE(l.cortada);
    }

    // Five numbers past kMaxNumerosLista: the list stops at the limit and cortada tells the caller
    // it was cut.
    QString muitos;
    for (int i = 0; i < kMaxNumerosLista + 5; ++i)
        muitos += QString::number(sisbovCompleto(10500000000000 + i)) + "\n";
    const Lista l = lerLista(muitos);
    EXPECT_EQ(l.numeros.size(), kMaxNumerosLista);
    EXPECT_TRUE(l.cortada);
    // The blanks alone reach kMaxTextoLista characters, so the valid number placed after them is
    // past the limit.
    const Lista enorme = lerLista(QString(kMaxTextoLista, ' ') + sa);
    EXPECT_TRUE(enorme.numeros.isEmpty()) << "nothing past the limit is read";
    EXPECT_TRUE(enorme.cortada);
}

TEST_F(MovimentacaoRotinas, CandidatesComeFromTheOwnersActiveCollectionsWithTheLatestReading)
{
    coleta(2, 10, 1, QDate(2024, 6, 5));
    coleta(3, 11, 2, QDate(2024, 6, 9));          // another owner
    coleta(4, 10, 1, QDate(2024, 6, 9), "F");     // closed
    animal(1);
    animal(2);
    animal(3);
    animal(4, 1, 10, 1, "ZZ");                    // breed not in the list
    lido(1, 1, 280);
    lido(2, 1, 310);                              // read again later: this reading counts
    lido(1, 2, 250);
    lido(3, 3, 400);
    lido(4, 2, 999);
    lido(1, 4);
    const Dono dono{10, 1};
    // Animal 1's latest active reading is the 310 in collection 2. Animal 2's reading in the
    // closed collection 4 is ignored, leaving collection 1. Animal 3 was read only by another
    // owner and animal 4 has an unknown breed, so two animals come back, in number order.
    const std::vector<Animal> faixa = animaisDaFaixa(c, nro(4), nro(1), dono);   // ends given backwards
    ASSERT_EQ(faixa.size(), 2u);
    EXPECT_EQ(faixa[0].nroSisbov, nro(1));
    EXPECT_EQ(faixa[0].idColeta.toInt(), 2);
    EXPECT_EQ(faixa[0].peso.toInt(), 310);
    EXPECT_EQ(faixa[1].nroSisbov, nro(2));
    EXPECT_EQ(faixa[1].idColeta.toInt(), 1);
    // A known breed gets its description filled in.
    EXPECT_EQ(faixa[1].racaDescricao.isEmpty(), false);

    QList<qint64> faltam;
    // Only animals found for this owner come back, and the rest land in faltam in the order given:
    // 3 was read only by another owner and 9 has no row.
    const std::vector<Animal> lista = animaisDaLista(c, {nro(3), nro(2), nro(9)}, dono, &faltam);
    ASSERT_EQ(lista.size(), 1u);
    EXPECT_EQ(lista[0].nroSisbov, nro(2));
    EXPECT_EQ(faltam, (QList<qint64>{nro(3), nro(9)}));

    // A list longer than one statement may hold is looked up in batches.
    QList<qint64> longa;
    rebanho(100, 1299);
    for (int i = 100; i < 1300; ++i)
        longa << nro(i);
    faltam.clear();
    // All 1200 come back and none is missing, so the batches together cover the list once.
    EXPECT_EQ(animaisDaLista(c, longa, dono, &faltam).size(), 1200u);
    EXPECT_TRUE(faltam.isEmpty());
}

TEST_F(MovimentacaoRotinas, SelectionSkipsRepeatedNumbersTheDeadAndNumbersAlreadyCommunicated)
{
    auto candidato = [](int i, int status, int saidas, int entradas) {
        Animal a;
        a.nroSisbov = nro(i);
        a.status = status;
        a.qtdSaidas = saidas;
        a.qtdEntradas = entradas;
        return a;
    };
    // Number 1 appears twice and 6 is passed as already listed; each candidate gives number,
    // status, exit count and entry count.
    const std::vector<Animal> candidatos = {candidato(1, 1, 0, 0), candidato(2, 3, 0, 0), candidato(3, 1, 1, 0),
                                            candidato(4, 1, 0, 1), candidato(5, 2, 0, 1), candidato(1, 1, 0, 0),
                                            candidato(6, 1, 0, 0)};
    struct Case {
        Tipo tipo;
        QList<int> aceitos, emEntrada, emSaida, naoVivos;
    };
    // A birth sends animals with an earlier entry to emEntrada but accepts the dead and exited
    // ones, and a purchase accepts all five. Both exits put animals with an earlier exit in
    // emSaida and those not alive, statuses 2 and 3 here, in naoVivos. The repeated 1 and the
    // listed 6 reach no list.
    const Case cases[] = {
        {Tipo::EntradaNascimento, {1, 2, 3}, {4, 5}, {}, {}},
        {Tipo::EntradaCompra, {1, 2, 3, 4, 5}, {}, {}, {}},
        {Tipo::SaidaProdutor, {1, 4}, {}, {3}, {2, 5}},
        {Tipo::SaidaFrigorifico, {1, 4}, {}, {3}, {2, 5}},
    };
    auto numeros = [](const QList<int>& l) {
        QList<qint64> out;
        for (int i : l)
            out << nro(i);
        return out;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(textoTipo(k.tipo).toStdString());
        const Selecao s = selecionar(k.tipo, candidatos, {nro(6)});   // 6 is already listed
        QList<qint64> aceitos, naoVivos;
        for (const Animal& a : s.aceitos)
            aceitos << a.nroSisbov;
        for (const Animal& a : s.naoVivos)
            naoVivos << a.nroSisbov;
        EXPECT_EQ(aceitos, numeros(k.aceitos));
        EXPECT_EQ(s.emEntrada, numeros(k.emEntrada));
        EXPECT_EQ(s.emSaida, numeros(k.emSaida));
        EXPECT_EQ(naoVivos, numeros(k.naoVivos));
    }
}

TEST_F(MovimentacaoRotinas, EachKindSavesItsRowsAndChangesTheAnimalsItMoves)
{
    struct Case {
        Tipo tipo;
        int destinoPropriedade, destinoProprietario;
        int status, propriedade, proprietario;   // what the animals show after the save
        int gtas;
    };
    // Per kind: the destination written, then the status, farm and owner the animals show after
    // the save, then the GTA rows. Only a producer exit moves the animals, to farm 11 of owner 2.
    // The slaughterhouse exit sets status 4 and leaves farm and owner, and a birth writes no GTA.
    const Case cases[] = {
        {Tipo::EntradaNascimento, 10, 1, 1, 10, 1, 0},
        {Tipo::EntradaCompra, 11, 2, 1, 10, 1, 1},
        {Tipo::SaidaProdutor, 11, 2, 1, 11, 2, 1},
        {Tipo::SaidaFrigorifico, 20, 20, 4, 10, 1, 1},
    };
    rebanho(1, 3);
    for (const Case& k : cases) {
        SCOPED_TRACE(textoTipo(k.tipo).toStdString());
        // Every round restores status 1 on farm 10 of owner 1 for the whole herd.
        c.execute("update animais set status = 1, cod_propriedade = 10, cod_proprietario = 1");
        Comunicado m = comunicado(k.tipo, {}, QString::number(int(k.tipo) + 100));
        const ResultadoGravacao r = salvar(c, m);
        ASSERT_GT(r.idComunicado, 0);
        EXPECT_FALSE(r.cancelado);
        const QVariantMap id{{"id", r.idComunicado}};
        const QList<QVariantList> h = c.rows(
            "select tipo, data_comunicado, origem_data_saida, destino_data_chegada, origem_cod_propriedade, "
            "origem_cod_proprietario, origem_inscr_estadual, destino_cod_propriedade, destino_cod_proprietario, "
            "destino_inscr_estadual, id_prot from comunicados where id_comunicado = :id",
            id);
        ASSERT_EQ(h.size(), 1);
        EXPECT_EQ(h[0][0].toString(), textoTipo(k.tipo));
        EXPECT_EQ(h[0][1].toDate(), QDate(2024, 6, 5));
        // Exit and arrival are both stored as 04/06/2024, a day before the communication date.
        EXPECT_EQ(h[0][2].toDate(), QDate(2024, 6, 4));
        EXPECT_EQ(h[0][3].toDate(), QDate(2024, 6, 4));
        EXPECT_EQ(h[0][4].toInt(), 10);
        EXPECT_EQ(h[0][5].toInt(), 1);
        EXPECT_EQ(h[0][6].toString(), "28.111.111-1");
        EXPECT_EQ(h[0][7].toInt(), k.destinoPropriedade);
        EXPECT_EQ(h[0][8].toInt(), k.destinoProprietario);
        EXPECT_EQ(h[0][10].toInt(), 0);
        const QList<QStringList> linhas = tabela(
            QStringLiteral("select nro_sisbov, manejo, id_coleta, raca, sexo, data_nasc, data_liberacao, "
                           "data_identificacao from comunicados_animais where id_comunicado = %1 order by nro_sisbov")
                .arg(r.idComunicado));
        ASSERT_EQ(linhas.size(), 3);
        // The expected manejo is the six digits from index 8 of the number, copied from the animal
        // like breed, sex and dates.
        EXPECT_EQ(linhas[0], (QStringList{QString::number(nro(1)), QString::number(nro(1)).mid(8, 6), "1", "NE", "M",
                                          "2023-01-10", "<null>", "2024-03-01"}))
            << "a missing release date stays empty";
        EXPECT_EQ(linhas[1][4], "F");
        EXPECT_EQ(valor("select count(*) from comunicados_gtas where id_comunicado = :id", id).toInt(), k.gtas);
        EXPECT_EQ(valor("select count(*) from animais where status = :s and cod_propriedade = :p and "
                        "cod_proprietario = :t",
                        {{"s", k.status}, {"p", k.propriedade}, {"t", k.proprietario}})
                      .toInt(),
                  3);
        excluir(c, r.idComunicado);   // the next kind starts from the same herd
    }
}

// A sex an older database stored with blanks around it goes with the communication as its letter, not as a blank.
TEST_F(MovimentacaoRotinas, ASexStoredWithBlanksAroundItGoesAsItsLetter)
{
    rebanho(1, 3);
    // ' Macho' must give M and '  Fêmea ' must give F, while animal 3 keeps its M.
    c.execute("update animais set sexo = ' Macho' where nro_sisbov = :n", {{"n", nro(1)}});
    c.execute("update animais set sexo = '  Fêmea ' where nro_sisbov = :n", {{"n", nro(2)}});
    const ResultadoGravacao r = salvar(c, comunicado(Tipo::SaidaProdutor));
    ASSERT_GT(r.idComunicado, 0);
    EXPECT_EQ(tabela(QStringLiteral("select sexo from comunicados_animais where id_comunicado = %1 order by nro_sisbov")
                         .arg(r.idComunicado)),
              (QList<QStringList>{{"M"}, {"F"}, {"M"}}));
}

TEST_F(MovimentacaoRotinas, GtaIsFoundByItsExactStateNumberAndSeriesComparedAsText)
{
    rebanho(1, 1);
    Comunicado m = comunicado(Tipo::EntradaCompra);
    m.gtas = {gta("123", "A"), gta("99999999999999999999", "B")};   // no integer holds the second one
    m.gtas[0].quantidade = 1;
    m.gtas[1].quantidade = 1;
    salvar(c, m);
    struct Case {
        Gta g;
        bool cadastrada;
    };
    // Only an exact match of state, number and series counts. The number is compared as text, so a
    // prefix, a longer number or a leading zero is another GTA, and the 20-digit one is found
    // whole.
    const Case cases[] = {
        {gta("123", "A"), true},
        {gta("12", "A"), false},        // a prefix is another GTA
        {gta("1234", "A"), false},
        {gta("0123", "A"), false},      // the text is what counts
        {gta("123", "B"), false},
        {gta("123", "A", 1, {}, {}, "SP"), false},
        {gta("99999999999999999999", "B"), true},
        {gta("99999999999999999998", "B"), false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(gtaCadastrada(c, k.g), k.cadastrada) << k.g.uf.toStdString() << " " << k.g.numero.toStdString() << " "
                                                       << k.g.serie.toStdString();

    // The same GTA cannot cover a second communication.
    Comunicado outra = comunicado(Tipo::EntradaCompra);
    outra.gtas = {gta("123", "A")};
    const int antes = linhasDeComunicados();
    // The message quotes state, series and number in that order, and no communication row is
    // added.
    EXPECT_EQ(mensagemDe([&] { salvar(c, outra); }), QStringLiteral("Já Existe GTA Cadastrada com estes Dados! (MS - A - 123)"));
    EXPECT_EQ(linhasDeComunicados(), antes);
}

TEST_F(MovimentacaoRotinas, DeletingAfterTheSaveLeavesEveryAnimalExactlyAsItWas)
{
    rebanho(1, 4);
    // Animal 4 belongs to CARLA on SANTA FÉ although BOA VISTA's collection read it, and animal 3 has no
    // identification date: the deletion must give each its own values back.
    c.execute("update animais set cod_propriedade = 11, cod_proprietario = 3 where nro_sisbov = :n", {{"n", nro(4)}});
    c.execute("update animais set data_identificacao = null where nro_sisbov = :n", {{"n", nro(3)}});
    for (Tipo tipo : {Tipo::EntradaNascimento, Tipo::EntradaCompra, Tipo::SaidaProdutor, Tipo::SaidaFrigorifico}) {
        SCOPED_TRACE(textoTipo(tipo).toStdString());
        const QList<QStringList> antes = animais();
        const ResultadoGravacao r = salvar(c, comunicado(tipo));
        // Exits must change the animals on save, and their deletion then restores all 4, while an
        // entry's deletion restores none.
        if (ehSaida(tipo)) {
            EXPECT_NE(animais(), antes);
        }
        const ResultadoExclusao e = excluir(c, r.idComunicado);
        EXPECT_EQ(e.tipo, tipo);
        EXPECT_EQ(e.animais, 4);
        EXPECT_EQ(e.restaurados, ehSaida(tipo) ? 4 : 0);
        EXPECT_TRUE(e.mantidos.isEmpty());
        EXPECT_EQ(animais(), antes);
        // Each kind leaves the tables empty, so the next starts clean.
        EXPECT_EQ(linhasDeComunicados(), 0);
    }
}

TEST_F(MovimentacaoRotinas, DeletingLeavesAnimalsThatOtherOperationsChangedSince)
{
    rebanho(1, 3);
    coleta(2, 11, 2, QDate(2024, 6, 20));
    // Collection 2, on farm 11 of owner 2, reads animal 1 for the slaughter exit below.
    lido(2, 1);

    // A purchase entry whose animal died afterwards: it stays dead and where it is.
    const ResultadoGravacao compra = salvar(c, comunicado(Tipo::EntradaCompra));
    // Animal 2 dies after the purchase entry; deleting the entry restores nobody and leaves it
    // dead.
    c.execute("update animais set status = 3 where nro_sisbov = :n", {{"n", nro(2)}});
    const QList<QStringList> comMorto = animais();
    EXPECT_EQ(excluir(c, compra.idComunicado).restaurados, 0);
    EXPECT_EQ(animais(), comMorto);
    c.execute("update animais set status = 1");

    // Sent from BOA VISTA to BRUNO, then BRUNO sent animal 1 on to the slaughterhouse: deleting the first
    // exit brings back animals 2 and 3 only.
    const ResultadoGravacao primeira = salvar(c, comunicado(Tipo::SaidaProdutor));
    // After the producer exit all three are on farm 11 of owner 2, and the slaughter exit then
    // takes animal 1 from there.
    const ResultadoGravacao segunda =
        salvar(c, entre(Tipo::SaidaFrigorifico, {11, 2, "28.333.333-3"}, {20, 20, "28.999.999-9"}, QDate(2024, 6, 21),
                        animaisDaColeta(c, 2, {11, 2}), {gta("555", "C")}));
    const ResultadoExclusao e = excluir(c, primeira.idComunicado);
    // Animal 1 is held by the later slaughter exit, so it stays there with status 4 and appears in
    // mantidos.
    EXPECT_EQ(e.restaurados, 2);
    EXPECT_EQ(e.mantidos, QList<qint64>{nro(1)});
    EXPECT_EQ(tabela("select nro_sisbov, status, cod_propriedade, cod_proprietario from animais order by nro_sisbov"),
              (QList<QStringList>{{QString::number(nro(1)), "4", "11", "2"},
                                  {QString::number(nro(2)), "1", "10", "1"},
                                  {QString::number(nro(3)), "1", "10", "1"}}));

    // The slaughter is undone to the status the animal had before it; one disconnected since stays so.
    c.execute("update animais set status = 5 where nro_sisbov = :n", {{"n", nro(3)}});
    // Deleting the slaughter puts animal 1 back to status 1; animal 3, not in it, keeps status 5.
    const ResultadoExclusao abateDesfeito = excluir(c, segunda.idComunicado);
    EXPECT_EQ(abateDesfeito.restaurados, 1);
    EXPECT_EQ(valor("select status from animais where nro_sisbov = :n", {{"n", nro(1)}}).toInt(), 1);
    EXPECT_EQ(valor("select status from animais where nro_sisbov = :n", {{"n", nro(3)}}).toInt(), 5);
}

TEST_F(MovimentacaoRotinas, OnlyALaterExitKeepsAnAnimalFromGoingBack)
{
    rebanho(1, 3);
    // Animal 1 came to BOA VISTA by an exit from SANTA FÉ saved before the one deleted here.
    c.execute("update animais set cod_propriedade = 11, cod_proprietario = 2 where nro_sisbov = :n", {{"n", nro(1)}});
    std::vector<Animal> primeiro;
    for (const Animal& a : animaisDaColeta(c, 1, {11, 2}))
        if (a.nroSisbov == nro(1))
            primeiro.push_back(a);
    // This earlier exit brings animal 1 to farm 10 of owner 1, and the snapshot is taken after it.
    salvar(c, entre(Tipo::SaidaProdutor, {11, 2, "28.333.333-3"}, {10, 1, "28.111.111-1"}, QDate(2024, 6, 2), primeiro,
                    {gta("900")}));
    const QList<QStringList> antes = animais();

    const ResultadoGravacao saida = salvar(c, comunicado(Tipo::SaidaProdutor));
    // A later entry lists them all; an exit saved before duplicates were refused lists animal 2 twice.
    salvar(c, comunicado(Tipo::EntradaCompra, {}, "124"));
    // A second row for animal 2 in the same exit: four rows for three animals still give
    // restaurados 3.
    c.execute("insert into comunicados_animais (id_comunicado, nro_sisbov, cod_propriedade_anterior, "
              "cod_proprietario_anterior) values (:id, :n, 10, 1)",
              {{"id", saida.idComunicado}, {"n", nro(2)}});

    const ResultadoExclusao e = excluir(c, saida.idComunicado);
    EXPECT_EQ(e.restaurados, 3);
    EXPECT_TRUE(e.mantidos.isEmpty());
    // Neither the later entry nor the earlier exit holds anyone back, so the animals return to the
    // state before the deleted exit.
    EXPECT_EQ(animais(), antes);
}

TEST_F(MovimentacaoRotinas, CommunicationsSavedWithoutTheEarlierValuesGoBackToTheOrigin)
{
    rebanho(1, 2);
    const ResultadoGravacao frig = salvar(c, comunicado(Tipo::SaidaFrigorifico));
    // With status_anterior cleared, deleting the slaughter exit still leaves both animals alive.
    c.execute("update comunicados_animais set status_anterior = null");
    excluir(c, frig.idComunicado);
    EXPECT_EQ(valor("select count(*) from animais where status = 1").toInt(), 2);

    const ResultadoGravacao saida = salvar(c, comunicado(Tipo::SaidaProdutor));
    // With the earlier farm and owner cleared, the animals go back to the communication's origin,
    // farm 10 of owner 1.
    c.execute("update comunicados_animais set cod_propriedade_anterior = null, cod_proprietario_anterior = null");
    excluir(c, saida.idComunicado);
    EXPECT_EQ(valor("select count(*) from animais where cod_propriedade = 10 and cod_proprietario = 1").toInt(), 2);
}

TEST_F(MovimentacaoRotinas, AnExitOfAnimalsNoLongerAliveIsRefusedWhole)
{
    rebanho(1, 3);
    for (Tipo tipo : {Tipo::SaidaProdutor, Tipo::SaidaFrigorifico}) {
        SCOPED_TRACE(textoTipo(tipo).toStdString());
        // The communication is built before animal 2 dies and saved after, so the check reads the
        // database at save time.
        const Comunicado m = comunicado(tipo);   // listed while alive
        c.execute("update animais set status = 3 where nro_sisbov = :n", {{"n", nro(2)}});
        const QList<QStringList> antes = animais();
        const QString erro = mensagemDe([&] { salvar(c, m); });
        EXPECT_TRUE(erro.startsWith("Animais que não estão mais vivos não podem sair da propriedade; nada foi salvo"))
            << erro.toStdString();
        // The message ends with the refused numbers, here just nro(2).
        EXPECT_TRUE(erro.endsWith(QString::number(nro(2))));
        EXPECT_EQ(animais(), antes);
        EXPECT_EQ(linhasDeComunicados(), 0);
        c.execute("update animais set status = 1");
    }
}

TEST_F(MovimentacaoRotinas, AFailureInTheMiddleOfTheSaveLeavesNothing)
{
    rebanho(1, 5);
    struct Case {
        const char* quando;
        std::function<void(Comunicado&)> estragar;
        const char* mensagem;   // beginning of the sentence
    };
    // The cases are an unregistered number, a series too long for its column (for which only a
    // non-empty message is required), and a number already listed in another exit, communication
    // 900, written by hand.
    const Case cases[] = {
        {"unregistered number among the animals",
         [](Comunicado& m) {
             // Copies the third animal and inserts it at index 2 with a number that has no animal
             // row.
             Animal a = m.animais[2];
             a.nroSisbov = nro(77);
             m.animais.insert(m.animais.begin() + 2, a);
         },
         "O Número"},
        {"GTA whose series does not fit its column", [](Comunicado& m) { m.gtas[0].serie = "ABC"; }, nullptr},
        {"number already in an exit from the farm",
         [this](Comunicado&) {
             c.execute("insert into comunicados (id_comunicado, tipo, origem_cod_propriedade, origem_cod_proprietario, "
                       "destino_cod_propriedade, destino_cod_proprietario) values (900, :t, 10, 1, 11, 2)",
                       {{"t", textoTipo(Tipo::SaidaProdutor)}});
             c.execute("insert into comunicados_animais (id_comunicado, nro_sisbov) values (900, :n)", {{"n", nro(4)}});
         },
         "Números que já estão em um comunicado de Saída"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.quando);
        Comunicado m = comunicado(Tipo::SaidaProdutor);
        k.estragar(m);
        const QList<QStringList> antes = animais();
        // The counts are taken after estragar, so communication 900 is part of the baseline.
        const int comunicados = contar("comunicados"), linhas = linhasDeComunicados();
        const QString erro = mensagemDe([&] { salvar(c, m); });
        EXPECT_FALSE(erro.isEmpty());
        if (k.mensagem) {
            EXPECT_TRUE(erro.startsWith(QString::fromUtf8(k.mensagem))) << erro.toStdString();
        }
        EXPECT_EQ(contar("comunicados"), comunicados);
        EXPECT_EQ(linhasDeComunicados(), linhas);
        EXPECT_EQ(animais(), antes);
    }
}

TEST_F(MovimentacaoRotinas, StoppingTheSaveKeepsNothing)
{
    rebanho(1, 600);
    int avisos = 0;
    // The progress callback counts calls and the stop callback asks to stop once two have come;
    // the result is cancelado with id 0.
    const ResultadoGravacao r = salvar(c, comunicado(Tipo::SaidaFrigorifico), [&](int, int) { ++avisos; },
                                       [&] { return avisos >= 2; });
    EXPECT_TRUE(r.cancelado);
    EXPECT_EQ(r.idComunicado, 0);
    EXPECT_EQ(linhasDeComunicados(), 0);
    // All 600 stay alive, so nothing the slaughter exit wrote before the stop is kept.
    EXPECT_EQ(valor("select count(*) from animais where status = 1").toInt(), 600);
}

TEST_F(MovimentacaoRotinas, WhatTheSaveRefusesBeforeWriting)
{
    rebanho(1, 2);
    struct Case {
        Tipo tipo;
        std::function<void(Comunicado&)> mudar;
        QString mensagem;
    };
    // Each change breaks one rule checked before writing, and the whole message is compared; a GTA
    // is quoted as UF - series - number.
    const Case cases[] = {
        {Tipo::EntradaCompra, [](Comunicado& m) { m.animais.clear(); },
         "Não é possível fazer um comunicado sem os Animais estarem lançados!"},
        {Tipo::SaidaProdutor, [](Comunicado& m) { m.gtas.clear(); },
         "Não é possível fazer um comunicado sem as GTAS (Guias de Transporte Animal) estarem lançadas!"},
        {Tipo::SaidaFrigorifico, [](Comunicado& m) { m.gtas[0].quantidade = 0; },
         "A quantidade de animais da GTA deve ser maior que zero! (GTA MS - A - 123)"},
        {Tipo::EntradaCompra, [](Comunicado& m) { m.gtas << m.gtas[0]; },
         "A GTA MS - A - 123 está lançada duas vezes no comunicado!"},
        {Tipo::EntradaCompra, [](Comunicado& m) { m.animais.push_back(m.animais[0]); },
         "Números lançados mais de uma vez no comunicado: " + QString::number(nro(1))},
    };
    for (const Case& k : cases) {
        Comunicado m = comunicado(k.tipo);
        k.mudar(m);
        EXPECT_EQ(mensagemDe([&] { salvar(c, m); }), k.mensagem);
        EXPECT_EQ(linhasDeComunicados(), 0);
    }
    // A birth needs no GTA.
    EXPECT_GT(salvar(c, comunicado(Tipo::EntradaNascimento)).idComunicado, 0);
    // ... but the same number cannot enter the farm by birth twice.
    const QString erro = mensagemDe([&] { salvar(c, comunicado(Tipo::EntradaNascimento, {2})); });
    EXPECT_EQ(erro, "Números que já estão em um comunicado de Entrada desta propriedade; nada foi salvo: " +
                        QString::number(nro(2)));
}

TEST_F(MovimentacaoRotinas, ACommunicationFiledWithTheProtocolOrAlreadyGoneIsNotDeleted)
{
    rebanho(1, 2);
    const ResultadoGravacao r = salvar(c, comunicado(Tipo::SaidaFrigorifico));
    // Linked to protocol 77, the deletion is refused with the id and protocol quoted, and both
    // animal rows stay.
    c.execute("update comunicados set id_prot = 77 where id_comunicado = :id", {{"id", r.idComunicado}});
    const QList<QStringList> antes = animais();
    EXPECT_EQ(mensagemDe([&] { excluir(c, r.idComunicado); }),
              QStringLiteral("O comunicado %1 está vinculado ao protocolo 77 da certificadora: remova o vínculo antes "
                             "de excluí-lo.")
                  .arg(r.idComunicado));
    EXPECT_EQ(animais(), antes);
    EXPECT_EQ(contar("comunicados_animais"), 2);
    // An id with no communication gets its own message instead of a silent success.
    EXPECT_EQ(mensagemDe([&] { excluir(c, 4242); }),
              QStringLiteral("O comunicado 4242 não existe mais; talvez tenha sido excluído em outra tela."));
}
