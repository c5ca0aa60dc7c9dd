#include "Seams.h"
#include "collection/devices/FilaLeituras.h"
#include "data/DbError.h"
#include "widgets/ModalForms.h"
#include "widgets/Prompt.h"
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using Leitura = FilaLeituras::Leitura;
using T = Leitura::Tipo;

namespace {

Leitura peso(int kg, bool estavel = true)
{
    Leitura l;
    l.tipo = T::Peso;
    l.peso = kg;
    l.estavel = estavel;
    return l;
}

Leitura chip(const QString& c)
{
    Leitura l;
    l.tipo = T::Chip;
    l.texto = c;
    return l;
}

Leitura numero(const QString& n)
{
    Leitura l;
    l.tipo = T::Numero;
    l.texto = n;
    return l;
}

// What a reading is, as a short text.
QString texto(const Leitura& l)
{
    switch (l.tipo) {
    case T::Peso: return QString::number(l.peso);
    case T::Chip: return QStringLiteral("chip ") + l.texto;
    case T::Numero: return QStringLiteral("número ") + l.texto;
    default: return QStringLiteral("outra");
    }
}

// A queue whose handler writes down what it handles, running `dentro` for the reading that has it.
struct Fila {
    FilaLeituras fila;
    QStringList feito;
    QList<Leitura> tratadas;
    QList<qint64> desfechos;   // what the turn each reading was stamped with was about, as it is resolved
    QHash<QString, std::function<void()>> dentro;
    qint64 selecionada = 0;
    Fila()
    {
        fila.definirLinhaSelecionada([this] { return selecionada; });
        fila.definirTratador([this](const Leitura& l) {
            feito << texto(l);
            tratadas << l;
            desfechos << (l.vez ? fila.desfecho(l.vez) : -1);
            if (const auto f = dentro.value(texto(l)))
                f();
        });
    }
};

} // namespace

// What arrives while a reading is handled waits, and is handled after it in the order it came; a reading that
// arrives while the waiting ones are handled queues behind them.
TEST(FilaLeituras, WhatArrivesDuringAReadingIsHandledAfterItInOrder)
{
    Fila f;
    f.dentro["número 1"] = [&] {
        // A nested event loop of a dialog delivers readings meanwhile.
        f.fila.receber(chip("A"));
        f.fila.receber(peso(400));
        {
            // A routine called inside the reading opens a span of its own: still the same reading.
            const FilaLeituras::Vez dentro(f.fila);
            f.fila.receber(chip("B"));
        }
        EXPECT_EQ(f.fila.pendentes(), 3);
        f.feito << "fim do número 1";
    };
    f.dentro["chip A"] = [&] { f.fila.receber(peso(401)); };
    f.fila.receber(numero("1"));
    EXPECT_EQ(f.feito, (QStringList{"número 1", "fim do número 1", "chip A", "400", "chip B", "401"}));
    EXPECT_FALSE(f.fila.ocupada());
    EXPECT_EQ(f.fila.pendentes(), 0);
}

// Each reading carries what it was read with: the reading under way when it came (and what that one was about,
// written down by its handler), or the row selected then.
TEST(FilaLeituras, EachReadingIsStampedWithWhatItWasReadWith)
{
    Fila f;
    f.selecionada = 7;
    f.dentro["número 1"] = [&] {
        f.selecionada = 8;   // the cursor moves during the insertion: the weight is still the insertion's
        f.fila.receber(peso(400));
        f.fila.anotar(42);
    };
    f.dentro["número 2"] = [&] { f.fila.receber(peso(410)); };   // an insertion that stores nothing
    f.fila.receber(numero("1"));
    f.fila.receber(numero("2"));
    f.fila.receber(peso(420));
    ASSERT_EQ(f.tratadas.size(), 5);
    const Leitura& durante1 = f.tratadas.at(1);
    const Leitura& durante2 = f.tratadas.at(3);
    const Leitura& fora = f.tratadas.at(4);
    EXPECT_NE(durante1.vez, 0u);
    EXPECT_NE(durante1.vez, durante2.vez);
    EXPECT_EQ(f.desfechos, (QList<qint64>{-1, 42, -1, 0, -1}));
    EXPECT_EQ(fora.vez, 0u);
    EXPECT_EQ(fora.linha, 8);
    EXPECT_EQ(f.tratadas.at(0).linha, 7);
}

// A waiting weight of the scale is replaced by a newer one of the same or a higher rank with the same stamp (a
// settled weight outranks a moving one), never across another kind of reading, and never one read with another
// animal.
TEST(FilaLeituras, ScaleWeightsThatWaitGiveWayToNewerOnesOfTheSameAnimal)
{
    struct Chegada {
        QString o_que;   // a weight, "chip", or "linha" (the selected row changes)
        bool estavel = true;
    };
    struct Caso {
        const char* nome;
        QList<Chegada> chegam;
        QStringList tratados;
    } casos[] = {
        {"settled then settled", {{"400"}, {"401"}}, {"401"}},
        {"moving then settled", {{"400", false}, {"401"}}, {"401"}},
        {"settled then moving", {{"400"}, {"402", false}}, {"400", "402"}},
        {"settled, moving, settled", {{"400"}, {"402", false}, {"403"}}, {"403"}},
        {"a chip between", {{"400"}, {"chip"}, {"401"}}, {"400", "chip X", "401"}},
        {"another row selected between", {{"400"}, {"linha"}, {"401"}}, {"400", "401"}},
    };
    for (const Caso& k : casos) {
        Fila f;
        f.dentro["número 1"] = [&] {
            for (const Chegada& c : k.chegam) {
                if (c.o_que == "linha")
                    ++f.selecionada;
                else
                    f.fila.receber(c.o_que == "chip" ? chip("X") : peso(c.o_que.toInt(), c.estavel));
            }
        };
        f.fila.receber(numero("1"));
        f.feito.removeFirst();
        EXPECT_EQ(f.feito, k.tratados) << k.nome;
        EXPECT_EQ(f.fila.descartadas(), 0) << k.nome;
    }
}

// A reader gone wild cannot grow the queue without end: what does not fit is dropped, counted and told once,
// in its turn after the readings that did fit.
TEST(FilaLeituras, ReadingsBeyondTheLimitAreDroppedAndTold)
{
    Fila f;
    QList<int> avisos;
    QObject::connect(&f.fila, &FilaLeituras::descartou, [&](int n) {
        EXPECT_EQ(f.feito.size(), FilaLeituras::kMaximo + 1) << "told after the readings that fit";
        avisos << n;
    });
    f.dentro["número 1"] = [&] {
        for (int i = 0; i < FilaLeituras::kMaximo + 5; ++i)
            f.fila.receber(chip(QString::number(i)));
    };
    f.fila.receber(numero("1"));
    EXPECT_EQ(f.feito.size(), FilaLeituras::kMaximo + 1);
    EXPECT_EQ(avisos, QList<int>{5});
    // Told once: a later reading that fits says nothing more.
    f.fila.receber(chip("depois"));
    EXPECT_EQ(avisos, QList<int>{5});
}

// While anything holds the queue, nothing is handled, not even what arrives when no reading is under way: a
// list being imported, an operation of the window on a row, a message or a dialog shown on top of the window, a
// popup menu. Once released, what waited is handled in order, from the event loop.
TEST(FilaLeituras, WhileAnythingHoldsTheQueueReadingsWaitThenFollowInOrder)
{
    QWidget janela;
    janela.show();
    struct Caso {
        const char* nome;
        std::function<void(FilaLeituras&, const std::function<void()>&)> segurar;   // runs the arrivals while held
    };
    bool importando = false;
    const Caso casos[] = {
        {"list import",
         [&](FilaLeituras&, const std::function<void()>& chegar) {
             importando = true;
             chegar();
             QApplication::processEvents();
             importando = false;
         }},
        {"an operation on a row",
         [](FilaLeituras& fila, const std::function<void()>& chegar) {
             const FilaLeituras::Retencao espera(fila);
             chegar();
             QApplication::processEvents();
         }},
        {"a message",
         [](FilaLeituras&, const std::function<void()>& chegar) {
             Prompt::setHandler([&](Prompt::Request&) {
                 chegar();
                 QApplication::processEvents();
                 return Prompt::Ok;
             });
             Prompt::information("t", "uma mensagem");
             Prompt::setHandler({});
         }},
        {"a dialog on top of the window",
         [&janela](FilaLeituras&, const std::function<void()>& chegar) {
             QDialog d(&janela);
             QTimer::singleShot(0, &d, [&] {
                 chegar();
                 QApplication::processEvents();
                 d.accept();
             });
             ModalForms::exec(&d);
         }},
        {"a popup menu",
         [&janela](FilaLeituras&, const std::function<void()>& chegar) {
             QMenu m(&janela);
             m.addAction("x");
             m.popup(janela.mapToGlobal(QPoint(5, 5)));
             QApplication::processEvents();
             chegar();
             QApplication::processEvents();
             m.close();
         }},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        FilaLeituras fila(&janela);
        fila.definirRetida([&] { return importando; });
        QStringList feito;
        fila.definirTratador([&](const Leitura& l) { feito << texto(l); });
        k.segurar(fila, [&] {
            fila.receber(numero("1"));
            fila.receber(chip("A"));
        });
        EXPECT_TRUE(feito.isEmpty());
        EXPECT_TRUE(waitUntil([&] { return feito.size() == 2; }));
        EXPECT_EQ(feito, (QStringList{"número 1", "chip A"}));
    }
}

// The collection window itself open through ModalForms is no wait of the operator: only what opens on top of it.
TEST(FilaLeituras, TheWindowOpenModallyDoesNotHoldItsOwnReadings)
{
    QDialog janela;
    FilaLeituras fila(&janela);
    QStringList feito;
    fila.definirTratador([&](const Leitura& l) { feito << texto(l); });
    QTimer::singleShot(0, &janela, [&] {
        fila.receber(chip("A"));
        EXPECT_EQ(feito, QStringList{"chip A"});
        janela.accept();
    });
    ModalForms::exec(&janela);
    EXPECT_EQ(feito, QStringList{"chip A"});
}

// A device that goes away or is set up again forgets its readings that wait; the other devices' stay. A reading
// of the old generation never reaches the handler.
TEST(FilaLeituras, ADeviceSetUpAgainForgetsWhatOfItWaits)
{
    Fila f;
    QList<FilaLeituras::Origem> esquecidas;
    QObject::connect(&f.fila, &FilaLeituras::esquecida,
                     [&](FilaLeituras::Origem o, const QList<Leitura>&) { esquecidas << o; });
    f.dentro["número 1"] = [&] {
        f.fila.receber(peso(345));
        f.fila.receber(chip("A"));
        f.fila.receber(numero("2"));
        f.fila.esquecer(FilaLeituras::Origem::Balanca);
        f.fila.receber(peso(350));   // the scale set up again
    };
    f.fila.receber(numero("1"));
    EXPECT_EQ(f.feito, (QStringList{"número 1", "chip A", "número 2", "350"}));
    EXPECT_EQ(esquecidas, QList<FilaLeituras::Origem>{FilaLeituras::Origem::Balanca});
    EXPECT_EQ(f.fila.geracao(FilaLeituras::Origem::Balanca), 1);
    EXPECT_EQ(f.fila.geracao(FilaLeituras::Origem::Leitor), 0);
}

// A reading that fails is told like any other failure of the window, and the readings after it are still
// handled; forgetting the queue drops what waits.
TEST(FilaLeituras, AFailingReadingDoesNotStopTheOthers)
{
    Fila f;
    f.dentro["número 1"] = [&] {
        f.fila.receber(chip("falha"));
        f.fila.receber(chip("depois"));
    };
    f.dentro["chip falha"] = [] { throw DbError("o banco recusou"); };
    f.fila.receber(numero("1"));
    EXPECT_EQ(f.feito, (QStringList{"número 1", "chip falha", "chip depois"}));

    f.dentro["número 2"] = [&] {
        f.fila.receber(chip("esquecido"));
        f.fila.limpar();
    };
    f.fila.receber(numero("2"));
    EXPECT_EQ(f.feito.last(), QString("número 2"));
}

// The readings of one chunk of a line are all queued before the first is handled: a chip that arrives while the
// first one's question is open comes after the rest of its chunk.
TEST(FilaLeituras, AChunksReadingsAreQueuedBeforeAnyIsHandled)
{
    Fila f;
    f.dentro["chip A"] = [&] {
        EXPECT_EQ(f.fila.pendentes(), 1) << "chip B waits already";
        f.fila.receber(chip("C"));
    };
    f.fila.receber(QList<Leitura>{chip("A"), chip("B")});
    EXPECT_EQ(f.feito, (QStringList{"chip A", "chip B", "chip C"}));
}

// Readings wait in the order in which they arrived on their lines, not in the order the window got round to
// them: a weight the scale sent before a chip is handled before it, with the animal under way.
TEST(FilaLeituras, WaitingReadingsKeepTheOrderOfTheirArrival)
{
    Fila f;
    auto em = [](Leitura l, qint64 chegada) {
        l.chegada = chegada;
        return l;
    };
    f.dentro["número 1"] = [&] {
        f.fila.anotar(42);
        f.fila.receber(em(chip("C"), 1005));
        f.fila.receber(QList<Leitura>{em(peso(400), 1000), em(peso(410, false), 1000)});
        f.fila.receber(em(peso(420), 1010));
    };
    f.dentro["chip C"] = [&] { f.fila.anotar(77); };
    f.fila.receber(numero("1"));
    EXPECT_EQ(f.feito, (QStringList{"número 1", "400", "410", "chip C", "420"}));
    // The weights that came before the chip are the animal's under way; the one after it, the chip's.
    EXPECT_EQ(f.desfechos, (QList<qint64>{-1, 42, 42, 42, 77}));
}

// A scale's weight that follows a chip or a number still waiting in the queue goes with that reading, whatever
// row is selected: on its row when it stored one, on none when it did not. A chip that arrived before weights
// already waiting takes them too.
TEST(FilaLeituras, AWeightBehindAWaitingChipGoesWithThatChip)
{
    struct Caso {
        const char* nome;
        qint64 gravou;   // what chip B's turn wrote (0: nothing)
        bool chipAntes;  // the chip reached the queue after the weight, though it arrived first
    } casos[] = {
        {"the chip stored its animal", 77, false},
        {"the chip stored nothing", 0, false},
        {"the chip arrived first but was queued after the weight", 77, true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        Fila f;
        f.selecionada = 5;
        f.dentro["número 1"] = [&] {
            f.fila.anotar(42);
            Leitura b = chip("B"), kg = peso(377);
            b.chegada = 1000;
            kg.chegada = 1001;
            if (k.chipAntes) {
                f.fila.receber(kg);
                f.fila.receber(b);
            } else {
                f.fila.receber(b);
                f.fila.receber(kg);
            }
        };
        f.dentro["chip B"] = [&] {
            if (k.gravou)
                f.fila.anotar(k.gravou);
        };
        f.fila.receber(numero("1"));
        EXPECT_EQ(f.feito, (QStringList{"número 1", "chip B", "377"}));
        ASSERT_EQ(f.tratadas.size(), 3);
        EXPECT_EQ(f.tratadas.at(2).vez, f.tratadas.at(1).propria);
        EXPECT_EQ(f.desfechos.last(), k.gravou);
    }
}

// A chip whose first bytes arrived at 1000 is still being assembled (its reader sends no line break): a weight that
// arrived before them is handled at once, the selected row's; one that arrived after them waits, and goes with the
// chip once it is whole, or with the selected row when those bytes made no reading at all.
TEST(FilaLeituras, AWeightAfterTheFirstBytesOfAChipWaitsForIt)
{
    for (const bool fezChip : {true, false}) {
        SCOPED_TRACE(fezChip ? "the bytes made a chip" : "the bytes made no reading");
        Fila f;
        f.selecionada = 5;
        qint64 montagem = 1000;
        f.fila.definirEmMontagem([&] { return montagem; });
        f.dentro["chip B"] = [&] { f.fila.anotar(77); };
        Leitura antes = peso(300), depois = peso(377);
        antes.chegada = 990;
        depois.chegada = 1080;
        f.fila.receber(antes);
        f.fila.receber(depois);
        EXPECT_EQ(f.feito, QStringList{"300"});
        EXPECT_EQ(f.fila.pendentes(), 1);
        QTest::qWait(3 * FilaLeituras::kOlharMontagemMs);
        EXPECT_EQ(f.feito, QStringList{"300"}) << "handled before the chip was whole";
        montagem = -1;
        if (fezChip) {
            Leitura b = chip("B");
            b.chegada = 1000;
            f.fila.receber(b);
            EXPECT_EQ(f.feito, (QStringList{"300", "chip B", "377"}));
            ASSERT_EQ(f.tratadas.size(), 3);
            EXPECT_EQ(f.tratadas.at(2).vez, f.tratadas.at(1).propria);
            EXPECT_EQ(f.desfechos.last(), 77);
        } else {
            ASSERT_TRUE(waitUntil([&] { return f.feito.size() == 2; }));
            EXPECT_EQ(f.tratadas.at(1).vez, 0u);
            EXPECT_EQ(f.tratadas.at(1).linha, 5);
        }
    }
}

// A reading whose handling fails with an error is told with the reading itself, never only to the error hook.
TEST(FilaLeituras, AFailingReadingIsToldWithWhatWasRead)
{
    Fila f;
    QStringList falhas;
    QObject::connect(&f.fila, &FilaLeituras::falhou,
                     [&](const Leitura& l, const QString& motivo) { falhas << l.descricao() + " | " + motivo; });
    f.dentro["chip 982000000000001"] = [] { throw DbError("o servidor não responde"); };
    f.fila.receber(chip("982000000000001"));
    EXPECT_EQ(falhas, QStringList{"o chip 982000000000001 | o servidor não responde"});
    EXPECT_FALSE(f.fila.ocupada());
    f.fila.receber(chip("depois"));
    EXPECT_EQ(f.feito.last(), QString("chip depois"));
}

// A device forgotten hands over what of it waited, so the operator can be told.
TEST(FilaLeituras, ADeviceForgottenTellsWhatWaited)
{
    Fila f;
    QList<Leitura> perdidas;
    QObject::connect(&f.fila, &FilaLeituras::esquecida,
                     [&](FilaLeituras::Origem, const QList<Leitura>& l) { perdidas = l; });
    f.dentro["número 1"] = [&] {
        f.fila.receber(peso(345));
        f.fila.receber(chip("A"));
        f.fila.esquecer(FilaLeituras::Origem::Balanca);
    };
    f.fila.receber(numero("1"));
    ASSERT_EQ(perdidas.size(), 1);
    EXPECT_EQ(perdidas.first().peso, 345);
    EXPECT_EQ(f.feito, (QStringList{"número 1", "chip A"}));
}
