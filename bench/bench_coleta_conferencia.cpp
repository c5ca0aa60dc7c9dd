// The window's own work for the reconciliation lists and the collection grid, without a database: taking in
// one reconciliation result of N rows per list on the page "Conferência" shown (its grids keep their column
// widths), the same followed by a measure of every column (what the first result of each showing costs, and what
// every result cost while each reset measured the columns), and the floor: the same rows put into two memory
// tables that no grid shows. Then one row appended to a collection grid of N rows that widens its columns for it,
// against the same grid not widening.
#include "bench_principal.h"
#include "collection/module/ConferenciaColeta.h"
#include "collection/module/GradeColeta.h"
#include "collection/pages/PaginaConferencia.h"
#include "collection/module/TDM_Coleta.h"
#include "data/Dataset.h"
#include "widgets/DBGrid.h"
#include <QApplication>
#include <QDate>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

QVariant valorDe(const ConferenciaColeta::Coluna& c, int i)
{
    switch (c.tipo) {
    case FieldType::BigInt: return qint64(105000000000000) + qint64(i) * 10;
    case FieldType::Date: return QDate(2020, 1, 1).addDays(i % 1500);
    case FieldType::Integer: return i % 48;
    default: return c.nome.startsWith("RACA") ? QStringLiteral("NE") : QStringLiteral("LIBERADA");
    }
}

std::vector<QVariantList> linhas(const std::vector<ConferenciaColeta::Coluna>& colunas, int n)
{
    std::vector<QVariantList> r;
    r.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        QVariantList l;
        for (const ConferenciaColeta::Coluna& c : colunas)
            l << valorDe(c, i);
        r.push_back(l);
    }
    return r;
}

// The page shown on a module of its own (no connection: the lists are memory tables).
struct Pagina {
    TDM_Coleta modulo{nullptr, nullptr};
    std::unique_ptr<PaginaConferencia> pagina = std::make_unique<PaginaConferencia>(&modulo);
    Pagina()
    {
        pagina->resize(1300, 600);
        pagina->show();
        QApplication::processEvents();
    }
};

void tomarResultado(benchmark::State& state, bool medir)
{
    Pagina p;
    const int n = int(state.range(0));
    const auto extrato = linhas(ConferenciaColeta::colunasExtrato(), n);
    const auto sistema = linhas(ConferenciaColeta::colunasSistema(), n);
    for (auto _ : state) {
        p.modulo.QryConferenciaExtrato->setRows(extrato);
        p.modulo.QryConferenciaSistema->setRows(sistema);
        if (medir)
            for (DBGrid* g : {p.pagina->GridFaltamExtrato, p.pagina->GridFaltamSistema})
                g->fitColumns();
    }
    state.counters["linhas_por_lista"] = n;
}

void BM_ResultadoNaPaginaVisivel(benchmark::State& state) { tomarResultado(state, false); }
void BM_ResultadoMedindoAsColunas(benchmark::State& state) { tomarResultado(state, true); }

void BM_ResultadoSemGrade_Piso(benchmark::State& state)
{
    Dataset extrato, sistema;
    ConferenciaColeta::definirTabelaExtrato(extrato);
    ConferenciaColeta::definirTabelaSistema(sistema);
    const int n = int(state.range(0));
    const auto le = linhas(ConferenciaColeta::colunasExtrato(), n);
    const auto ls = linhas(ConferenciaColeta::colunasSistema(), n);
    for (auto _ : state) {
        extrato.setRows(le);
        sistema.setRows(ls);
    }
    state.counters["linhas_por_lista"] = n;
}

BENCHMARK(BM_ResultadoSemGrade_Piso)->Arg(1250)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultadoNaPaginaVisivel)->Arg(1250)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultadoMedindoAsColunas)->Arg(1250)->Arg(5000)->Unit(benchmark::kMillisecond);

// One row appended to a shown collection grid of N rows, and the window's messages run (where the widening
// happens), with and without the widening.
void anexarLinha(benchmark::State& state, bool alargar)
{
    Dataset grade;
    GradeColeta::definirTabela(grade);
    DBGrid g;
    g.setDataset(&grade);
    QList<DatasetModel::Column> colunas;
    for (const QString& c : GradeColeta::colunasVisiveis())
        colunas << DatasetModel::Column(c);
    g.setColumns(colunas);
    g.setWidenForNewRows(alargar);
    g.resize(1200, 500);
    g.show();
    const int n = int(state.range(0));
    std::vector<QVariantList> rows;
    for (int i = 0; i < n; ++i) {
        QVariantList l;
        for (const GradeColeta::Coluna& c : GradeColeta::colunas())
            l << (QByteArray(c.nome) == "NRO_SISBOV" ? QVariant(qint64(105000000000000) + i * 10) : QVariant());
        rows.push_back(l);
    }
    grade.setRows(rows);
    QApplication::processEvents();
    qint64 proximo = qint64(106000000000000);
    for (auto _ : state) {
        grade.append();
        grade.fieldByName("NRO_SISBOV").setValue(proximo += 10);
        grade.fieldByName("RACA_NOME").setValue(QStringLiteral("Blonde D'Aquitaine"));
        grade.post();
        QApplication::processEvents();
    }
    state.counters["linhas"] = n;
}

void BM_LinhaNovaAlargandoColunas(benchmark::State& state) { anexarLinha(state, true); }
void BM_LinhaNovaSemAlargar_Piso(benchmark::State& state) { anexarLinha(state, false); }

BENCHMARK(BM_LinhaNovaSemAlargar_Piso)->Arg(1250)->Arg(5000)->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(BM_LinhaNovaAlargandoColunas)->Arg(1250)->Arg(5000)->Unit(benchmark::kMicrosecond)->Iterations(500);

} // namespace

int main(int argc, char** argv) { return rodarComTelas(argc, argv); }
