// Batch work of the collection on the benchmark farm (bench_coleta_dados.h): classifying a list of N numbers
// read from a text file (whole numbers and 5-digit partial numbers), importing such a list into a new collection
// through the window's "Importar", moving N animals between two collections, and a package of a collection of N
// animals exported and imported again.
#include "ProgramFixture.h"
#include "bench_coleta_dados.h"
#include "bench_principal.h"
#include "collection/ImportacaoColeta.h"
#include "collection/ListaColeta.h"
#include "collection/PacoteColeta.h"
#include "collection/PaginaImportacao.h"
#include "collection/TDM_Coleta.h"
#include "collection/Tfrm_ColetaCompleta.h"
#include "collection/UnificacaoColetas.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "widgets/Prompt.h"
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

std::unique_ptr<ProgramFixture> p;
ProgramFixture& programa() { return BancoModelo::programa(p, BancoColeta::copiaDoBanco); }

QStringList linhas(int n, bool parciais)
{
    QStringList l;
    // Spread over the farm so that the lookups do not all fall on neighbouring keys.
    for (int i = 0; i < n; ++i) {
        const QString nro = QString::number(BancoColeta::numero((i * 7919) % BancoColeta::kDaFazenda));
        l << (parciais ? nro.mid(9, 5) : nro);
    }
    return l;
}

void lerLista(benchmark::State& state, bool parciais)
{
    FbConnection& c = programa().conn();
    const int id = BancoColeta::novaColeta(c, 0);
    const QStringList l = linhas(int(state.range(0)), parciais);
    for (auto _ : state) {
        ListaColeta::Lista lista;
        ListaColeta::lerTexto(c, id, l, lista);
        benchmark::DoNotOptimize(lista.entradas.size());
    }
}
void BM_LerLista_Numeros(benchmark::State& state) { lerLista(state, false); }
void BM_LerLista_Parciais(benchmark::State& state) { lerLista(state, true); }
BENCHMARK(BM_LerLista_Numeros)->Arg(1250)->Arg(5000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LerLista_Parciais)->Arg(1250)->Arg(5000)->Iterations(3)->Unit(benchmark::kMillisecond);

// A list of N numbers read and imported into a new collection by the window, as "Importar" does it.
void BM_ImportarLista(benchmark::State& state)
{
    FbConnection& c = programa().conn();
    const QStringList l = linhas(int(state.range(0)), false);
    // Whatever a filter asks is answered yes, as an operator importing a list would.
    Prompt::setHandler([](Prompt::Request&) { return Prompt::Yes; });
    for (auto _ : state) {
        state.PauseTiming();
        const int id = BancoColeta::novaColeta(c, 0);
        TDM_Coleta modulo;
        BancoColeta::posicionarPesquisa(id);
        Tfrm_ColetaCompleta janela;
        janela.show();
        QApplication::processEvents();
        state.ResumeTiming();
        ListaColeta::Lista lista;
        ListaColeta::lerTexto(c, id, l, lista);
        janela.importacao->mostrar(lista);
        janela.importacao->btnImportarClick();
        state.PauseTiming();
        const int linhasGravadas = c.scalar("select count(*) from COLETA_ANIMAIS where ID_COLETA = :ID", {{"ID", id}}).toInt();
        if (linhasGravadas != state.range(0))
            state.SkipWithError("every number of the list should have been inserted");
        janela.close();
        state.ResumeTiming();
    }
    Prompt::setHandler({});
}
BENCHMARK(BM_ImportarLista)->Arg(1250)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every animal of one collection into an empty one and back, each a save.
void BM_UnificarSalvar(benchmark::State& state)
{
    FbConnection& c = programa().conn();
    const int origem = BancoColeta::novaColeta(c, int(state.range(0)));
    const int destino = BancoColeta::novaColeta(c, 0);
    for (auto _ : state) {
        QList<UnificacaoColetas::Animal> o = UnificacaoColetas::animais(c, origem), d;
        QList<int> todos;
        for (int i = 0; i < o.size(); ++i)
            todos << i;
        UnificacaoColetas::mover(o, d, todos);
        UnificacaoColetas::salvar(c, origem, destino, o, d);
        state.PauseTiming();
        c.execute("update COLETA_ANIMAIS set ID_COLETA = :O where ID_COLETA = :D", {{"O", origem}, {"D", destino}});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UnificarSalvar)->Arg(1250)->Arg(5000)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_PacoteExportarImportar(benchmark::State& state)
{
    FbConnection& c = programa().conn();
    const int id = BancoColeta::novaColeta(c, int(state.range(0)));
    QTemporaryDir pasta;
    const QString zip = pasta.filePath("pacote.zip");
    for (auto _ : state) {
        PacoteColeta::exportar(c, id, zip);
        benchmark::DoNotOptimize(PacoteColeta::importar(c, zip).linhas);
    }
}
BENCHMARK(BM_PacoteExportarImportar)->Arg(1250)->Arg(5000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return BancoModelo::rodar(argc, argv, p); }
