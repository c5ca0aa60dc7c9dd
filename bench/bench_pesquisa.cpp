// The animal search on a herd of 500,000 animals (50,000 on the searched farm, each weighed three times):
// one farm's living animals with every computed column, the same search over growing number ranges (its
// time must grow with the result, not faster), the matching of a text file of 20,000 numbers, and the
// search filtered by those 20,000 numbers.
#include "ProgramFixture.h"
#include "bench_principal.h"
#include "bench_pesquisa_dados.h"
#include "core/RotinasSisbov.h"
#include "registers/animals/ListaNumeros.h"
#include "registers/animals/PesquisaAnimais.h"
#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

QString numero(qlonglong i) { return RotinasSisbov::NumSisbovNum((BancoPesquisa::kBase14 + i) * 10); }

// One program on a copy of the herd's database for the whole run.
std::unique_ptr<ProgramFixture> p;
ProgramFixture& programa() { return BancoModelo::programa(p, BancoPesquisa::copiaDoBanco); }

PesquisaAnimais::Filtros vivosDaFazenda()
{
    PesquisaAnimais::Filtros f;
    f.codProprietario = "1";
    f.codPropriedade = "10";
    f.status = "VIVO";
    f.dataBase = QDate(2024, 6, 1);
    return f;
}

void BM_PesquisaVivosDaFazenda(benchmark::State& state)
{
    ProgramFixture& p = programa();
    const PesquisaAnimais::Filtros f = vivosDaFazenda();
    for (auto _ : state) {
        PesquisaAnimais::pesquisar(p.conn(), *DM->QryPesquisa, f);
        if (DM->QryPesquisa->recordCount() != 45000)
            state.SkipWithError("the farm should have 45,000 living animals");
    }
    state.counters["linhas"] = DM->QryPesquisa->recordCount();
}
BENCHMARK(BM_PesquisaVivosDaFazenda)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The farm's animals over a range of N numbers (all statuses): the time per row should stay flat.
void BM_PesquisaPorFaixa(benchmark::State& state)
{
    ProgramFixture& p = programa();
    PesquisaAnimais::Filtros f = vivosDaFazenda();
    f.status.clear();
    f.sisbovInicial = numero(0);
    f.sisbovFinal = numero(state.range(0) - 1);
    for (auto _ : state) {
        PesquisaAnimais::pesquisar(p.conn(), *DM->QryPesquisa, f);
        if (DM->QryPesquisa->recordCount() != state.range(0))
            state.SkipWithError("the range should give one row per number");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PesquisaPorFaixa)->Arg(5000)->Arg(15000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// 20,000 SISBOV numbers of the farm, one per line, spread over its animals.
QStringList arquivo20000()
{
    QStringList l;
    for (int i = 0; i < 20000; ++i)
        l << numero(qlonglong(i) * 5 / 2);
    return l;
}

void BM_ConferirLista20000(benchmark::State& state)
{
    ProgramFixture& p = programa();
    const QStringList linhas = arquivo20000();
    for (auto _ : state) {
        const ListaNumeros::Conferencia c = ListaNumeros::conferir(p.conn(), linhas);
        if (ListaNumeros::numerosDoFiltro(c.linhas).size() != 20000)
            state.SkipWithError("every number is a tag in use");
    }
}
BENCHMARK(BM_ConferirLista20000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_PesquisaComLista20000(benchmark::State& state)
{
    ProgramFixture& p = programa();
    const ListaNumeros::Conferencia c = ListaNumeros::conferir(p.conn(), arquivo20000());
    PesquisaAnimais::Filtros f;
    f.dataBase = QDate(2024, 6, 1);
    f.lista = ListaNumeros::numerosDoFiltro(c.linhas);
    for (auto _ : state) {
        PesquisaAnimais::pesquisar(p.conn(), *DM->QryPesquisa, f);
        if (DM->QryPesquisa->recordCount() != 20000)
            state.SkipWithError("the list should give one row per number");
    }
}
BENCHMARK(BM_PesquisaComLista20000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return BancoModelo::rodar(argc, argv, p); }
