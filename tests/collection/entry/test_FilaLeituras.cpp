#include "Seams.h"
#include "collection/entry/FilaLeituras.h"
#include "data/DbError.h"
#include <QApplication>
#include <gtest/gtest.h>

using T = FilaLeituras::Tipo;

// What arrives while a reading is handled waits, and is handled after it in the order it came; a reading that
// arrives while the waiting ones are handled queues behind them.
TEST(FilaLeituras, WhatArrivesDuringAReadingIsHandledAfterItInOrder)
{
    FilaLeituras fila;
    QStringList feito;
    fila.executar(T::Digitado, [&] {
        feito << "digitado:inicio";
        // A nested event loop of a dialog delivers readings meanwhile.
        fila.executar(T::Chip, [&] {
            feito << "chip";
            fila.executar(T::Balanca, [&] { feito << "peso depois do chip"; }, 1);
        });
        fila.executar(T::Balanca, [&] { feito << "peso"; }, 1);
        {
            // A routine called inside the reading opens a span of its own: still the same reading.
            const FilaLeituras::Vez dentro(fila);
            fila.executar(T::Chip, [&] { feito << "chip 2"; });
        }
        EXPECT_EQ(fila.pendentes(), 3);
        feito << "digitado:fim";
    });
    EXPECT_EQ(feito, (QStringList{"digitado:inicio", "digitado:fim", "chip", "peso", "chip 2", "peso depois do chip"}));
    EXPECT_FALSE(fila.ocupada());
    EXPECT_EQ(fila.pendentes(), 0);
}

// A waiting weight of the scale is replaced by a newer one of the same or a higher rank (a settled weight
// outranks a moving one), never across another kind of reading.
TEST(FilaLeituras, ScaleWeightsThatWaitGiveWayToNewerOnes)
{
    struct Caso {
        const char* nome;
        QList<QPair<QString, int>> chegam;   // weight (or "chip") and its rank
        QStringList tratados;
    } casos[] = {
        {"settled then settled", {{"400", 1}, {"401", 1}}, {"401"}},
        {"moving then settled", {{"400", 0}, {"401", 1}}, {"401"}},
        {"settled then moving", {{"400", 1}, {"402", 0}}, {"400", "402"}},
        {"settled, moving, settled", {{"400", 1}, {"402", 0}, {"403", 1}}, {"403"}},
        {"a chip between", {{"400", 1}, {"chip", 0}, {"401", 1}}, {"400", "chip", "401"}},
    };
    for (const Caso& k : casos) {
        FilaLeituras fila;
        QStringList tratados;
        {
            const FilaLeituras::Vez insercao(fila);
            for (const auto& [o_que, nivel] : k.chegam) {
                const QString v = o_que;
                fila.executar(v == "chip" ? T::Chip : T::Balanca, [&tratados, v] { tratados << v; }, nivel);
            }
        }
        EXPECT_EQ(tratados, k.tratados) << k.nome;
        EXPECT_EQ(fila.descartadas(), 0) << k.nome;
    }
}

// A reader gone wild cannot grow the queue without end: what does not fit is dropped, counted and told once,
// in its turn after the readings that did fit.
TEST(FilaLeituras, ReadingsBeyondTheLimitAreDroppedAndTold)
{
    FilaLeituras fila;
    int tratados = 0;
    QList<int> avisos;
    QObject::connect(&fila, &FilaLeituras::descartou, [&](int n) {
        EXPECT_EQ(tratados, FilaLeituras::kMaximo) << "told after the readings that fit";
        avisos << n;
    });
    {
        const FilaLeituras::Vez insercao(fila);
        for (int i = 0; i < FilaLeituras::kMaximo + 5; ++i)
            fila.executar(T::Chip, [&] { ++tratados; });
    }
    EXPECT_EQ(tratados, FilaLeituras::kMaximo);
    EXPECT_EQ(avisos, QList<int>{5});
    // Told once: a later reading that fits says nothing more.
    fila.executar(T::Chip, [&] { ++tratados; });
    EXPECT_EQ(avisos, QList<int>{5});
}

// While the queue is held (a list being imported) nothing waiting is handled, not even what arrives when no
// reading is under way; once released it is handled in order without anything else happening.
TEST(FilaLeituras, AHeldQueueWaitsUntilReleased)
{
    bool importando = true;
    FilaLeituras fila([&] { return importando; });
    QStringList feito;
    fila.executar(T::Digitado, [&] { feito << "digitado"; });
    fila.executar(T::Chip, [&] { feito << "chip"; });
    QApplication::processEvents();
    EXPECT_TRUE(feito.isEmpty());
    EXPECT_EQ(fila.pendentes(), 2);
    importando = false;
    EXPECT_TRUE(waitUntil([&] { return feito.size() == 2; }, 2000));
    EXPECT_EQ(feito, (QStringList{"digitado", "chip"}));
}

// A reading that fails is told like any other failure of the window, and the readings after it are still
// handled; forgetting the queue drops what waits.
TEST(FilaLeituras, AFailingReadingDoesNotStopTheOthers)
{
    FilaLeituras fila;
    QStringList feito;
    {
        const FilaLeituras::Vez insercao(fila);
        fila.executar(T::Chip, [&] { throw DbError("o banco recusou"); });
        fila.executar(T::Chip, [&] { feito << "depois da falha"; });
    }
    EXPECT_EQ(feito, QStringList{"depois da falha"});

    {
        const FilaLeituras::Vez insercao(fila);
        fila.executar(T::Chip, [&] { feito << "esquecido"; });
        fila.limpar();
    }
    EXPECT_EQ(feito, QStringList{"depois da falha"});
}
