// The weighing history of a farm (the window "Consulta de Histórico de Pesagens"): N = 2,000 and 4N = 8,000
// living animals each weighed in three collections, with as many animals again at another farm. Next to it
// the floor: the bare statement that reads the same weighings in the same order.
#include "ProgramFixture.h"
#include "bench_principal.h"
#include "data/Dataset.h"
#include "reports/SumariosAnimais.h"
#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Holds the one program database seeded so far; `banco` replaces it when the size changes, and
// `main` drops it before the program ends.
std::unique_ptr<ProgramFixture> p;

ProgramFixture& banco(int animais)
{
    // The size last seeded, starting at -1 so the first call always seeds. Because the benchmarks
    // are registered size by size (2,000 twice, then 8,000 twice), each size is seeded once and
    // both measures share it.
    static int semeado = -1;
    if (semeado == animais)
        return *p;
    // The old database is released before the new fixture is made, so two are never open at once.
    p.reset();
    p = std::make_unique<ProgramFixture>();
    FbConnection& c = p->conn();
    c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '123.456.789-09', 'JOSE')");
    for (int f : {10, 11})
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov) "
                  "values (:f, 'FAZENDA', 'PROPRIEDADE', :f)",
                  {{"f", f}});
    // Server-side loops: one statement per row would take minutes.
    c.execute(QStringLiteral("execute block as declare i int = 0; begin while (i < %1) do begin "
                             "insert into animais (nro_sisbov, cod_propriedade, cod_proprietario, sexo, raca, status, "
                             "data_nasc) values (105000000000000 + 10 * :i, 10 + mod(:i, 2), 1, 'Macho', 'NE', 1, "
                             "'2022-01-10'); i = i + 1; end end")
                  .arg(animais * 2));
    // Six collections: k = 1..3 at farm 10 and k = 4..6 at farm 11, dated 5 January, February and
    // March 2024 by (k - 1) % 3. Animal index 2 * i + (fazenda - 10) puts only even-indexed
    // animals in farm 10's collections, matching the farm that `10 + mod(i, 2)` gave them. The
    // weight is 200 + 10k + i mod 7; for example k = 2, i = 3 weighs animal index 6 at 223. At N =
    // 2,000 that is 4,000 animals and 6,000 weighings per farm.
    for (int k = 1; k <= 6; ++k) {
        const int fazenda = k <= 3 ? 10 : 11;
        c.execute("insert into coleta (id_coleta, data, cod_propriedade, cod_proprietario) values (:k, :d, :f, 1)",
                  {{"k", k}, {"d", QDate(2024, 1, 5).addMonths((k - 1) % 3)}, {"f", fazenda}});
        c.execute(QStringLiteral("execute block as declare i int = 0; begin while (i < %1) do begin "
                                 "insert into coleta_animais (id_coleta, nro_sisbov, peso, idade) "
                                 "values (%2, 105000000000000 + 10 * (2 * :i + %3), 200 + 10 * %2 + mod(:i, 7), 20); "
                                 "i = i + 1; end end")
                      .arg(animais)
                      .arg(k)
                      .arg(fazenda - 10));
    }
    // Recorded only after every insert has run, so the next call with the same size reuses this
    // database.
    semeado = animais;
    return *p;
}

void BM_HistoricoPesagens(benchmark::State& state)
{
    FbConnection& c = banco(int(state.range(0))).conn();
    // The table is defined once, outside the timed loop; each run refills it, and its row count
    // after the last run is reported.
    Dataset t;
    SumariosAnimais::criarTabelaPesagens(t);
    const SumariosAnimais::FiltroPesagens f{10, 1, QDate(2024, 1, 1), QStringLiteral("TODOS"), false};
    QString cor;
    for (auto _ : state)
        SumariosAnimais::historicoPesagens(c, f, QDate(2024, 6, 15), t, cor);
    state.counters["linhas"] = t.recordCount();
}

// The floor: the same farm, owner and start date, with no work beyond reading. All three farm-10
// collections fall after 2024-01-01, so it reads 3N rows, for example 6,000 at N = 2,000.
void BM_PesagensSoLidas(benchmark::State& state)
{
    FbConnection& c = banco(int(state.range(0))).conn();
    qsizetype linhas = 0;
    for (auto _ : state)
        linhas = c.rows("select ca.NRO_SISBOV, c.DATA, ca.PESO from COLETA c\n"
                        "join COLETA_ANIMAIS ca on ca.ID_COLETA = c.ID_COLETA\n"
                        "where c.COD_PROPRIEDADE = 10 and c.COD_PROPRIETARIO = 1 and c.DATA >= '2024-01-01'\n"
                        "order by ca.NRO_SISBOV, c.DATA")
                     .size();
    state.counters["linhas"] = double(linhas);
}

} // namespace

// Each size is seeded once, both measures running on it.
BENCHMARK(BM_HistoricoPesagens)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PesagensSoLidas)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_HistoricoPesagens)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PesagensSoLidas)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv)
{
    // The lambda drops the shared database; it is handed to `rodarComBanco`.
    return rodarComBanco(argc, argv, [] { p.reset(); });
}
