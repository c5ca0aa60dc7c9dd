// Reading animals 1 to 5,000 into one collection of the benchmark farm (bench_coleta_dados.h) through the
// collection window's number entry, as the operator types them: lookup, insertion in one transaction, the one
// grid row and the status row read again, and the reconciliation lists re-run on their worker after every
// animal. Reported: p50 and p95 per insertion around K = 1, 1,000, 2,500 and 5,000 animals already in the
// collection, and the longest gap of a 10 ms timer on the interface thread (how long the window stood still).
// Run with TMPDIR on a memory file system to keep the commit's wait for the disk out of the figures.
#include "ProgramFixture.h"
#include "bench_coleta_dados.h"
#include "bench_principal.h"
#include "collection/ComponentesColeta.h"
#include "collection/EntradaColeta.h"
#include "collection/PaginaColeta.h"
#include "collection/TDM_Coleta.h"
#include "collection/Tfrm_ColetaCompleta.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "widgets/Prompt.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

std::unique_ptr<ProgramFixture> p;
ProgramFixture& programa() { return BancoModelo::programa(p, BancoColeta::copiaDoBanco); }

using BancoColeta::percentil;

void BM_InserirAnimais(benchmark::State& state)
{
    ProgramFixture& prog = programa();
    const int total = int(state.range(0));
    const int janelaK = 50;   // insertions measured around each K
    for (auto _ : state) {
        state.PauseTiming();
        const int id = BancoColeta::novaColeta(prog.conn(), 0);
        TDM_Coleta modulo;
        BancoColeta::posicionarPesquisa(id);
        Tfrm_ColetaCompleta janela;
        janela.show();
        QApplication::processEvents();
        // No operator answers questions here: the filters are off (their questions are not what is measured), and
        // any question left would fail the run instead of waiting.
        if (ComponentesColeta::ligado(janela.Page0Coleta->btnFiltros))
            janela.Page0Coleta->btnFiltros->click();
        int perguntas = 0;
        Prompt::setHandler([&](Prompt::Request&) {
            ++perguntas;
            return Prompt::No;
        });
        QElapsedTimer relogio;
        relogio.start();
        qint64 ultimo = 0;
        double maiorParada = 0;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            const qint64 agora = relogio.nsecsElapsed();
            if (ultimo)
                maiorParada = std::max(maiorParada, double(agora - ultimo) / 1e6);
            ultimo = agora;
        });
        timer.start();
        state.ResumeTiming();

        std::vector<double> tempos;
        tempos.reserve(size_t(total));
        QLineEdit* caixa = janela.Page0Coleta->edtNumeroSisbov;
        for (int i = 1; i <= total; ++i) {
            caixa->setText(QString::number(BancoColeta::numero(i)));
            QElapsedTimer t;
            t.start();
            const EntradaColeta::Insercao r = janela.entrada->ProcurarNumero();
            tempos.push_back(double(t.nsecsElapsed()) / 1e6);
            if (!r) {
                Prompt::setHandler({});
                state.SkipWithError("an animal of the farm was not inserted");
                return;
            }
            // The operator reads the next animal: the worker's lists and the timer are taken in meanwhile.
            QApplication::processEvents();
        }
        state.PauseTiming();
        timer.stop();
        Prompt::setHandler({});
        if (perguntas)
            state.SkipWithError("the insertion asked questions");
        for (int k : {1, 1000, 2500, 5000}) {
            if (k > total)
                continue;
            const int fim = std::max(k, janelaK);
            const std::vector<double> v(tempos.begin() + (fim - janelaK), tempos.begin() + fim);
            state.counters["p50_K" + std::to_string(k) + "_ms"] = percentil(v, 0.50);
            state.counters["p95_K" + std::to_string(k) + "_ms"] = percentil(v, 0.95);
        }
        state.counters["p95_todas_ms"] = percentil(tempos, 0.95);
        state.counters["maior_insercao_ms"] = *std::max_element(tempos.begin(), tempos.end());
        state.counters["maior_parada_ms"] = maiorParada;
        state.counters["execucoes_conferencia"] = double(janela.modulo()->ExecucoesConferencia());
        janela.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InserirAnimais)->Arg(1250)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return BancoModelo::rodar(argc, argv, p); }
