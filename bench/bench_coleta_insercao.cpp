// Reading animals into a collection of the benchmark farm (bench_coleta_dados.h) that already holds K of them,
// through the collection window's number entry as the operator types them: lookup, insertion in one transaction,
// the one grid row and the collection row read again, the status worked out, and the reconciliation asked for
// after every animal (its worker runs it only while its page is shown; here the collection page is). In the same
// run and on the same database, interleaved with the window's insertions so that both meet the same disk and the
// same load, and each measured once any reconciliation the last insertion asked for has come back, two floors:
//   - the statements the insertion runs, bare through the data layer: the lookup, the insert with the
//     collection's totals (one transaction), the re-read of the row and of the collection row;
//   - a bare one-row insert and commit.
// Reported (ms): p50 and p95 of the insertion, of the window's own work (the insertion less its time with the
// engine, FbConnection::tempoNoMotor), of each floor, the ratio of the insertion's p95 to each floor's p95, and
// the longest gap of a 10 ms timer on the window's thread (how long the window stood still), with the machine's
// load average and whether the database writes each page to the disk before going on (forced writes). Run with
// TMPDIR on a disk, as the program's database is. Sizes 1,250, 5,000 and 20,000: each size after the first also
// reports how the insertion's and the window's own p95 grow from the size before (the exponent
// log(t2/t1)/log(K2/K1): 0 when they do not grow with the collection, 1 when they grow as it does).
#include "ProgramFixture.h"
#include "bench_coleta_dados.h"
#include "bench_principal.h"
#include "collection/module/BuscaAnimal.h"
#include "collection/pages/ComponentesColeta.h"
#include "collection/entry/EntradaColeta.h"
#include "collection/module/GradeColeta.h"
#include "collection/entry/InsercaoColeta.h"
#include "collection/pages/PaginaColeta.h"
#include "collection/module/SqlColeta.h"
#include "collection/module/TDM_Coleta.h"
#include "collection/window/Tfrm_ColetaCompleta.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "widgets/Prompt.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <map>
#include <memory>

namespace {

std::unique_ptr<ProgramFixture> p;
ProgramFixture& programa() { return BancoModelo::programa(p, BancoColeta::copiaDoBanco); }

using BancoColeta::percentil;

constexpr int kMedidas = 300;   // insertions measured at each size

double ms(qint64 ns) { return double(ns) / 1e6; }

// The statements of one insertion, bare: what the window's insertion cannot do with less.
double pisoDasInstrucoes(FbConnection& c, int idColeta, const GradeColeta::Consultas& consultas, qint64 nro)
{
    QElapsedTimer t;
    t.start();
    auto busca = c.cachedStatement(BuscaAnimal::comCondicao(
        " and a.Cod_Propriedade = :FAZ_PROPRIEDADE and a.Cod_Proprietario = :FAZ_PROPRIETARIO and a.NRO_SISBOV = :NUMERO"));
    busca->clearParams();
    busca->setParams({{"DATA_BASE", BancoColeta::kDataColeta},
                      {"COLETA", idColeta},
                      {"FAZ_PROPRIEDADE", BancoColeta::kPropriedade},
                      {"FAZ_PROPRIETARIO", BancoColeta::kProprietario},
                      {"NUMERO", nro}});
    QVariantList animal;
    busca->query([&](QVariantList& l) {
        animal = std::move(l);
        return false;
    });
    InsercaoColeta::Linha linha;
    linha.idColeta = idColeta;
    linha.nroSisbov = nro;
    linha.hilton = QStringLiteral("HILTON");
    linha.noventena = QStringLiteral("LIBERADA");
    linha.idade = 30;
    linha.era = QStringLiteral("25 a 36 Meses");
    linha.dataHora = QDateTime(BancoColeta::kDataColeta, QTime::currentTime());
    const InsercaoColeta::Resultado r = InsercaoColeta::inserir(c, linha);
    benchmark::DoNotOptimize(GradeColeta::ler(c, idColeta, consultas, r.idLinha));
    auto coleta = c.cachedStatement(SqlColeta::coleta());
    coleta->clearParams();
    coleta->setParam("COLETA", idColeta);
    coleta->query([](QVariantList&) { return false; });
    return ms(t.nsecsElapsed());
}

// One row inserted and committed, nothing else.
double pisoDoCommit(FbConnection& c, int idColeta, qint64 nro)
{
    QElapsedTimer t;
    t.start();
    Transaction tx(c);
    c.execute("insert into COLETA_ANIMAIS (ID_COLETA, NRO_SISBOV, PESO) values (:C, :N, 0)", {{"C", idColeta}, {"N", nro}});
    tx.commit();
    return ms(t.nsecsElapsed());
}

// Until the reconciliation lists asked for have come back (at most a few seconds). With its page hidden none
// is run: it waits for the page to be shown.
void conferido(const TDM_Coleta& modulo)
{
    QElapsedTimer espera;
    espera.start();
    do
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    while (modulo.ConferenciaVisivel() && !modulo.ConferenciaAtual() && espera.elapsed() < 5000);
}

double cargaDaMaquina()
{
    QFile f("/proc/loadavg");
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : -1;
}

void BM_InserirAnimais(benchmark::State& state)
{
    ProgramFixture& prog = programa();
    FbConnection& c = prog.conn();
    const int k = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const int id = BancoColeta::novaColeta(c, k);
        const int idPiso = BancoColeta::novaColeta(c, k);
        const int idCommit = BancoColeta::novaColeta(c, 0);
        const GradeColeta::Consultas consultas = GradeColeta::lerConsultas(c);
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
        const double carga = cargaDaMaquina();
        state.ResumeTiming();

        std::vector<double> insercao, propria, instrucoes, commit;
        QLineEdit* caixa = janela.Page0Coleta->edtNumeroSisbov;
        for (int i = 0; i < kMedidas; ++i) {
            const qint64 nro = BancoColeta::numero(k + i);
            caixa->setText(QString::number(nro));
            const qint64 motor = FbConnection::tempoNoMotor();
            QElapsedTimer t;
            t.start();
            const EntradaColeta::Insercao r = janela.entrada->ProcurarNumero();
            const qint64 total = t.nsecsElapsed();
            insercao.push_back(ms(total));
            propria.push_back(ms(total - (FbConnection::tempoNoMotor() - motor)));
            if (!r) {
                Prompt::setHandler({});
                state.SkipWithError("an animal of the farm was not inserted");
                return;
            }
            // The operator reads the next animal: the worker's lists and the timer are taken in meanwhile.
            conferido(modulo);
            instrucoes.push_back(pisoDasInstrucoes(c, idPiso, consultas, nro));
            commit.push_back(pisoDoCommit(c, idCommit, nro));
            conferido(modulo);
        }
        state.PauseTiming();
        timer.stop();
        Prompt::setHandler({});
        if (perguntas)
            state.SkipWithError("the insertion asked questions");
        for (const auto& [nome, tempos] : {std::pair<const char*, const std::vector<double>&>{"insercao", insercao},
                                           {"propria", propria}, {"instrucoes", instrucoes}, {"commit", commit}}) {
            state.counters[std::string(nome) + "_p50_ms"] = percentil(tempos, 0.50);
            state.counters[std::string(nome) + "_p95_ms"] = percentil(tempos, 0.95);
        }
        const double p95 = percentil(insercao, 0.95);
        const double p95Propria = percentil(propria, 0.95);
        // Against the size measured before this one in the same run.
        static std::map<int, std::pair<double, double>> anteriores;
        if (const auto antes = anteriores.lower_bound(k); antes != anteriores.begin()) {
            const auto& [kAntes, tempos] = *std::prev(antes);
            const double razaoK = std::log(double(k) / kAntes);
            state.counters["expoente_insercao"] = std::log(p95 / tempos.first) / razaoK;
            state.counters["expoente_propria"] = std::log(p95Propria / tempos.second) / razaoK;
        }
        anteriores[k] = {p95, p95Propria};
        state.counters["razao_instrucoes"] = p95 / percentil(instrucoes, 0.95);
        state.counters["razao_commit"] = p95 / percentil(commit, 0.95);
        state.counters["maior_insercao_ms"] = *std::max_element(insercao.begin(), insercao.end());
        state.counters["maior_parada_ms"] = maiorParada;
        state.counters["carga_1min"] = carga;
        state.counters["escritas_forcadas"] =
            c.scalar("select mon$forced_writes from mon$database").toDouble();
        janela.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InserirAnimais)->Arg(1250)->Arg(5000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return BancoModelo::rodar(argc, argv, p); }
