#include "RebanhoLotes.h"
#include "TestDatabase.h"
#include "registers/lots/Lotes.h"
#include <QSet>
#include <gtest/gtest.h>

namespace {

using R = RebanhoLotes;

struct Banco {
    TestDatabase db;
    FbConnection& c = db.conn();
    RebanhoLotes r{c};
};

QList<qint64> numeros(const QList<Lotes::Animal>& animais)
{
    QList<qint64> out;
    for (const Lotes::Animal& a : animais)
        out << a.nroSisbov;
    return out;
}

Lotes::Referencia referencia(int identificado = 10, int idadeMaxima = 24)
{
    return {RebanhoLotes::base(), identificado, idadeMaxima};
}

QString manejo(qint64 n) { return QString::number(n).mid(8, 6); }

} // namespace

// The range source lists the living animals without a lot of the producer and farm, whatever range form
// the boxes hold; the ends can come reversed, and ends of different lengths read nothing.
TEST(LotesAnimais, RangeListsTheFreeLivingAnimalsOfTheFarm)
{
    Banco b;
    const QString m1 = QString::number(R::M1), f1 = QString::number(R::F1);
    struct Case {
        const char* nome;
        QString inicial, final_;
        QList<qint64> esperado;
        bool trocou;
    };
    const Case cases[] = {
        {"no range: all of them", "", "", R::livres(), false},
        {"one end only counts as no range", m1, "", R::livres(), false},
        {"whole numbers", m1, f1, {R::M1, R::M2, R::M3, R::F1}, false},
        {"whole numbers reversed", f1, m1, {R::M1, R::M2, R::M3, R::F1}, true},
        {"management numbers", "000012", "000015", {R::M2, R::M3, R::F1, R::F2}, false},
        {"digits before the check digit", "13", "16", {R::M3, R::F1, R::F2, R::F3}, false},
        {"a range holding only excluded animals", QString::number(R::D1), QString::number(R::X1), {}, false},
    };
    for (const Case& k : cases) {
        const Lotes::BuscaFaixa f = Lotes::animaisDaFaixa(b.c, 10, 1, k.inicial, k.final_, referencia());
        EXPECT_TRUE(f.ok) << k.nome;
        EXPECT_EQ(numeros(f.animais), k.esperado) << k.nome;
        EXPECT_EQ(f.trocou, k.trocou) << k.nome;
        if (k.trocou) {
            EXPECT_EQ(f.inicial, k.final_);
            EXPECT_EQ(f.final_, k.inicial);
        }
    }
    const Lotes::BuscaFaixa erro = Lotes::animaisDaFaixa(b.c, 10, 1, "000012", m1, referencia());
    EXPECT_FALSE(erro.ok);
    EXPECT_EQ(erro.erro, QString("Tamanhos dos Números Sisbov são Diferentes, revise!"));
    EXPECT_TRUE(erro.animais.isEmpty());
    EXPECT_EQ(numeros(Lotes::animaisDaFaixa(b.c, 11, 2, "", "", referencia()).animais), (QList<qint64>{R::O1, R::X1}));
}

// Age, age class, release state and Hilton result at the reference date, and the last weight in kg and
// whole arrobas; the Hilton limits are inclusive.
TEST(LotesAnimais, RangeValuesAreWorkedOutAtTheReferenceDate)
{
    Banco b;
    struct Case {
        qint64 nro;
        int idade;
        const char *era, *noventena, *hilton;
        int peso, arroba;
    };
    const Case cases[] = {
        {R::M1, 10, "0 a 12 Meses", "IMPOSSÍVEL", "HILTON", 300, 10},   // no release date
        {R::M2, 18, "13 a 24 Meses", "BLOQUEADA", "HILTON", 450, 15},   // released on the reference date
        {R::M3, 41, "+36 Meses", "LIBERADA", "NÃO", 0, 0},              // too old for the quota
        {R::F1, 9, "0 a 12 Meses", "LIBERADA", "NÃO", 310, 10},         // never identified
        {R::F2, 32, "25 a 36 Meses", "LIBERADA", "NÃO", 460, 15},
        {R::F3, 24, "13 a 24 Meses", "LIBERADA", "HILTON", 0, 0},       // 24 months: still within the quota
    };
    const QList<Lotes::Animal> lista = Lotes::animaisDaFaixa(b.c, 10, 1, "", "", referencia()).animais;
    ASSERT_EQ(lista.size(), 6);
    for (int i = 0; i < 6; ++i) {
        const Case& k = cases[i];
        const Lotes::Animal& a = lista[i];
        EXPECT_EQ(a.nroSisbov, k.nro);
        EXPECT_EQ(a.idade.toInt(), k.idade) << k.nro;
        EXPECT_EQ(a.era, QString::fromUtf8(k.era)) << k.nro;
        EXPECT_EQ(a.noventena, QString::fromUtf8(k.noventena)) << k.nro;
        EXPECT_EQ(a.hilton, QString::fromUtf8(k.hilton)) << k.nro;
        EXPECT_EQ(a.peso, k.peso) << k.nro;
        EXPECT_EQ(a.arroba30, k.arroba) << k.nro;
        EXPECT_EQ(a.manejo, manejo(k.nro));
        EXPECT_EQ(a.loteOrigem, 0);
    }
    EXPECT_EQ(lista[1].racaDescricao, "Gir");
    // One month less on the age limit and the 24-month female leaves the quota.
    EXPECT_EQ(Lotes::animaisDaFaixa(b.c, 10, 1, "", "", referencia(10, 23)).animais[5].hilton, QString("NÃO"));
}

// The collection source gives the values the collection recorded, and leaves out animals that died, are
// in a lot already or went to another farm since.
TEST(LotesAnimais, CollectionListsWhatItRecordedOfTheFreeLivingAnimals)
{
    Banco b;
    const QList<Lotes::Animal> lista = Lotes::animaisDaColeta(b.c, b.r.c1, 10, 1);
    // D1 died, L1A is in lot L1, O1 went to farm 11 after the collection.
    EXPECT_EQ(numeros(lista), (QList<qint64>{R::M1, R::M2, R::M3, R::F1, R::F2}));
    const Lotes::Animal& m1 = lista[0];
    EXPECT_EQ(m1.idade.toInt(), 7);
    EXPECT_EQ(m1.noventena, "BLOQUEADA");
    EXPECT_EQ(m1.hilton, "HILTON");
    EXPECT_EQ(m1.era, "0 a 12 Meses");
    EXPECT_EQ(m1.peso, 300);
    EXPECT_EQ(m1.arroba30, 10);
    EXPECT_EQ(m1.nascimento, QDate(2023, 8, 1));
    EXPECT_EQ(m1.identificacao, QDate(2023, 9, 1));
}

// Each division rule, with the age class where it reads one, over the six free animals of the farm.
TEST(LotesAnimais, DivisionRulesTakeTheirAnimals)
{
    Banco b;
    const QList<Lotes::Animal> lista = Lotes::animaisDaFaixa(b.c, 10, 1, "", "", referencia()).animais;
    using D = Lotes::Divisao;
    struct Case {
        Lotes::Regra regra;
        QList<qint64> esperado;
    };
    const Case cases[] = {
        {{D::Manual, {}, 0, {}}, {}},
        {{D::Machos, {}, 0, {}}, {R::M1, R::M2, R::M3}},                // "M" is a male too
        {{D::Machos, "0 a 12 Meses", 0, {}}, {R::M1}},
        {{D::Machos, "+36 Meses", 0, {}}, {R::M3}},
        {{D::Machos, "25 a 36 Meses", 0, {}}, {}},
        {{D::Femeas, {}, 0, {}}, {R::F1, R::F2, R::F3}},
        {{D::Femeas, "13 a 24 Meses", 0, {}}, {R::F3}},
        {{D::Femeas, "25 A 36 MESES", 0, {}}, {R::F2}},                 // case does not matter
        {{D::Arroba30, {}, 10, {}}, {R::M1, R::F1}},
        {{D::Arroba30, {}, 15, {}}, {R::M2, R::F2}},
        {{D::Arroba30, {}, 25, {}}, {}},
        {{D::Raca, {}, 0, "NE"}, {R::M1, R::M3, R::F1, R::F3}},
        {{D::Raca, {}, 0, "gi"}, {R::M2, R::F2}},
        {{D::Raca, {}, 0, {}}, {}},                                     // no breed takes nobody
    };
    for (const Case& k : cases) {
        QList<qint64> levados;
        for (const Lotes::Animal& a : lista)
            if (Lotes::atende(k.regra, a))
                levados << a.nroSisbov;
        EXPECT_EQ(levados, k.esperado) << int(k.regra.divisao) << " " << k.regra.era.toStdString() << " "
                                       << k.regra.arrobas << " " << k.regra.raca.toStdString();
    }
}

// Linking writes one move from lot 0 per animal (management number, date, no collection) and sets its
// lot; the lot's other animals stay.
TEST(LotesAnimais, LinkingWritesAMoveFromNoLotAndTheAnimalsLot)
{
    Banco b;
    int chamadas = 0;
    const Lotes::Gravacao g = Lotes::vincular(b.c, b.r.l2, {R::F2, R::M1}, QDate(2024, 6, 15),
                                              [&](int maximo, int) {
                                                  ++chamadas;
                                                  EXPECT_EQ(maximo, 2);
                                              });
    EXPECT_TRUE(g.gravado);
    EXPECT_EQ(g.animais, 2);
    EXPECT_GT(chamadas, 0);
    const QDate dia(2024, 6, 15);
    EXPECT_EQ(R::movimentos(b.c), (QList<QVariantList>{{0, b.r.l2, R::M1, manejo(R::M1), dia, QVariant()},
                                                        {0, b.r.l2, R::F2, manejo(R::F2), dia, QVariant()}}));
    EXPECT_EQ(R::loteDe(b.c, R::M1).toInt(), b.r.l2);
    EXPECT_EQ(R::loteDe(b.c, R::F2).toInt(), b.r.l2);
    EXPECT_TRUE(R::loteDe(b.c, R::M2).isNull());
    EXPECT_EQ(R::loteDe(b.c, R::L1A).toInt(), b.r.l1);
}

// An animal that changed after it was listed (linked by someone else, dead, gone to another farm, or of
// another farm than the lot) makes the save keep nothing and name every such animal.
TEST(LotesAnimais, AnimalsThatChangedSinceListedSaveNothing)
{
    enum Lote { L1, L2, L9 };
    struct Case {
        const char* nome;
        const char* mudanca;   // on M2 (%1), or nothing
        Lote lote;
        QList<qint64> alterados;
    };
    const Case cases[] = {
        {"linked meanwhile", "update animais set id_lote = (select min(id_lote) from lote) where nro_sisbov = %1", L2,
         {R::M2}},
        {"died meanwhile", "update animais set status = 3 where nro_sisbov = %1", L2, {R::M2}},
        {"went to farm 11", "update animais set cod_propriedade = 11, cod_proprietario = 2 where nro_sisbov = %1", L2,
         {R::M2}},
        {"the lot is of another farm", nullptr, L9, {R::M1, R::M2, R::F1}},
    };
    for (const Case& k : cases) {
        Banco b;
        if (k.mudanca)
            b.c.execute(QString::fromLatin1(k.mudanca).arg(R::M2));
        const QVariant antes = R::loteDe(b.c, R::M2);
        const int lote = k.lote == L9 ? b.r.l9 : k.lote == L1 ? b.r.l1 : b.r.l2;
        const Lotes::Gravacao g = Lotes::vincular(b.c, lote, {R::F1, R::M2, R::M1}, QDate(2024, 6, 15));
        EXPECT_FALSE(g.gravado) << k.nome;
        EXPECT_EQ(g.alterados, k.alterados) << k.nome;
        EXPECT_TRUE(R::movimentos(b.c).isEmpty()) << k.nome;
        EXPECT_TRUE(R::loteDe(b.c, R::M1).isNull()) << k.nome;
        EXPECT_TRUE(R::loteDe(b.c, R::F1).isNull()) << k.nome;
        EXPECT_EQ(R::loteDe(b.c, R::M2), antes) << k.nome;
    }
}

// A database failure in the middle of a link or a move, or a lot removed meanwhile, leaves every animal
// in the lot it was in and no move written.
TEST(LotesAnimais, AFailureInTheMiddleLeavesEveryAnimalInItsLot)
{
    struct Case {
        const char* nome;
        bool mover;
        bool loteRemovido;
    };
    for (const Case& k : {Case{"link", false, false}, Case{"move", true, false}, Case{"link to a removed lot", false, true},
                          Case{"move to a removed lot", true, true}}) {
        Banco b;
        // L1 holds L1A and L1B; M1, M2 and F1 are in no lot.
        if (!k.loteRemovido)
            R::falharNoMovimentoDe(b.c, k.mover ? R::L1B : R::M2);
        const int destino = k.loteRemovido ? b.r.l2 + 100 : b.r.l2;
        try {
            if (k.mover) {
                Lotes::mover(b.c, {{R::L1A, b.r.l1, destino}, {R::L1B, b.r.l1, destino}, {R::M1, 0, destino}},
                             QDate(2024, 6, 15));
            } else {
                Lotes::vincular(b.c, destino, {R::M1, R::M2, R::F1}, QDate(2024, 6, 15));
            }
            ADD_FAILURE() << k.nome << ": the failure was not reported";
        } catch (const DbError& e) {
            if (k.loteRemovido) {
                EXPECT_EQ(e.userText(), QString("O lote %1 não foi encontrado: outro usuário pode tê-lo excluído. "
                                                "Nada foi gravado.")
                                            .arg(destino));
            }
        }
        EXPECT_TRUE(R::movimentos(b.c).isEmpty()) << k.nome;
        for (qint64 n : {R::M1, R::M2, R::F1})
            EXPECT_TRUE(R::loteDe(b.c, n).isNull()) << k.nome << " " << n;
        for (qint64 n : {R::L1A, R::L1B})
            EXPECT_EQ(R::loteDe(b.c, n).toInt(), b.r.l1) << k.nome << " " << n;
    }
}

// A move writes the former lot as origin; an animal no longer in the lot it was loaded from stops the
// whole save.
TEST(LotesAnimais, MovingBetweenLots)
{
    Banco b;
    const QDate dia(2024, 6, 16);
    Lotes::Gravacao g = Lotes::mover(b.c, {{R::L1B, b.r.l1, b.r.l2}}, dia);
    EXPECT_TRUE(g.gravado);
    EXPECT_EQ(R::movimentos(b.c), (QList<QVariantList>{{b.r.l1, b.r.l2, R::L1B, manejo(R::L1B), dia, QVariant()}}));
    EXPECT_EQ(R::loteDe(b.c, R::L1B).toInt(), b.r.l2);
    EXPECT_EQ(R::loteDe(b.c, R::L1A).toInt(), b.r.l1);

    // L1B is in L2 now: a screen that still shows it in L1 saves nothing.
    g = Lotes::mover(b.c, {{R::L1A, b.r.l1, b.r.l2}, {R::L1B, b.r.l1, b.r.l2}}, dia);
    EXPECT_FALSE(g.gravado);
    EXPECT_EQ(g.alterados, QList<qint64>{R::L1B});
    EXPECT_EQ(R::loteDe(b.c, R::L1A).toInt(), b.r.l1);
    EXPECT_EQ(R::movimentos(b.c).size(), 1);

    // Nothing to move is a save that writes nothing.
    g = Lotes::mover(b.c, {}, dia);
    EXPECT_TRUE(g.gravado);
    EXPECT_EQ(g.animais, 0);
}

// A lot is made inactive only when no living animal of its own producer and farm is in it.
TEST(LotesAnimais, MakingALotInactive)
{
    struct Case {
        const char* nome;
        const char* preparo;   // %1: the lot, %2: an animal
        Lotes::Inativacao esperado;
        const char* ativo;
    };
    const Case cases[] = {
        {"with living animals", "update lote set ativo = 'S' where id_lote = %1 or 0 = %2", Lotes::Inativacao::ComAnimais, "S"},
        {"its animals all dead", "update animais set status = 3 where id_lote = %1 or 0 = %2", Lotes::Inativacao::Inativado, "N"},
        {"its living animal of another farm",
         "update animais set cod_propriedade = 11, cod_proprietario = 2 where id_lote = %1 or 0 = %2",
         Lotes::Inativacao::Inativado, "N"},
        {"already inactive and empty", "update animais set id_lote = null where id_lote = %1 or 0 = %2",
         Lotes::Inativacao::Inativado, "N"},
    };
    for (const Case& k : cases) {
        Banco b;
        b.c.execute(QString::fromLatin1(k.preparo).arg(b.r.l1).arg(R::M1));
        if (QString(k.nome).startsWith("already"))
            b.c.execute("update lote set ativo = 'N' where id_lote = :l", {{"l", b.r.l1}});
        EXPECT_EQ(Lotes::inativar(b.c, b.r.l1), k.esperado) << k.nome;
        EXPECT_EQ(b.c.scalar("select ativo from lote where id_lote = :l", {{"l", b.r.l1}}).toString(), k.ativo) << k.nome;
        EXPECT_EQ(b.c.scalar("select ativo from lote where id_lote = :l", {{"l", b.r.l2}}).toString(), "S") << k.nome;
    }
    Banco b;
    EXPECT_EQ(Lotes::inativar(b.c, b.r.l9 + 100), Lotes::Inativacao::NaoEncontrado);
}

// Large selections go in batches: 600 animals (two full batches and a short one) each get exactly one
// move, and an animal that changed in the last batch still stops the whole save.
TEST(LotesAnimais, ManyAnimalsAreWrittenInBatches)
{
    Banco b;
    QList<qint64> numeros;
    {
        Transaction tx(b.c);
        for (int i = 0; i < 600; ++i) {
            const qint64 n = sisbovCompleto(10500000500000LL + i);
            b.c.execute("insert into animais (nro_sisbov, cod_propriedade, cod_proprietario, status, sexo, utilizado) "
                        "values (:n, 10, 1, 1, 'Macho', 'USO')",
                        {{"n", n}});
            numeros << n;
        }
        tx.commit();
    }
    const qint64 ultimo = numeros.last();
    b.c.execute("update animais set status = 3 where nro_sisbov = :n", {{"n", ultimo}});
    Lotes::Gravacao g = Lotes::vincular(b.c, b.r.l2, numeros, R::base());
    EXPECT_FALSE(g.gravado);
    EXPECT_EQ(g.alterados, QList<qint64>{ultimo});
    EXPECT_EQ(b.c.scalar("select count(*) from animais where id_lote = :l", {{"l", b.r.l2}}).toInt(), 0);

    b.c.execute("update animais set status = 1 where nro_sisbov = :n", {{"n", ultimo}});
    QList<qint64> invertidos(numeros.rbegin(), numeros.rend());
    g = Lotes::vincular(b.c, b.r.l2, invertidos, R::base());
    EXPECT_TRUE(g.gravado);
    EXPECT_EQ(g.animais, 600);
    EXPECT_EQ(b.c.scalar("select count(*) from animais where id_lote = :l", {{"l", b.r.l2}}).toInt(), 600);
    const auto resumo = b.c.rows("select count(*), count(distinct nro_sisbov), min(nro_sisbov), max(nro_sisbov) "
                                 "from lote_animais where id_lote_destino = :l and id_lote_origem = 0",
                                 {{"l", b.r.l2}});
    EXPECT_EQ(resumo[0], (QVariantList{600, 600, numeros.first(), ultimo}));
    EXPECT_EQ(b.c.scalar("select manejo from lote_animais where nro_sisbov = :n", {{"n", ultimo}}).toString(),
              manejo(ultimo));
}
