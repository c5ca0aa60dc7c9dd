// The treatment routines without a window: the number ranges, the sources of animals, the save, the edit and
// the deletion of an event, and the withdrawal state the animal search (the collection's reading of it) gets.
#include "ProgramFixture.h"
#include "TratoTeste.h"
#include "registers/animals/PesquisaAnimais.h"
#include "treatments/ListasTrato.h"
#include "treatments/TratamentoAnimais.h"
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace TratamentoAnimais;
using TratoTeste::evento;
using TratoTeste::kBase;
using TratoTeste::n;

// The range boxes: 15 characters each a SISBOV range over the first 14 digits (the check digits typed play
// no part), 6 each a management range, anything else no range; ends given backwards find nothing.
TEST(FaixaTrato, TheTypedEndsChooseTheNumbers)
{
    const QList<qint64> lista{n(0), n(1), n(2), n(5), n(9), sisbovCompleto(10500000999998LL)};
    auto texto = [](qint64 numero) { return QString::number(numero); };
    auto digitoErrado = [](qint64 numero) { return QString::number(numero / 10 * 10 + (numero % 10 + 1) % 10); };
    struct Caso {
        const char* nome;
        QString inicial, final_;
        QList<qint64> esperado;
    } casos[] = {
        {"whole numbers", texto(n(1)), texto(n(5)), {n(1), n(2), n(5)}},
        {"one number", texto(n(2)), texto(n(2)), {n(2)}},
        {"typed check digits are ignored", digitoErrado(n(1)), digitoErrado(n(2)), {n(1), n(2)}},
        {"whole numbers backwards", texto(n(5)), texto(n(1)), {}},
        {"management numbers", "000101", "000105", {n(1), n(2), n(5)}},
        {"management numbers backwards", "000105", "000101", {}},
        {"the span of every number", "100000000000000", "999999999999999", lista},
        {"15 and 6 characters", texto(n(1)), "000105", {}},
        {"blanks count as characters", "000101 ", "000105 ", {}},
        {"empty", "", "", {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        EXPECT_EQ(naFaixa(faixa(k.inicial, k.final_), lista), k.esperado);
    }
}

// A number in a range must also carry the check digit of its first 14 digits (a list from outside may hold
// numbers that do not); and a range over the widest span takes no longer than the list it looks at: stepping
// through its 9 * 10^14 values would take days, so a bound of a minute tells it on any machine.
TEST(FaixaTrato, OnlyValidNumbersAndNoStepThroughTheSpan)
{
    const qint64 invalido = n(3) / 10 * 10 + (n(3) % 10 + 1) % 10;
    EXPECT_EQ(naFaixa(faixa(QString::number(n(0)), QString::number(n(9))), {n(0), invalido, n(9)}),
              (QList<qint64>{n(0), n(9)}));
    QList<qint64> grande;
    for (int i = 0; i < 20000; ++i)
        grande << n(i * 7);
    QElapsedTimer t;
    t.start();
    const QList<qint64> r = naFaixa(faixa("100000000000000", "999999999999999"), grande);
    EXPECT_EQ(r.size(), grande.size());
    EXPECT_LT(t.elapsed(), 60000) << "the range walked through its span";
}

// A list file's lines name the farm's animals by number, management number or chip; what names none of them is
// kept apart, as written, to be told to the user; the chips are read only when a line is one.
TEST(ArquivoTrato, EachKindOfLineFindsTheFarmsAnimals)
{
    const qint64 mesmoManejo = sisbovCompleto(kBase + 1000000 + 3);   // another prefix, management 000103
    const QList<qint64> fazenda = [&] {
        QList<qint64> f;
        for (int i = 0; i < 10; ++i)
            f << n(i);
        f << mesmoManejo;
        return f;
    }();
    const qint64 deOutraFazenda = n(50);
    const QString digitoErrado = QString::number(n(4) / 10 * 10 + (n(4) % 10 + 1) % 10);
    const QString chip = "982000000000005";
    struct Caso {
        const char* nome;
        QStringList linhas;
        QList<qint64> esperado;
        QStringList semAnimal;
        QStringList naoReconhecidas;
    };
    const Caso casos[] = {
        {"numbers, as typed or formatted", {QString::number(n(2)), " 105 00 000 000102 - " + QString::number(n(2) % 10)},
         {n(2)}, {}, {}},
        {"a management number gives every farm animal that carries it", {"000103"}, {n(3), mesmoManejo}, {}, {}},
        {"a chip linked to a farm animal", {chip}, {n(5)}, {}, {}},
        {"numbers of no living farm animal", {QString::number(deOutraFazenda), digitoErrado, "000999", "982000000000999"},
         {}, {QString::number(deOutraFazenda), digitoErrado, "000999", "982000000000999"}, {}},
        {"lines that are no number of the three kinds", {"BOI 7", "12345", "1234567890123456", "   ", ""}, {}, {},
         {"BOI 7", "12345", "1234567890123456"}},
        {"digits of a sentence or a date make no number, even one of the farm's",
         {"Brinco 00-01-03 perdido", "Data da aplicação: 00/01/02", "000-106", "Fone 105 00 000 000102 " + QString::number(n(2) % 10)},
         {}, {},
         {"Brinco 00-01-03 perdido", "Data da aplicação: 00/01/02", "000-106", "Fone 105 00 000 000102 " + QString::number(n(2) % 10)}},
        {"a line repeated and named twice gives the animal once, in number order",
         {QString::number(n(7)), "000107", QString::number(n(1)), QString::number(n(7))}, {n(1), n(7)}, {}, {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        int leiturasDeChips = 0;
        const DoArquivo r = animaisDoArquivo(k.linhas, fazenda, [&] {
            ++leiturasDeChips;
            return QHash<QString, qint64>{{chip, n(5)}, {"982000000000006", deOutraFazenda}};
        });
        EXPECT_EQ(r.numeros, k.esperado);
        EXPECT_EQ(r.semAnimal, k.semAnimal);
        EXPECT_EQ(r.naoReconhecidas, k.naoReconhecidas);
        const bool temChip = std::any_of(k.linhas.cbegin(), k.linhas.cend(), [](const QString& l) { return l.startsWith('9'); });
        EXPECT_EQ(leiturasDeChips, temChip ? 1 : 0);
    }
}

// The product list given to the animals: listed products an animal lacks, once each; "Somente os Listados"
// leaves it with exactly the list; its products wait aside while it is out of the list.
TEST(ListasTrato, GivingTheProductListToAnimals)
{
    auto produto = [](qint64 id) {
        Produto p;
        p.id = id;
        p.descricao = QString("P%1").arg(id);
        return p;
    };
    auto ids = [](const QList<Produto>& l) {
        QList<qint64> out;
        for (const Produto& p : l)
            out << p.id;
        return out;
    };
    auto animal = [](qint64 numero) {
        Animal a;
        a.nroSisbov = numero;
        a.manejo = manejoDe(numero);
        return a;
    };
    ListasTrato l;
    l.adicionarProduto(produto(1));
    l.adicionarProduto(produto(2));
    l.adicionarProduto(produto(1));   // listed twice, given once
    ASSERT_TRUE(l.adicionarAnimal(animal(n(1)), true));
    EXPECT_EQ(ids(l.tratosDe(n(1))), (QList<qint64>{1, 2}));
    EXPECT_FALSE(l.adicionarAnimal(animal(n(1)), true)) << "listed once";

    l.removerProduto(0);
    l.removerProduto(1);
    l.adicionarProduto(produto(3));   // the list is now 2, 3
    l.darProdutos(n(1), false);
    EXPECT_EQ(ids(l.tratosDe(n(1))), (QList<qint64>{1, 2, 3})) << "adds only what it lacks";
    l.darProdutos(n(1), true);
    EXPECT_EQ(ids(l.tratosDe(n(1))), (QList<qint64>{2, 3})) << "exactly the list";

    l.removerAnimal(n(1), false);
    EXPECT_TRUE(l.linhas().isEmpty()) << "an animal out of the list is not saved";
    ASSERT_TRUE(l.adicionarAnimal(animal(n(1)), false));
    EXPECT_EQ(ids(l.tratosDe(n(1))), (QList<qint64>{2, 3})) << "its products come back";

    ASSERT_TRUE(l.adicionarAnimal(animal(n(2)), false));
    ASSERT_TRUE(l.adicionarAnimal(animal(n(5)), false));
    l.removerTrato(n(2), 0);
    l.removerTrato(n(2), 0);
    EXPECT_EQ(l.animaisSemTratos(), 1);
    EXPECT_EQ(l.darProdutosAosManejos(manejoDe(n(2)), manejoDe(n(4)), true), 1);
    EXPECT_EQ(l.animaisSemTratos(), 0);
    // An empty list with "Somente os Listados" leaves every animal without products.
    l.removerProduto(0);
    l.removerProduto(0);
    EXPECT_EQ(l.darProdutosATodos(true), 3);
    EXPECT_EQ(l.quantidadeTratos(), 0);
    EXPECT_EQ(l.animaisSemTratos(), 3);
}

class TratamentoAnimaisTeste : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    QList<qint64> vivos;
    qint64 vermifugo = 0, vacina = 0;

    void SetUp() override
    {
        TratoTeste::produtoresEFazendas(c);
        vivos = TratoTeste::animais(c, kBase, 3);
        vermifugo = TratoTeste::produto(c, "VERMIFUGO", 30);
        vacina = TratoTeste::produto(c, "VACINA", 0);
    }

    // The withdrawal state the animal search gives each living animal of farm 10 on a day.
    QMap<qint64, QString> carencia(const QDate& dia)
    {
        PesquisaAnimais::Filtros f;
        f.dataBase = dia;
        f.codPropriedade = "10";
        Dataset q(&c);
        const PesquisaAnimais::Consulta con = PesquisaAnimais::pesquisar(c, q, f);
        EXPECT_TRUE(con.ok) << con.erro.toStdString();
        QMap<qint64, QString> out;
        for (q.first(); !q.eof(); q.next())
            out.insert(q.fieldByName("NRO_SISBOV").asLargeInt(), q.fieldByName("TRATO_SANITARIO").asString());
        return out;
    }
    // The animals the search's withdrawal filter keeps on a day.
    QList<qint64> filtradas(const QString& estado, const QDate& dia)
    {
        PesquisaAnimais::Filtros f;
        f.dataBase = dia;
        f.codPropriedade = "10";
        f.tratoSanitario = estado;
        Dataset q(&c);
        EXPECT_TRUE(PesquisaAnimais::pesquisar(c, q, f).ok);
        QList<qint64> out;
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName("NRO_SISBOV").asLargeInt();
        std::sort(out.begin(), out.end());
        return out;
    }
};

// An event of 3 animals with 2 products: one event row and 6 animal rows with their management numbers; the
// search then reads the animals as under withdrawal until the date plus the longest period, and no longer.
TEST_F(TratamentoAnimaisTeste, ASavedEventPutsItsAnimalsUnderWithdrawal)
{
    const QDate dia(2024, 1, 10);
    const qint64 id = salvar(c, evento(vivos, {vermifugo, vacina}, dia));
    EXPECT_EQ(c.scalar("select count(*) from TRAT_LOTES").toInt(), 1);
    const auto r = TratoTeste::linhas(c, id);
    ASSERT_EQ(r.size(), 6);
    EXPECT_EQ(r[0], (QVariantList{vivos[0], vermifugo, "000100"}));
    EXPECT_EQ(r[5], (QVariantList{vivos[2], vacina, "000102"}));
    EXPECT_EQ(c.scalar("select DATA from TRAT_LOTES where ID = :i", {{"i", id}}).toDate(), dia);

    const QDate fim = dia.addDays(30);   // 09/02/2024
    for (const auto& [diaBase, estado] :
         {std::pair{dia, "ATIVO"}, std::pair{fim.addDays(-1), "ATIVO"}, std::pair{fim, "CONCLUÍDO"}}) {
        SCOPED_TRACE(diaBase.toString(Qt::ISODate).toStdString());
        const QMap<qint64, QString> estados = carencia(diaBase);
        for (qint64 a : vivos)
            EXPECT_EQ(estados.value(a), QString(estado));
        EXPECT_EQ(filtradas(estado, diaBase), vivos);
    }
    // An animal never treated has no withdrawal state.
    const qint64 outro = TratoTeste::animais(c, kBase + 50, 1).first();
    EXPECT_EQ(carencia(dia).value(outro), "");

    // A later event with a shorter period does not shorten the withdrawal: the latest end counts.
    const qint64 depois = salvar(c, evento({vivos[0]}, {vacina}, fim.addDays(-5)));
    EXPECT_EQ(carencia(fim.addDays(-1)).value(vivos[0]), "ATIVO");

    const Exclusao feita = excluir(c, id);
    ASSERT_TRUE(feita.existia);
    EXPECT_EQ(feita.linhas, 6);
    EXPECT_EQ(feita.animais, 3);
    EXPECT_EQ(c.scalar("select count(*) from TRAT_LOTES_ANIMAIS where ID_LOTE_TRATAMENTO = :i", {{"i", id}}).toInt(), 0);
    EXPECT_EQ(c.scalar("select count(*) from TRAT_LOTES where ID = :i", {{"i", id}}).toInt(), 0);
    const QMap<qint64, QString> semOEvento = carencia(fim.addDays(-1));
    EXPECT_EQ(semOEvento.value(vivos[0]), "CONCLUÍDO") << "only the later event is left";
    EXPECT_EQ(semOEvento.value(vivos[1]), "") << "a deleted event leaves no withdrawal";
    const Exclusao outraVez = excluir(c, id);
    EXPECT_FALSE(outraVez.existia);
    EXPECT_EQ(outraVez.linhas, 0) << "nothing is said to be done when the event was gone";
    EXPECT_TRUE(excluir(c, depois).existia);
}

// Editing an event replaces its rows as a whole and keeps its number and moment of entry; an event another
// user deleted meanwhile is not written back.
TEST_F(TratamentoAnimaisTeste, AnEditReplacesTheRowsAndKeepsTheEvent)
{
    const qint64 id = salvar(c, evento(vivos, {vermifugo}, QDate(2024, 1, 10)));
    const QVariant momento = c.scalar("select DATA_HORA from TRAT_LOTES where ID = :i", {{"i", id}});
    Evento e = evento({vivos[0], vivos[2]}, {vacina}, QDate(2024, 2, 1));
    e.id = id;
    EXPECT_EQ(salvar(c, e), id);
    const auto r = TratoTeste::linhas(c, id);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].mid(0, 2), (QVariantList{vivos[0], vacina}));
    EXPECT_EQ(r[1].mid(0, 2), (QVariantList{vivos[2], vacina}));
    EXPECT_EQ(c.rows("select DATA_HORA, DATA from TRAT_LOTES where ID = :i", {{"i", id}}).value(0),
              (QVariantList{momento, QDate(2024, 2, 1)}));

    ASSERT_TRUE(excluir(c, id).existia);
    try {
        salvar(c, e);
        ADD_FAILURE() << "a deleted event was saved";
    } catch (const DbError& erro) {
        EXPECT_TRUE(erro.message().contains(QString("Nº %1 não existe mais").arg(id))) << erro.message().toStdString();
    }
    EXPECT_EQ(c.scalar("select count(*) from TRAT_LOTES").toInt(), 0);
    EXPECT_EQ(c.scalar("select count(*) from TRAT_LOTES_ANIMAIS").toInt(), 0);
}

// A row the database refuses (an animal no longer there) rolls the whole save back: no event, no row; an
// edit that fails keeps the rows the event had.
TEST_F(TratamentoAnimaisTeste, AFailedSaveLeavesNothingHalfDone)
{
    const qint64 semAnimal = n(40);   // a valid number with no ANIMAIS row
    EXPECT_THROW(salvar(c, evento({vivos[0], semAnimal}, {vermifugo}, QDate(2024, 1, 10))), DbError);
    EXPECT_EQ(c.scalar("select count(*) from TRAT_LOTES").toInt(), 0);
    EXPECT_EQ(c.scalar("select count(*) from TRAT_LOTES_ANIMAIS").toInt(), 0);

    const qint64 id = salvar(c, evento(vivos, {vermifugo}, QDate(2024, 1, 10)));
    Evento e = evento({vivos[0], semAnimal}, {vacina}, QDate(2024, 3, 1));
    e.id = id;
    EXPECT_THROW(salvar(c, e), DbError);
    EXPECT_EQ(TratoTeste::linhas(c, id).size(), 3);
    EXPECT_EQ(c.scalar("select DATA from TRAT_LOTES where ID = :i", {{"i", id}}).toDate(), QDate(2024, 1, 10));
    EXPECT_THROW(salvar(c, evento({}, {}, QDate(2024, 1, 10))), DbError) << "an event without rows";
}

// The sources of animals: the farm's living animals, the living animals of a collection, and of a lot of
// the farm's producer (another farm's lot gives none); opening an event gives back what was saved.
TEST_F(TratamentoAnimaisTeste, TheSourcesOfAnimalsAndAnEventOpenedAgain)
{
    const QList<qint64> mortos = TratoTeste::animais(c, kBase + 10, 2, 3);
    const qint64 lote = TratoTeste::lote(c);
    const QList<qint64> noLote = TratoTeste::animais(c, kBase + 20, 2, 1, 1, 10, lote);
    const QList<qint64> outraFazenda = TratoTeste::animais(c, kBase + 30, 1, 1, 2, 11, lote);
    c.execute("delete from LISTA_RACA where CODIGO = 'NE'");   // a breed the list no longer knows

    const QList<Animal> fazenda = animaisDaFazenda(c, 10, 1);
    QList<qint64> numeros;
    for (const Animal& a : fazenda)
        numeros << a.nroSisbov;
    EXPECT_EQ(numeros, vivos + noLote);
    EXPECT_EQ(fazenda[0].manejo, 100);
    EXPECT_EQ(fazenda[0].sexo, "M");
    EXPECT_EQ(fazenda[0].entrada, "NASCIMENTO");
    EXPECT_EQ(fazenda[0].nascimento, QDate(2023, 1, 10));

    const qint64 coleta = TratoTeste::coleta(c, {vivos[1], mortos[0], outraFazenda[0]});
    EXPECT_EQ(numerosDaColeta(c, coleta), (QList<qint64>{vivos[1], outraFazenda[0]}));
    EXPECT_EQ(numerosDoLote(c, lote, 10, 1), noLote);
    EXPECT_EQ(numerosDoLote(c, lote, 11, 2), outraFazenda);

    // Opened again: the animals whatever their status now, the rows in the order written.
    const qint64 id = salvar(c, evento({vivos[0], noLote[1]}, {vacina, vermifugo}, QDate(2024, 1, 10)));
    c.execute("update ANIMAIS set STATUS = 2 where NRO_SISBOV = :n", {{"n", noLote[1]}});
    const Conteudo ct = carregar(c, id);
    ASSERT_EQ(ct.animais.size(), 2);
    EXPECT_EQ(ct.animais[1].nroSisbov, noLote[1]);
    ASSERT_EQ(ct.tratos.size(), 4);
    EXPECT_EQ(ct.tratos[0].first, vivos[0]);
    EXPECT_EQ(ct.tratos[0].second.id, vacina);
    EXPECT_EQ(ct.tratos[1].second.descricao, "VERMIFUGO");
    EXPECT_EQ(ct.tratos[1].second.fimTrato, QDate(2024, 2, 9));
    EXPECT_EQ(ct.tratos[1].second.categoria, "VERMIFUGO");
}

// A sex an older database stored with blanks around it lists as its letter, from the farm and from a saved event.
TEST_F(TratamentoAnimaisTeste, ASexStoredWithBlanksAroundItListsAsItsLetter)
{
    const struct {
        const char* gravado;
        const char* letra;
    } casos[] = {{"Macho", "M"}, {"Fêmea", "F"}, {" Fêmea", "F"}, {" Macho", "M"}, {"Macho ", "M"}};
    QList<qint64> numeros;
    int i = 0;
    for (const auto& k : casos) {
        const qint64 a = TratoTeste::animais(c, kBase + 40 + i++, 1).first();
        c.execute("update ANIMAIS set SEXO = :s where NRO_SISBOV = :n",
                  {{"s", QString::fromUtf8(k.gravado)}, {"n", a}});
        numeros << a;
    }
    const QList<Animal> fazenda = animaisDaFazenda(c, 10, 1);
    const QList<Animal> doEvento = carregar(c, salvar(c, evento(numeros, {vacina}, QDate(2024, 1, 10)))).animais;
    ASSERT_EQ(fazenda.size(), vivos.size() + numeros.size());
    ASSERT_EQ(doEvento.size(), numeros.size());
    i = 0;
    for (const auto& k : casos) {
        EXPECT_EQ(fazenda[vivos.size() + i].sexo, k.letra) << "'" << k.gravado << "'";
        EXPECT_EQ(doEvento[i].sexo, k.letra) << "'" << k.gravado << "'";
        ++i;
    }
}
