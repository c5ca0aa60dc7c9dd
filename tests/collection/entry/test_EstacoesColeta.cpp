// Several stations of one office reading animals into one collection through the office's Firebird server, each
// with a connection of its own: they queue on the collection instead of failing, and a station is told when
// another one cancelled or deleted the collection, or read the same animal first.
#include "collection/EstacoesTeste.h"
#include "collection/entry/InsercaoColeta.h"
#include "collection/module/ColetaGravacao.h"
#include "collection/module/DesfazerColeta.h"
#include "collection/module/TravaColeta.h"
#include "data/DbError.h"
#include <QThread>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>

namespace IC = InsercaoColeta;
using coleta::Escritorio;
using coleta::Estacao;
using coleta::linhaDe;
using coleta::numero;

// A station whose write meets the collection held by another one waits for it and then goes through: the
// collection's totals took every row and every weight once.
TEST_F(Escritorio, AStationThatMeetsAnotherOnTheCollectionWaitsAndThenWrites)
{
    auto b = estacao();
    const qint64 linhaDe1 = IC::inserir(*b, linhaDe(id, 1, 300)).idLinha;
    struct Caso {
        const char* nome;
        std::function<void(FbConnection&)> segura;   // what the other station has under way
        std::function<void(FbConnection&)> escreve;  // what this station writes meanwhile
    };
    const Caso casos[] = {
        {"an insertion while another is inserting", [&](FbConnection& c) { IC::inserir(c, linhaDe(id, 2, 250)); },
         [&](FbConnection& c) { IC::inserir(c, linhaDe(id, 3, 260)); }},
        {"an insertion while another is weighing", [&](FbConnection& c) { IC::gravarPeso(c, id, linhaDe1, 310); },
         [&](FbConnection& c) { IC::inserir(c, linhaDe(id, 4, 270)); }},
        {"a weight while another is inserting", [&](FbConnection& c) { IC::inserir(c, linhaDe(id, 5, 280)); },
         [&](FbConnection& c) { IC::gravarPeso(c, id, linhaDe1, 320); }},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        auto tx = std::make_unique<Transaction>(*b);
        k.segura(*b);
        Estacao a(db.path(), k.escreve);
        EXPECT_TRUE(TestServer::waitsForARow(*observador, a.anexo())) << "the write did not wait";
        tx->commit();
        EXPECT_EQ(a.terminar(), QString());
    }
    EXPECT_EQ(totais(), (QVariantList{5, 320 + 250 + 260 + 270 + 280, 5, 320 + 250 + 260 + 270 + 280}));
}

// Two stations reading different animals as fast as they can, each weighing every animal after it: no write
// fails, and the totals are the rows'.
TEST_F(Escritorio, TwoStationsReadingAtOnceLoseNothing)
{
    constexpr int kPorEstacao = 40;
    std::atomic<int> falhas{0};
    QStringList motivos;
    std::mutex m;
    auto trabalho = [&](int primeiro) {
        return [&, primeiro](FbConnection& c) {
            for (int i = 0; i < kPorEstacao; ++i) {
                try {
                    const qint64 l = IC::inserir(c, linhaDe(id, primeiro + i, 200)).idLinha;
                    IC::gravarPeso(c, id, l, 300);
                } catch (const DbError& e) {
                    ++falhas;
                    std::lock_guard<std::mutex> g(m);
                    motivos << e.userText();
                }
            }
        };
    };
    {
        Estacao a(db.path(), trabalho(1));
        Estacao b(db.path(), trabalho(1 + kPorEstacao));
    }
    EXPECT_EQ(falhas, 0) << motivos.join(" | ").toStdString();
    EXPECT_EQ(totais(), (QVariantList{2 * kPorEstacao, 2 * kPorEstacao * 300, 2 * kPorEstacao, 2 * kPorEstacao * 300}));
}

// Another station cancelled the collection (it keeps its animals) or deleted it (it had none), before this one's
// insertion or while it waited: the insertion says so and writes nothing. A collection this station opened
// already cancelled (to save it again) takes animals.
TEST_F(Escritorio, AnInsertionIntoACollectionAnotherStationCancelledOrDeletedIsRefused)
{
    struct Caso {
        const char* nome;
        bool comAnimais;        // the collection holds another station's animal
        bool enquantoEspera;    // cancelled while this station's insertion waits for it
        bool jaCancelada;       // this station opened it cancelled
        QString recusa;
    };
    const Caso casos[] = {
        {"cancelled before", true, false, false, TravaColeta::textoCancelada()},
        {"cancelled while it waited", true, true, false, TravaColeta::textoCancelada()},
        {"deleted before", false, false, false, TravaColeta::textoExcluida()},
        {"deleted while it waited", false, true, false, TravaColeta::textoExcluida()},
        {"opened cancelled by this station", true, false, true, QString()},
    };
    auto b = estacao();
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        const int col = coleta::novaColeta(*b, QDate(2024, 3, 10));
        if (k.comAnimais)
            IC::inserir(*b, linhaDe(col, 10, 300));
        if (k.jaCancelada)
            b->execute("update coleta set status = 'C' where id_coleta = :i", {{"i", col}});
        IC::Linha linha = linhaDe(col, 1, 250);
        linha.coletaAbertaCancelada = k.jaCancelada;
        auto cancelar = [&] {
            if (!k.jaCancelada)
                ColetaGravacao::cancelar(*b, col, ColetaGravacao::lerLotes(*b, col));
        };
        QString recusa;
        if (k.enquantoEspera) {
            auto tx = std::make_unique<Transaction>(*b);
            cancelar();
            Estacao a(db.path(), [&](FbConnection& c) { IC::inserir(c, linha); });
            EXPECT_TRUE(TestServer::waitsForARow(*observador, a.anexo())) << "the insertion did not wait";
            tx->commit();
            recusa = a.terminar();
        } else {
            cancelar();
            recusa = Estacao(db.path(), [&](FbConnection& c) { IC::inserir(c, linha); }).terminar();
        }
        EXPECT_EQ(recusa, k.recusa);
        EXPECT_EQ(observador->scalar("select count(*) from coleta_animais where id_coleta = :i and nro_sisbov = :n",
                                     {{"i", col}, {"n", numero(1)}})
                      .toInt(),
                  k.recusa.isEmpty() ? 1 : 0);
        b->execute("delete from coleta_animais where nro_sisbov = :n", {{"n", numero(1)}});
    }
}

// An operator cancels an empty collection while another station reads its first animal: they queue on the
// collection instead of waiting for each other until the engine gives up, and the later one is told why it did
// nothing.
TEST_F(Escritorio, ACancelAndAnInsertionAtTheSameMomentEndWithOneOfThemRefused)
{
    for (int vez = 0; vez < 5; ++vez) {
        SCOPED_TRACE(vez);
        const int col = coleta::novaColeta(*observador, QDate(2024, 3, 10));
        std::atomic<int> prontas{0};
        auto juntas = [&] {
            ++prontas;
            while (prontas < 2)
                QThread::yieldCurrentThread();
        };
        ColetaGravacao::Cancelamento cancelamento{};
        Estacao cancela(
            db.path(),
            [&](FbConnection& c) {
                const ColetaGravacao::LotesDaColeta lotes = ColetaGravacao::lerLotes(c, col);
                juntas();
                cancelamento = ColetaGravacao::cancelar(c, col, lotes);
            },
            10);
        Estacao insere(
            db.path(),
            [&](FbConnection& c) {
                juntas();
                IC::inserir(c, linhaDe(col, 1, 250));
            },
            10);
        const QString recusaCancelamento = cancela.terminar(), recusaInsercao = insere.terminar();
        const int linhas = observador->scalar("select count(*) from coleta_animais where id_coleta = :i", {{"i", col}})
                               .toInt();
        const bool existe = !observador->rows("select 1 from coleta where id_coleta = :i", {{"i", col}}).isEmpty();
        if (recusaInsercao.isEmpty()) {
            // The animal came first: the cancel, asked about an empty collection, changed nothing.
            EXPECT_EQ(recusaCancelamento,
                      "Outro computador inseriu animais nesta coleta enquanto ela era cancelada: nada foi cancelado.");
            EXPECT_EQ(linhas, 1);
            EXPECT_TRUE(existe);
        } else {
            EXPECT_EQ(recusaInsercao, TravaColeta::textoExcluida());
            EXPECT_EQ(recusaCancelamento, QString());
            EXPECT_EQ(cancelamento, ColetaGravacao::Cancelamento::Excluida);
            EXPECT_FALSE(existe);
        }
        observador->execute("delete from coleta_animais where nro_sisbov = :n", {{"n", numero(1)}});
    }
}

// Another station read the same animal a moment before: this one is told the number was already read, whether
// the other wrote it through the insertion (which takes the collection first) or through a write that does not.
TEST_F(Escritorio, ANumberAnotherStationReadFirstIsAlreadyRead)
{
    struct Caso {
        const char* nome;
        std::function<void(FbConnection&)> outra;
    };
    const Caso casos[] = {
        {"through the insertion", [&](FbConnection& c) { IC::inserir(c, linhaDe(id, 1, 300)); }},
        {"through a write that does not take the collection",
         [&](FbConnection& c) {
             c.execute("insert into coleta_animais (id_coleta, nro_sisbov, peso) values (:i, :n, 300)",
                       {{"i", id}, {"n", numero(1)}});
         }},
    };
    auto b = estacao();
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        auto tx = std::make_unique<Transaction>(*b);
        k.outra(*b);
        Estacao a(db.path(), [&](FbConnection& c) { IC::inserir(c, linhaDe(id, 1, 250)); });
        EXPECT_TRUE(TestServer::waitsForARow(*observador, a.anexo())) << "the insertion did not wait";
        tx->commit();
        EXPECT_EQ(a.terminar(), "Número Já foi Lançado!");
        EXPECT_EQ(ler("select count(*), max(peso) from coleta_animais where id_coleta = :i"), (QVariantList{1, 300}));
        b->execute("delete from coleta_animais");
    }
}
