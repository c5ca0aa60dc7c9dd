// The weight-gain reports over ten collections that each weighed the same animals: one collection against
// the first and the last earlier weighing, and the farm's living animals from first to last weighing; with
// them the newest collection's analytic weighing report and its summary by weight class. Two
// sizes, N = 1,250 and 4N = 5,000 weighed animals per collection; the farm holds ten times as many living
// animals and the other farms four times as many again, as the collection benchmarks' farm does.
// Each size is seeded once; the query alone and the whole report (query, totals, layout) are measured.
#include "ProgramFixture.h"
#include "bench_principal.h"
#include "data/Dataset.h"
#include "data/FbStatement.h"
#include "reports/GanhoPeso.h"
#include "reports/ReportPreview.h"
#include "reports/TDM_Relatorios.h"
#include "widgets/FileDialogs.h"
#include "widgets/ModalForms.h"
#include "widgets/Prompt.h"
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kColetas = 10;

// The farm (10, producer 1) with `pesados` x 10 living animals, the first `pesados` of them weighed in each
// of ten monthly collections (1 to 10, the newest 10), and `pesados` x 40 animals of other farms.
void semear(FbConnection& c, int pesados)
{
    c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '123.456.789-09', 'JOSE')");
    c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (2, '987.654.321-00', 'MARIA')");
    for (int f = 10; f <= 14; ++f)
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov, nirf) "
                  "values (:f, 'FAZENDA', 'PROPRIEDADE', :f, '12345678')",
                  {{"f", f}});
    c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (10, 1, '28.1')");
    // Server-side loops: seeding 375,000 rows one statement at a time would take minutes.
    c.execute(QStringLiteral("execute block as declare i int = 0; begin while (i < %1) do begin "
                             "insert into animais (nro_sisbov, cod_propriedade, cod_proprietario, sexo, raca, status) "
                             "values (105000000000000 + 10 * :i, 10, 1, iif(mod(:i, 2) = 0, 'Macho', 'Fêmea'), 'NE', 1); "
                             "i = i + 1; end end")
                  .arg(pesados * 10));
    c.execute(QStringLiteral("execute block as declare i int = 0; begin while (i < %1) do begin "
                             "insert into animais (nro_sisbov, cod_propriedade, cod_proprietario, sexo, raca, status) "
                             "values (106000000000000 + 10 * :i, 11 + mod(:i, 4), 2, 'Macho', 'NE', 1); "
                             "i = i + 1; end end")
                  .arg(pesados * 40));
    for (int k = 1; k <= kColetas; ++k) {
        const QDate data = QDate(2024, 1, 5).addMonths(k - 1);
        c.execute("insert into coleta (id_coleta, data, data_hora, cod_propriedade, cod_proprietario) "
                  "values (:k, :d, :dh, 10, 1)",
                  {{"k", k}, {"d", data}, {"dh", QDateTime(data, QTime(9, 0))}});
        c.execute(QStringLiteral("execute block as declare i int = 0; begin while (i < %1) do begin "
                                 "insert into coleta_animais (id_coleta, nro_sisbov, peso, idade) "
                                 "values (%2, 105000000000000 + 10 * :i, 200 + 10 * %2 + mod(:i, 7), 20); "
                                 "i = i + 1; end end")
                      .arg(pesados)
                      .arg(k));
    }
}

// One seeded program at a time (the data modules are the process's own); a new size replaces it. It is let go
// before the application object ends.
std::unique_ptr<ProgramFixture> p;

ProgramFixture& banco(int pesados)
{
    static int semeado = -1;
    if (semeado != pesados) {
        p.reset();
        p = std::make_unique<ProgramFixture>();
        semear(p->conn(), pesados);
        semeado = pesados;
    }
    return *p;
}

// The previews close at once; the pages laid out are counted.
struct Previas {
    int paginas = 0;
    Previas()
    {
        ModalForms::setHandler([this](QDialog* form) {
            if (auto* preview = qobject_cast<ReportPreview*>(form))
                paginas = int(preview->report().pages.size());
            form->reject();
        });
    }
    ~Previas() { ModalForms::setHandler({}); }
};

void consulta(benchmark::State& state, const QString& sql, const QVariantMap& params)
{
    FbConnection& c = banco(int(state.range(0))).conn();
    // TELVA_PLANO=1 shows the engine's plan of each query measured.
    if (qEnvironmentVariableIsSet("TELVA_PLANO"))
        fprintf(stderr, "%s\n", qPrintable(FbStatement(c, sql).plan()));
    int linhas = 0;
    for (auto _ : state) {
        Dataset q;
        q.setConnection(&c);
        q.setSql(sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        linhas = q.recordCount();
    }
    state.counters["linhas"] = linhas;
}

void relatorio(benchmark::State& state, void (*imprimir)())
{
    banco(int(state.range(0)));
    Previas previas;
    for (auto _ : state)
        imprimir();
    state.counters["paginas"] = previas.paginas;
    if (previas.paginas == 0)
        state.SkipWithError("nothing was printed");
}

} // namespace

static void BM_ConsultaGanhoGeral(benchmark::State& state)
{
    consulta(state, GanhoPeso::sqlAnimaisColeta(GanhoPeso::Anterior::Primeira), {{"ID_COLETA", kColetas}});
}
static void BM_ConsultaUltimasPesagens(benchmark::State& state)
{
    consulta(state, GanhoPeso::sqlAnimaisColeta(GanhoPeso::Anterior::Ultima), {{"ID_COLETA", kColetas}});
}
static void BM_ConsultaGanhoVivos(benchmark::State& state)
{
    consulta(state, GanhoPeso::sqlVivosAnimais(), {{"COD_PROPRIEDADE", 10}, {"COD_PROPRIETARIO", 1}});
}
static void BM_ConsultaCabecalhoVivos(benchmark::State& state)
{
    consulta(state, GanhoPeso::sqlVivos(), {{"COD_PROPRIEDADE", 10}, {"COD_PROPRIETARIO", 1}});
}
static void BM_ConsultaColetas(benchmark::State& state)
{
    consulta(state, GanhoPeso::sqlColetas(), {{"COD_PROPRIEDADE", 10}, {"COD_PROPRIETARIO", 1}});
}
static void BM_RelatorioGanhoGeral(benchmark::State& state)
{
    relatorio(state, [] { DM_Relatorios->ColetaGanhoGeral(kColetas); });
}
static void BM_RelatorioUltimasPesagens(benchmark::State& state)
{
    relatorio(state, [] { DM_Relatorios->ColetaUltimasPesagens(kColetas); });
}
static void BM_RelatorioGanhoVivos(benchmark::State& state)
{
    relatorio(state, [] { DM_Relatorios->GanhoVivos(10, 1); });
}
// The newest collection's weighing history: ten weighings of each of its animals.
static void BM_RelatorioPesagemAnalitica(benchmark::State& state)
{
    relatorio(state, [] { DM_Relatorios->AmostraPesagemAnalitica(kColetas); });
}
// The summary by weight class of 1 kg, written to an XLSX file.
static void BM_SumarioColetaPeso(benchmark::State& state)
{
    banco(int(state.range(0)));
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("sumario.xlsx");
    FileDialogs::setHandler([&](const FileDialogs::Request&) { return QStringList{arquivo}; });
    Prompt::setHandler([](Prompt::Request&) { return Prompt::Ok; });
    for (auto _ : state)
        DM_Relatorios->SumarioColetaPeso(kColetas, nullptr, 0, 1);
    FileDialogs::setHandler({});
    Prompt::setHandler({});
    state.counters["classes"] = DM_Relatorios->MemTableSumarioPesos->recordCount();
    if (!QFileInfo::exists(arquivo))
        state.SkipWithError("nothing was written");
}

// Every benchmark of one size before the next size, so each size is seeded once.
#define TELVA_GANHO(n)                                                                                             \
    BENCHMARK(BM_ConsultaColetas)->Arg(n)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();            \
    BENCHMARK(BM_ConsultaGanhoGeral)->Arg(n)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();         \
    BENCHMARK(BM_ConsultaUltimasPesagens)->Arg(n)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();    \
    BENCHMARK(BM_ConsultaCabecalhoVivos)->Arg(n)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();     \
    BENCHMARK(BM_ConsultaGanhoVivos)->Arg(n)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();         \
    BENCHMARK(BM_RelatorioGanhoGeral)->Arg(n)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();        \
    BENCHMARK(BM_RelatorioUltimasPesagens)->Arg(n)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();   \
    BENCHMARK(BM_RelatorioGanhoVivos)->Arg(n)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();       \
    BENCHMARK(BM_RelatorioPesagemAnalitica)->Arg(n)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime(); \
    BENCHMARK(BM_SumarioColetaPeso)->Arg(n)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime()
TELVA_GANHO(1250);
TELVA_GANHO(5000);

int main(int argc, char** argv)
{
    return rodarComBanco(argc, argv, [] { p.reset(); });
}
