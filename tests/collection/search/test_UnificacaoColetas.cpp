/*
 * Tests for UnificacaoColetas, which moves animal rows between two collections. It loads each side
 * with animais, picks row indexes with escolher and shifts them between the in-memory lists with
 * mover. Only salvar writes: it rewrites both collections and their totals, or creates a new
 * collection when no destination is given, and a failure leaves both sides as they were. Each test
 * builds its own Cenario, so every test starts from the same two collections. The last test checks
 * the sqlColetas listing query against that same setup.
 */
#include "collection/ColetaTeste.h"
#include "collection/search/UnificacaoColetas.h"
#include "data/DbError.h"
#include <gtest/gtest.h>

namespace UC = UnificacaoColetas;

namespace {

// Turns each stored nro_sisbov back into its fixture index by trying coleta::numero(n) for n from
// 1 to 99. Results therefore read as small animal numbers, in the query's order, and a number
// outside that range is left out.
QList<int> numerosEm(FbConnection& c, int idColeta)
{
    QList<int> l;
    for (const QVariantList& r : c.rows("select nro_sisbov from coleta_animais where id_coleta = :C order by nro_sisbov",
                                        {{"C", idColeta}}))
        for (int n = 1; n < 100; ++n)
            if (coleta::numero(n) == r.at(0).toLongLong())
                l << n;
    return l;
}

QVariantList totais(FbConnection& c, int id)
{
    // value(0) gives an empty list when the collection has no row, so a missing header never
    // equals an expected pair.
    return c.rows("select qtd, pesototal from coleta where id_coleta = :C", {{"C", id}}).value(0);
}

// Animals 1..6 of farm 10: 1-3 males, 4-6 females; ages, breeds and weights vary. An older database left a blank
// before animal 2's sex and one after animal 5's: each is still the sex its word names.
struct Cenario {
    coleta::Fixture f;
    int origem = 0, destino = 0;
    Cenario()
    {
        FbConnection& c = f.conn();
        for (int n = 1; n <= 6; ++n)
            coleta::animal(c, n, [n](coleta::Animal& a) {
                a.sexo = n == 2 ? " Macho" : n == 5 ? "Fêmea " : n <= 3 ? "Macho" : "Fêmea";
                // Odd animals get NE and even ones AN, so the breed case for AN picks animals 2
                // and 4, which are indexes 1 and 3 in the origin list.
                a.raca = n % 2 ? "NE" : "AN";
            });
        origem = coleta::novaColeta(c, QDate(2024, 3, 1));
        destino = coleta::novaColeta(c, QDate(2024, 3, 2));
        // Both arrays are indexed by animal number, and index 0 is unused. Animal 5 has an empty
        // age class, and animal 6 weighs nothing.
        const int pesos[] = {0, 300, 450, 455, 610, 150, 0};
        const char* eras[] = {"", "13 a 24 Meses", "0 a 12 Meses", "13 a 24 Meses", "13 a 24 Meses", "", "+36 Meses"};
        // The origin holds animals 1 to 5 and the destination only animal 6.
        for (int n = 1; n <= 5; ++n)
            coleta::linha(c, origem, n, pesos[n], eras[n]);
        coleta::linha(c, destino, 6, 0, eras[6]);
        // These header values let the split test show which fields a new collection copies from
        // its origin: finalidade is copied, while cadastro_id and alteracao_id come back as 0.
        c.execute("update coleta set cadastro_id = 9, alteracao_id = 8, finalidade = 'Conferência' where id_coleta = :C",
                  {{"C", origem}});
    }
};

} // namespace

TEST(UnificacaoColetas, EachDivisionChoicePicksItsRows)
{
    Cenario s;
    // Index i holds animal i+1. The 15-arroba case expects indexes 1 and 2 because 450 and 455 kg
    // both give 15, while 300 and 610 kg do not.
    const QList<UC::Animal> lado = UC::animais(s.f.conn(), s.origem);
    ASSERT_EQ(lado.size(), 5);
    EXPECT_EQ(lado.at(2).arroba30, 15);   // 450 kg
    struct Caso {
        const char* nome;
        UC::Divisao divisao;
        int atual;
        QString era;
        int arrobas;
        QString raca;
        QList<int> esperadas;
    };
    // The males list includes animal 2 despite its leading blank. Males of 13 to 24 months leave
    // out animal 2, which is 0 to 12 months. Females of that class keep animal 4 and drop animal
    // 5, whose class is empty.
    const QList<Caso> casos = {
        {"manual: the current row", UC::Divisao::Manual, 3, "Todos", 0, "", {3}},
        {"manual without a row", UC::Divisao::Manual, -1, "Todos", 0, "", {}},
        {"males", UC::Divisao::Machos, 0, "Todos", 0, "", {0, 1, 2}},
        {"males of an age class", UC::Divisao::Machos, 0, "13 a 24 Meses", 0, "", {0, 2}},
        {"females; an empty age class never matches one", UC::Divisao::Femeas, 0, "13 a 24 Meses", 0, "", {3}},
        {"15 arrobas", UC::Divisao::Arroba30, 0, "Todos", 15, "", {1, 2}},
        {"no arrobas chosen", UC::Divisao::Arroba30, 0, "Todos", 0, "", {}},
        {"breed by its item's code", UC::Divisao::Raca, 0, "Todos", 0, "AN;Angus;", {1, 3}},
        {"no breed chosen moves nothing", UC::Divisao::Raca, 0, "Todos", 0, "", {}},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(UC::escolher(lado, k.divisao, k.atual, k.era, k.arrobas, k.raca), k.esperadas) << k.nome;
}

TEST(UnificacaoColetas, MergingMovesRowsBothWaysAndRecountsBoth)
{
    Cenario s;
    FbConnection& c = s.f.conn();
    QList<UC::Animal> o = UC::animais(c, s.origem), d = UC::animais(c, s.destino);
    // Moved rows go to the end of the target list: after this call d is 6, 1, 2, 3 and o is 4, 5,
    // which is why index 0 means 6 and then 4 below.
    UC::mover(o, d, UC::escolher(o, UC::Divisao::Machos, 0, "Todos", 0, ""));   // 1, 2, 3 across
    UC::mover(d, o, {0});                                                         // 6 back to the origin
    UC::mover(o, d, {0});                                                         // 4 across
    // With a destination given, salvar returns that destination's id.
    EXPECT_EQ(UC::salvar(c, s.origem, s.destino, o, d), s.destino);
    EXPECT_EQ(numerosEm(c, s.origem), (QList<int>{5, 6}));
    EXPECT_EQ(numerosEm(c, s.destino), (QList<int>{1, 2, 3, 4}));
    // The origin ends with animals 5 and 6: two rows, 150 + 0 kg.
    EXPECT_EQ(totais(c, s.origem), (QVariantList{2, 150}));
    EXPECT_EQ(totais(c, s.destino), (QVariantList{4, 300 + 450 + 455 + 610}));
}

TEST(UnificacaoColetas, AnAnimalBothCollectionsHoldRefusesTheWholeSave)
{
    Cenario s;
    FbConnection& c = s.f.conn();
    // Animal 2 is added to the destination before loading, so both lists hold it once animal 2
    // moves.
    coleta::linha(c, s.destino, 2, 451);
    QList<UC::Animal> o = UC::animais(c, s.origem), d = UC::animais(c, s.destino);
    UC::mover(o, d, {0, 1});   // 1 would move; 2 is already there
    // The whole save throws, and the checks below show that neither collection changed, including
    // animal 1's move.
    EXPECT_THROW(UC::salvar(c, s.origem, s.destino, o, d), DbError);
    EXPECT_EQ(numerosEm(c, s.origem), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(numerosEm(c, s.destino), (QList<int>{2, 6}));
}

TEST(UnificacaoColetas, SplittingCreatesTheCollectionOnlyOnSaveWithoutTheBatches)
{
    Cenario s;
    FbConnection& c = s.f.conn();
    const int antes = c.scalar("select count(*) from coleta").toInt();
    // An empty destination list plus std::nullopt below asks salvar to create a new collection.
    QList<UC::Animal> o = UC::animais(c, s.origem), d;
    UC::mover(o, d, UC::escolher(o, UC::Divisao::Femeas, 0, "Todos", 0, ""));
    EXPECT_EQ(c.scalar("select count(*) from coleta").toInt(), antes);   // choosing wrote nothing

    const int nova = UC::salvar(c, s.origem, std::nullopt, o, d);
    ASSERT_GT(nova, 0);
    EXPECT_NE(nova, s.origem);
    EXPECT_EQ(numerosEm(c, nova), (QList<int>{4, 5}));
    EXPECT_EQ(numerosEm(c, s.origem), (QList<int>{1, 2, 3}));
    const QVariantList cab =
        c.rows("select data, cod_propriedade, cod_proprietario, finalidade, cadastro_id, alteracao_id, qtd, pesototal "
               "from coleta where id_coleta = :C",
               {{"C", nova}})
            .value(0);
    // The new header takes the origin's date, farm, producer and finalidade, but not its ids 9 and
    // 8. Its totals come from females 4 and 5: 2 animals, 760 kg.
    EXPECT_EQ(cab, (QVariantList{QDate(2024, 3, 1), 10, 1, "Conferência", 0, 0, 2, 610 + 150}));
    EXPECT_EQ(totais(c, s.origem), (QVariantList{3, 300 + 450 + 455}));
}

TEST(UnificacaoColetas, TheListLeavesOutCancelledEmptyAndCommunicatedCollections)
{
    Cenario s;
    FbConnection& c = s.f.conn();
    // Per the test's name, this is the cancelled collection, and it holds animal 1.
    const int cancelada = coleta::novaColeta(c, QDate(2024, 3, 5), 10, 1, "C");
    coleta::linha(c, cancelada, 1);
    const int comunicada = coleta::novaColeta(c, QDate(2024, 3, 6));
    coleta::linha(c, comunicada, 2);
    coleta::novaColeta(c, QDate(2024, 3, 7));   // empty
    // A communication recording animal 2 in collection comunicada is what keeps that collection
    // out of the list.
    const int com = c.scalar("insert into comunicados (tipo, data_comunicado, origem_cod_propriedade, "
                             "origem_cod_proprietario) values ('Entrada por Compras', '2024-03-02', 11, 3) "
                             "returning id_comunicado")
                        .toInt();
    c.execute("insert into comunicados_animais (id_comunicado, nro_sisbov, id_coleta) values (:K, :N, :C)",
              {{"K", com}, {"N", coleta::numero(2)}, {"C", comunicada}});
    // Recounting qtd from the rows makes the empty collection show 0 before the query filters it
    // out.
    c.execute("update coleta c set qtd = (select count(*) from coleta_animais ca where ca.id_coleta = c.id_coleta)");
    const QList<QVariantList> l = c.rows(UC::sqlColetas(), {{"COD_PROPRIEDADE", 10}, {"COD_PROPRIETARIO", 1}});
    ASSERT_EQ(l.size(), 2);
    // The destination, dated 2 March, comes before the origin, dated 1 March.
    EXPECT_EQ(l.at(0).at(0).toInt(), s.destino);
    EXPECT_EQ(l.at(1).at(0).toInt(), s.origem);
    // Origin: males 1-3 (two of 13 to 24 months), females 4-5.
    EXPECT_EQ(l.at(1).at(3).toInt(), 3);
    EXPECT_EQ(l.at(1).at(5).toInt(), 2);
    EXPECT_EQ(l.at(1).at(8).toInt(), 2);
}
