// The main menu's recount of every collection's totals, which takes every collection first (as a station's write
// takes its own), on N and 4N collections of 50 animals each, beside its floor in the same run: the bare recount
// statement with no collection taken.
#include "TestDatabase.h"
#include "bench_principal.h"
#include "core/ManutencaoDados.h"
#include "data/FbConnection.h"
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kPorColeta = 50;

// One row per i of 0 .. quantidade-1 (at most 1,000,000), made inside the server in one statement.
void serie(FbConnection& c, const QString& destino, const QString& linha, int quantidade)
{
    c.execute(QString("insert into %1\n"
                      "with recursive r (i) as (select 0 from rdb$database union all select i + 1 from r where i < 999),\n"
                      "     s (i) as (select a.i * 1000 + b.i from r a cross join r b where a.i * 1000 + b.i < %2)\n"
                      "select %3 from s")
                  .arg(destino)
                  .arg(quantidade)
                  .arg(linha));
}

// `coletas` collections of kPorColeta animals each, their totals left wrong so the recount has work.
void povoar(FbConnection& c, int coletas)
{
    const int linhas = coletas * kPorColeta;
    serie(c, "ANIMAIS (NRO_SISBOV, COD_PROPRIETARIO, COD_PROPRIEDADE, UTILIZADO, STATUS)",
          "105000000000000 + 10 * i, 1, 10, 'USO', 1", linhas);
    serie(c, "COLETA (ID_COLETA, DATA, COD_PROPRIEDADE, COD_PROPRIETARIO, STATUS, QTD, PESOTOTAL)",
          "i + 1, date '2024-03-10', 10, 1, 'A', 0, 0", coletas);
    serie(c, "COLETA_ANIMAIS (ID_COLETA, NRO_SISBOV, PESO)",
          QString("i / %1 + 1, 105000000000000 + 10 * i, 300").arg(kPorColeta), linhas);
}

void recontar(benchmark::State& state, bool piso)
{
    const int coletas = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<TestDatabase>();
        FbConnection& c = db->conn();
        c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '111.444.777-35', 'ANA')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo) values (10, 'BOA VISTA', 'PROPRIEDADE')");
        povoar(c, coletas);
        state.ResumeTiming();
        if (piso) {
            Transaction tx(c);
            c.execute("update coleta c set\n"
                      "  c.pesototal = coalesce((select sum(ca.peso) from coleta_animais ca where ca.id_coleta = c.id_coleta), 0),\n"
                      "  c.qtd = (select count(*) from coleta_animais ca where ca.id_coleta = c.id_coleta)");
            tx.commit();
        } else {
            ManutencaoDados::atualizarColetas(c);
        }
        state.PauseTiming();
        if (c.scalar("select count(*) from coleta where qtd <> :n or pesototal <> :p",
                     {{"n", kPorColeta}, {"p", kPorColeta * 300}})
                .toInt() != 0)
            state.SkipWithError("the totals were not recounted");
        db.reset();
        state.ResumeTiming();
    }
    state.counters["coletas"] = double(coletas);
}

void BM_RecontarColetas(benchmark::State& state) { recontar(state, false); }
void BM_RecontarColetasPiso(benchmark::State& state) { recontar(state, true); }
BENCHMARK(BM_RecontarColetas)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RecontarColetasPiso)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return rodarComTelas(argc, argv); }
