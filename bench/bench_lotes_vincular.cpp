// Linking the 50,000 living animals of a farm to a lot: reading them from the range source, dividing the
// list by a rule, and the save, on a fresh program database.
#include "ProgramFixture.h"
#include "bench_principal.h"
#include "core/RotinasSisbov.h"
#include "data/FbStatement.h"
#include "registers/lots/ListasLote.h"
#include "registers/lots/Lotes.h"
#include "widgets/DBGrid.h"
#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

// Half of these are male (odd i), which `BM_SelecionarMachos` checks.
static constexpr int kAnimais = 50000;
static constexpr qlonglong kPrimeiro14 = 10500000100000LL;
static const QDate kBase(2024, 6, 15);

// Builds the full number by passing the 14-digit prefix times ten to `NumSisbovNum`.
static qlonglong sisbov(qlonglong primeiros14) { return RotinasSisbov::NumSisbovNum(primeiros14 * 10).toLongLong(); }

// A farm with one lot and 50,000 living animals in no lot, each weighed once in an open collection.
struct Fazenda {
    // `p` must stay declared before `c`, since `c` is bound to the connection `p` owns when the
    // members are initialized.
    ProgramFixture p;
    FbConnection& c = p.conn();
    qint64 lote = 0;
    Fazenda()
    {
        c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '111.444.777-35', 'ANA')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov) values (10, 'BOA VISTA', "
                  "'PROPRIEDADE', 1234)");
        c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (10, 1, '')");
        lote = c.scalar("insert into lote (cod_propriedade, cod_proprietario, numero_lote, obs, tipo) "
                        "values (10, 1, 'L1', 'PASTO', 'Pasto') returning id_lote")
                   .toLongLong();
        // One open collection whose quantity is the whole herd; every animal gets one weighing in
        // it.
        const qint64 coleta = c.scalar("insert into coleta (data, cod_propriedade, cod_proprietario, status, qtd) "
                                       "values ('2024-05-01', 10, 1, 'A', :q) returning id_coleta",
                                       {{"q", kAnimais}})
                                  .toLongLong();
        // All 100,000 inserts go through two prepared statements inside one transaction.
        Transaction tx(c);
        FbStatement animal(c, "insert into animais (nro_sisbov, manejo, cod_proprietario, cod_propriedade, status, sexo, "
                              "raca, data_nasc, data_identificacao, utilizado) values (:n, :m, 1, 10, 1, :s, 'NE', :d, "
                              ":i, 'USO')");
        FbStatement peso(c, "insert into coleta_animais (id_coleta, nro_sisbov, peso) values (:c, :n, :p)");
        for (int i = 0; i < kAnimais; ++i) {
            const qlonglong n = sisbov(kPrimeiro14 + i);
            // Births are spread over 1,200 days from 2021-01-01, with identification a month
            // later; for example i = 1,250 is born 50 days after the start.
            const QDate nasc = QDate(2021, 1, 1).addDays(i % 1200);
            animal.setParams({{"n", n},
                              {"m", QString::number(n).mid(8, 6)},
                              {"s", i % 2 ? QStringLiteral("Macho") : QStringLiteral("Fêmea")},
                              {"d", nasc},
                              {"i", nasc.addMonths(1)}});
            animal.execute();
            peso.setParams({{"c", coleta}, {"n", n}, {"p", 150 + i % 500}});
            peso.execute();
        }
        tx.commit();
    }
    QList<Lotes::Animal> todos()
    {
        // Every living animal of farm 10, owner 1, with empty range strings and the reference date
        // `kBase`.
        return Lotes::animaisDaFaixa(c, 10, 1, "", "", {kBase, 10, 24}).animais;
    }
};

static void BM_CarregarFaixa(benchmark::State& state)
{
    // The farm is built before the loop, so only the range reads are timed.
    Fazenda fz;
    for (auto _ : state) {
        const QList<Lotes::Animal> a = fz.todos();
        if (a.size() != kAnimais)
            state.SkipWithError("the range did not list every animal");
    }
    state.counters["animais"] = kAnimais;
}
BENCHMARK(BM_CarregarFaixa)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The move screen's list of a lot holding all of them.
static void BM_CarregarLote(benchmark::State& state)
{
    Fazenda fz;
    QList<qint64> numeros;
    // Links the whole herd once, untimed, so the lot lists all 50,000 animals.
    for (const Lotes::Animal& a : fz.todos())
        numeros << a.nroSisbov;
    Lotes::vincular(fz.c, fz.lote, numeros, kBase);
    for (auto _ : state) {
        if (Lotes::animaisDoLote(fz.c, fz.lote, 10, 1, {kBase, 10, 24}).size() != kAnimais)
            state.SkipWithError("the lot did not list every animal");
    }
    state.counters["animais"] = kAnimais;
}
BENCHMARK(BM_CarregarLote)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The list shown in its grid, then "Machos" moving half of it to the other list.
static void BM_SelecionarMachos(benchmark::State& state)
{
    Fazenda fz;
    const QList<Lotes::Animal> todos = fz.todos();
    Dataset disponiveis, selecionados;
    ListasLote::definirCampos(&disponiveis);
    ListasLote::definirCampos(&selecionados);
    std::unique_ptr<DBGrid> grade(ListasLote::novaGrade(nullptr, "GridDisponiveis", "Disponíveis", &disponiveis));
    grade->show();
    for (auto _ : state) {
        state.PauseTiming();
        // Emptied while paused so each move starts with nothing selected; the available list is
        // refilled inside the timing.
        selecionados.emptyTable();
        state.ResumeTiming();
        ListasLote::preencher(&disponiveis, todos);
        const int n = ListasLote::mover(grade.get(), &selecionados, {Lotes::Divisao::Machos, {}, 0, {}});
        // Lets the shown grid handle its pending events, so their cost counts in the measure.
        QApplication::processEvents();
        if (n != kAnimais / 2)
            state.SkipWithError("the rule did not take every male");
    }
    state.counters["animais"] = kAnimais;
}
BENCHMARK(BM_SelecionarMachos)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Each save on a fresh farm, as a user links a herd once.
static void BM_Vincular(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh farm each time, built untimed, because a completed save leaves every animal
        // already linked.
        auto fz = std::make_unique<Fazenda>();
        QList<qint64> numeros;
        for (const Lotes::Animal& a : fz->todos())
            numeros << a.nroSisbov;
        state.ResumeTiming();
        const Lotes::Gravacao g = Lotes::vincular(fz->c, fz->lote, numeros, kBase);
        state.PauseTiming();
        // Both the reported result and the number of animals now carrying the lot must confirm the
        // save.
        if (!g.gravado ||
            fz->c.scalar("select count(*) from animais where id_lote = :l", {{"l", fz->lote}}).toInt() != kAnimais)
            state.SkipWithError("the save did not link every animal");
        // The farm is torn down while paused, so its teardown is not timed.
        fz.reset();
        state.ResumeTiming();
    }
    state.counters["animais"] = kAnimais;
}
BENCHMARK(BM_Vincular)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv) { return rodarComTelas(argc, argv); }
