// A collection numbered 0 (from an older database, the older system's files, or a row typed in the database tool)
// is written like any other by the writes that find their collections as they go: each ends, collection 0's totals
// are counted from its rows, and a number leaving it leaves its rows.
#include "CadastroTeste.h"
#include "TestDatabase.h"
#include "core/ManutencaoDados.h"
#include "data/DbError.h"
#include "registers/animals/DesfazerCadastro.h"
#include "registers/stock/EstoqueBrincos.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <iostream>
#include <thread>

using namespace CadastroTeste;

namespace {

// Runs the write on a thread with a connection of its own and returns what the user would read of its failure (""
// when it went through). A write still running after a minute would never end: the test fails and its program
// ends there, since the thread cannot be stopped.
QString terminada(const ConnectionParams& banco, const std::function<void(FbConnection&)>& escrita)
{
    std::promise<QString> fim;
    std::future<QString> resultado = fim.get_future();
    std::thread t([&] {
        FbConnection c;
        c.setParams(banco);
        try {
            c.open();
            escrita(c);
            fim.set_value(QString());
        } catch (const DbError& e) {
            fim.set_value(e.userText());
        }
    });
    if (resultado.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "the write did not end";
        std::cout.flush();
        std::fflush(nullptr);
        std::_Exit(1);
    }
    t.join();
    return resultado.get();
}

} // namespace

TEST(ColetaNumeradaZero, EveryWriteThatLooksForItsCollectionsEndsAndCountsCollectionZeroFromItsRows)
{
    struct Caso {
        const char* nome;
        std::function<void(FbConnection&)> escrita;
        int restam;       // rows left in collection 0
        bool recontada;   // whether the write counts the collection's totals
    };
    int lote = 0;
    qint64 devolvido = 0;
    const Caso casos[] = {
        {"the recount of every collection", [](FbConnection& c) { ManutencaoDados::atualizarColetas(c); }, 3, true},
        {"the collection time of every animal", [](FbConnection& c) { ManutencaoDados::igualarDataHoraColeta(c); }, 3,
         false},
        {"the reprocessing of the animals", [](FbConnection& c) { ManutencaoDados::reprocessarAnimais(c); }, 3, true},
        {"a return to the tag stock",
         [&](FbConnection& c) {
             if (!EstoqueBrincos::retornarAoEstoque(c, devolvido).encontrado)
                 throw DbError("not found");
         },
         2, true},
        {"the registration undo", [&](FbConnection& c) { DesfazerCadastro::desfazer(c, lote); }, 1, true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        TestDatabase db;
        FbConnection& c = db.conn();
        produtoresEFazendas(c);
        const QList<qint64> n = estoque(c, 10500000000101LL, 6);
        // Collection 0 holds a registration of two numbers (180 kg each) and an animal read there (300 kg); its
        // stored totals are wrong, as an older database may keep them. Another collection holds a fourth number.
        const Lote zero = cadastrarNaColeta(c, {n[0], n[1]}, {n[2]}, QDate(2024, 4, 2), 0);
        ASSERT_EQ(zero.coleta, 0);
        c.execute("update COLETA set QTD = 99, PESOTOTAL = 1 where ID_COLETA = 0");
        const Lote outra = cadastrarNaColeta(c, {n[3]}, {}, QDate(2024, 4, 3));
        lote = zero.id;
        devolvido = n[0];

        EXPECT_EQ(terminada(db.params(), k.escrita), QString());

        const QVariantList z =
            c.rows("select c.QTD, c.PESOTOTAL, (select count(*) from COLETA_ANIMAIS x where x.ID_COLETA = c.ID_COLETA), "
                   "(select coalesce(sum(x.PESO), 0) from COLETA_ANIMAIS x where x.ID_COLETA = c.ID_COLETA), "
                   "(select count(*) from COLETA_ANIMAIS x where x.ID_COLETA = c.ID_COLETA and "
                   "x.DATA_HORA is distinct from cast(c.DATA as timestamp)) "
                   "from COLETA c where c.ID_COLETA = 0")
                .value(0);
        ASSERT_EQ(z.size(), 5) << "collection 0 is gone";
        EXPECT_EQ(z.value(2).toInt(), k.restam);
        if (k.recontada) {
            EXPECT_EQ(z.value(0), z.value(2)) << "QTD";
            EXPECT_EQ(z.value(1), z.value(3)) << "PESOTOTAL";
        } else {
            EXPECT_EQ(z.value(4).toInt(), 0) << "rows of collection 0 without its date";
        }
        const bool saiu = k.restam < 3;
        EXPECT_EQ(c.scalar("select count(*) from COLETA_ANIMAIS where NRO_SISBOV = :n", {{"n", n[0]}}).toInt(),
                  saiu ? 0 : 1);
        EXPECT_EQ(c.scalar("select UTILIZADO from ANIMAIS where NRO_SISBOV = :n", {{"n", n[0]}}).toString().trimmed(),
                  saiu ? "CERT" : "USO");
        EXPECT_EQ(c.scalar("select count(*) from COLETA_ANIMAIS where ID_COLETA = :c", {{"c", outra.coleta}}).toInt(), 1);
    }
}
