/*
 * Checks that Lotes::salvar stores a lot and its weight ranges, rewrites the ranges as a whole
 * when saved again, and throws DbError with the database left unchanged when the save fails. Banco
 * seeds producer 1 and farm 10, then reads back the lote and lote_faixapesos rows; pasto builds a
 * lot of that producer and farm.
 */
#include "TestDatabase.h"
#include "registers/lots/Lotes.h"
#include <gtest/gtest.h>

namespace {

struct Banco {
    TestDatabase db;
    FbConnection& c = db.conn();
    Banco()
    {
        // The lots built by pasto point at this producer and at farm 10 below.
        c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '111.444.777-35', 'ANA')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo) values (10, 'BOA VISTA', 'PROPRIEDADE')");
    }
    // Rows are ordered so that they compare with the expected lists whatever order they were
    // written in.
    QList<QVariantList> lotes() { return c.rows("select id_lote, numero_lote, obs, tipo, ativo from lote order by id_lote"); }
    QList<QVariantList> faixas() { return c.rows("select id_lote, peso_inicial, peso_final from lote_faixapesos order by id_lote, peso_inicial"); }
};

Lotes::Lote pasto(const QList<QPair<int, int>>& faixas)
{
    Lotes::Lote l;
    l.codPropriedade = 10;
    l.codProprietario = 1;
    l.numero = "L1";
    l.obs = "PASTO DO RIO";
    l.tipo = "Pasto";
    l.faixas = faixas;
    return l;
}

} // namespace

// A new lot and its ranges are stored together; saving it again with another list replaces the ranges
// as a whole and keeps its code.
TEST(Lotes, NewLotThenItsRangesRewrittenAsAWhole)
{
    Banco b;
    Lotes::Lote l = pasto({{100, 199}, {200, 300}});
    const qint64 id = Lotes::salvar(b.c, l);
    EXPECT_GT(id, 0);
    // The lot built by pasto never sets ativo, and it is stored as "S"; setting it to false gives
    // "N" below.
    EXPECT_EQ(b.lotes(), (QList<QVariantList>{{id, "L1", "PASTO DO RIO", "Pasto", "S"}}));
    EXPECT_EQ(b.faixas(), (QList<QVariantList>{{id, 100, 199}, {id, 200, 300}}));

    l.id = id;
    l.ativo = false;
    l.tipo = "Curral";
    l.faixas = {{50, 80}};
    EXPECT_EQ(Lotes::salvar(b.c, l), id);
    EXPECT_EQ(b.lotes(), (QList<QVariantList>{{id, "L1", "PASTO DO RIO", "Curral", "N"}}));
    EXPECT_EQ(b.faixas(), (QList<QVariantList>{{id, 50, 80}}));
    // An empty range list on a save removes every stored range of the lot.
    l.faixas.clear();
    Lotes::salvar(b.c, l);
    EXPECT_TRUE(b.faixas().isEmpty());
}

// Nothing half-done: a lot that another user removed, or a range the database refuses, leaves the lots
// and ranges as they were, with a Portuguese sentence.
TEST(Lotes, FailuresLeaveEverythingAsItWas)
{
    Banco b;
    const qint64 id = Lotes::salvar(b.c, pasto({{10, 20}}));
    const auto lotesAntes = b.lotes();
    const auto faixasAntes = b.faixas();

    Lotes::Lote removido = pasto({{1, 2}});
    // Only one lot exists, so id + 100 names no row.
    removido.id = id + 100;
    try {
        Lotes::salvar(b.c, removido);
        ADD_FAILURE() << "a lot that is not there was saved";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.userText().startsWith(QString("O lote %1 não foi encontrado").arg(id + 100)))
            << e.userText().toStdString();
    }
    b.c.execute("create exception E_FAIXA 'faixa recusada'");
    // The range {500, 999} ends above 900, so the trigger refuses it and the save fails partway
    // through the ranges.
    b.c.execute("create trigger T_FAIXA for LOTE_FAIXAPESOS before insert as begin "
                "if (new.PESO_FINAL > 900) then exception E_FAIXA; end");
    // The save runs once as a new lot and once as an update of the existing one, so both paths
    // must leave the tables as they were.
    for (std::optional<qint64> lote : {std::optional<qint64>(), std::optional<qint64>(id)}) {
        Lotes::Lote l = pasto({{30, 40}, {500, 999}});
        l.id = lote;
        l.obs = "OUTRA";
        EXPECT_THROW(Lotes::salvar(b.c, l), DbError);
        EXPECT_EQ(b.lotes(), lotesAntes);
        EXPECT_EQ(b.faixas(), faixasAntes);
    }
}
