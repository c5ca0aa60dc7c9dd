// The collection on the benchmark farm (bench_coleta_dados.h): opening a collection of N rows, through the data
// module and through the window as the collection search opens it, the reconciliation lists, and the time from a written row to the
// refreshed status row while the reconciliation lists run on their worker after every row (p50 and p95), with
// the longest time the interface thread then spends taking a finished list in. The write's commit waits for the
// disk: run with TMPDIR on a memory file system as well to see the rest apart from the disk.
#include "ProgramFixture.h"
#include "bench_coleta_dados.h"
#include "bench_principal.h"
#include "collection/module/ColetaGravacao.h"
#include "collection/module/ConferenciaColeta.h"
#include "collection/module/TDM_Coleta.h"
#include "collection/window/Tfrm_ColetaCompleta.h"
#include "data/Dataset.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

std::unique_ptr<ProgramFixture> p;
ProgramFixture& programa() { return BancoModelo::programa(p, BancoColeta::copiaDoBanco); }

// One collection of each size for the whole run.
int coletaDe(int linhas)
{
    static QMap<int, int> feitas;
    if (!feitas.contains(linhas))
        feitas.insert(linhas, BancoColeta::novaColeta(programa().conn(), linhas));
    return feitas.value(linhas);
}

using BancoColeta::percentil;
using BancoColeta::posicionarPesquisa;

// The data module opening a collection: its grid, status row, batches, lots and extracts (the reconciliation
// lists are only asked for).
void BM_AbrirColeta(benchmark::State& state)
{
    programa();
    const int id = coletaDe(int(state.range(0)));
    TDM_Coleta modulo;
    for (auto _ : state) {
        modulo.AbrirColeta(id);
        if (modulo.QryAnimaisColetaGrid->recordCount() != state.range(0))
            state.SkipWithError("the grid should hold every row of the collection");
    }
    state.counters["linhas"] = double(state.range(0));
}
BENCHMARK(BM_AbrirColeta)->Arg(1250)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The window opened by the collection search on a collection, until it shows it.
void BM_AbrirJanela(benchmark::State& state)
{
    programa();
    const int id = coletaDe(int(state.range(0)));
    for (auto _ : state) {
        TDM_Coleta modulo;
        BancoColeta::posicionarPesquisa(id);
        Tfrm_ColetaCompleta janela;
        janela.show();
        QApplication::processEvents();
        if (janela.modulo()->QryAnimaisColetaGrid->recordCount() != state.range(0))
            state.SkipWithError("the window should show every row of the collection");
        state.PauseTiming();
        janela.close();
        state.ResumeTiming();
    }
    state.counters["linhas"] = double(state.range(0));
}
BENCHMARK(BM_AbrirJanela)->Arg(1250)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Both reconciliation lists of a collection of N rows as the worker makes them, in their form for the animals
// collected (grows with the collection) and for those missing (grows with the farm and the extract).
void conferir(benchmark::State& state, ConferenciaColeta::Forma forma)
{
    ProgramFixture& prog = programa();
    const int id = coletaDe(int(state.range(0)));
    size_t linhas = 0;
    for (auto _ : state) {
        const ConferenciaColeta::Resultado r = ConferenciaColeta::executar(prog.conn(), {id, forma, forma});
        linhas = r.extrato.size() + r.sistema.size();
    }
    state.counters["linhas_listadas"] = double(linhas);
}
void BM_Conferencia_Coletados(benchmark::State& state) { conferir(state, ConferenciaColeta::Forma::Coletados); }
void BM_Conferencia_Faltam(benchmark::State& state) { conferir(state, ConferenciaColeta::Forma::Faltam); }
BENCHMARK(BM_Conferencia_Coletados)->Arg(1250)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Conferencia_Faltam)->Arg(1250)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// A row written into a collection of N rows (one transaction with the collection's totals adjusted, as every
// write of a row does), then the module's reaction: that row and the status row read again and the reconciliation lists
// asked for, while the previous rows' lists are still being made. Measured from the write to the status row.
void postar(benchmark::State& state, ConferenciaColeta::Forma forma)
{
    ProgramFixture& prog = programa();
    FbConnection& c = prog.conn();
    const int linhas = int(state.range(0));
    // A collection of its own each run: the rows written here must not change the other benchmarks' collections.
    const int id = BancoColeta::novaColeta(c, linhas);
    TDM_Coleta modulo;
    modulo.FormaExtrato = forma;
    modulo.FormaSistema = forma;
    modulo.AbrirColeta(id);
    std::vector<double> tempos, gravacoes, reacoes, entregas;
    int proximo = linhas;   // the farm's animals after the collection's own
    for (auto _ : state) {
        const qint64 nro = BancoColeta::numero(proximo++);
        QElapsedTimer t;
        t.start();
        qint64 linha = 0;
        {
            Transaction tx(c);
            linha = c.scalar("insert into coleta_animais (id_coleta, nro_sisbov, peso, era_animal, noventena, hilton, "
                             "idade, n_carga, data_hora) values (:c, :n, 300, '13 a 24 Meses', 'LIBERADA', 'HILTON', "
                             "30, 1, current_timestamp) returning id",
                             {{"c", id}, {"n", nro}})
                        .toLongLong();
            ColetaGravacao::ajustarTotais(c, id, 1, 300);
            tx.commit();
        }
        const double gravacao = double(t.nsecsElapsed()) / 1e6;
        modulo.AposGravarLinha(linha);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        tempos.push_back(ms);
        gravacoes.push_back(gravacao);
        reacoes.push_back(ms - gravacao);
        state.SetIterationTime(ms / 1000.0);
        // The operator reads the next animal: finished lists are taken in meanwhile.
        QElapsedTimer e;
        e.start();
        QApplication::processEvents();
        entregas.push_back(double(e.nsecsElapsed()) / 1e6);
        if (modulo.QryStatusColeta->value("QTD").toInt() != linhas + int(tempos.size()))
            state.SkipWithError("the status row should count the row just written");
    }
    state.counters["p50_ms"] = percentil(tempos, 0.50);
    state.counters["p95_ms"] = percentil(tempos, 0.95);
    // The write's transaction (its commit waits for the disk) and the module's reaction, apart.
    state.counters["p50_gravacao_ms"] = percentil(gravacoes, 0.50);
    state.counters["p95_gravacao_ms"] = percentil(gravacoes, 0.95);
    state.counters["p50_reacao_ms"] = percentil(reacoes, 0.50);
    state.counters["p95_reacao_ms"] = percentil(reacoes, 0.95);
    state.counters["max_entrega_ms"] = entregas.empty() ? 0 : *std::max_element(entregas.begin(), entregas.end());
    state.counters["execucoes_conferencia"] = double(modulo.ExecucoesConferencia());
}

void BM_PostagemAteStatus_Coletados(benchmark::State& state) { postar(state, ConferenciaColeta::Forma::Coletados); }
void BM_PostagemAteStatus_Faltam(benchmark::State& state) { postar(state, ConferenciaColeta::Forma::Faltam); }
BENCHMARK(BM_PostagemAteStatus_Coletados)->Arg(1250)->Arg(5000)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostagemAteStatus_Faltam)->Arg(1250)->Arg(5000)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return BancoModelo::rodar(argc, argv, p); }
