// Tag insertion sheets in a maker's layout numbered and written to PDF: a sheet list of N = 1,000 and 4N = 4,000
// numbers in request pages of 25 on a maker of 20 lines, so every request page takes two sheets (a break on the
// maker's count and one on the page), each with its turned side column. Next to it the floor: the same rows and
// captions drawn with QPdfWriter directly, the sheets cut where the layout cuts them.
#include "bench_principal.h"
#include "data/Dataset.h"
#include "reports/PlanilhaInsercao.h"
#include "reports/Report.h"
#include "reports/ReportOutput.h"
#include <QApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPorPagina = 25;   // numbers of a request page
constexpr int kLinhas = 20;      // the maker's lines per sheet

// The sheet list as the screen leaves it after completing the pages: `n` numbers of one request.
void planilha(Dataset& p, int n)
{
    PlanilhaInsercao::criarTabela(p);
    p.setIndexFieldNames({});
    auto campo = [&](const char* nome) { return p.fieldByName(QLatin1String(nome)).index(); };
    const int paginas = (n + kPorPagina - 1) / kPorPagina;
    for (int i = 0; i < n; ++i) {
        QVariantList v(p.fieldCount());
        const qlonglong numero = 105000000000000LL + 10LL * i;
        const int pagina = i / kPorPagina + 1;
        v[campo("ID_SISBOV")] = 4321;
        v[campo("Contador")] = kLinhas;
        v[campo("NRO_SISBOV")] = numero;
        v[campo("MANEJO_SISBOV")] = QString::number(numero).mid(8, 6);
        v[campo("SOLICITACAO")] = 500;
        v[campo("Pagina")] = pagina;
        v[campo("Pagina_Linha")] = i % kPorPagina + 1;
        v[campo("PaginaTotal")] = paginas;
        v[campo("RACA")] = QStringLiteral("NE");
        v[campo("IDADE")] = 12;
        v[campo("NASC_MES_ANO")] = QStringLiteral("01/2023");
        v[campo(i % 2 ? "Femea" : "Macho")] = QStringLiteral("X");
        v[campo("TipoEntrada")] = QStringLiteral("N");
        v[campo("IDENTIFICACAO")] = QStringLiteral("10/01/2024");
        v[campo("DATA_SOLICITACAO")] = QStringLiteral("05/01/2024");
        v[campo("FABRICANTE")] = QStringLiteral("ALLFLEX BRASIL");
        v[campo("CAB_NOME_PRO")] = QStringLiteral("ANA MARIA");
        v[campo("CAB_CGC")] = QStringLiteral("111.444.777-35");
        v[campo("CAB_RAZAO_SOCIAL")] = QStringLiteral("FAZENDA BOA VISTA");
        v[campo("CAB_CIDADE")] = QStringLiteral("CAMPO GRANDE");
        v[campo("CAB_UF")] = QStringLiteral("MS");
        p.appendRecord(v);
    }
    p.first();
}

void BM_FolhasPeloModelo(benchmark::State& state)
{
    Dataset p;
    planilha(p, int(state.range(0)));
    QTemporaryDir dir;
    Report r(QStringLiteral("Report_AllFlex"));
    r.setDataset("P", &p);
    int folhas = 0;
    for (auto _ : state) {
        // The sheets numbered as printed, as the report module does before it lays them out.
        PlanilhaInsercao::numerarFolhas(p, r.rowsPerPage(), true, {});
        const PreparedReport pronto = r.prepare();
        QString erro;
        if (!ReportOutput::writePdf(pronto, dir.filePath("folhas.pdf"), &erro))
            state.SkipWithError(qPrintable(erro));
        folhas = int(pronto.pages.size());
    }
    state.counters["folhas"] = folhas;
}

// The floor: the header captions, the framed cells of every row and the three turned texts of each sheet.
void BM_FolhasQPdfWriterDireto(benchmark::State& state)
{
    const int n = int(state.range(0));
    QTemporaryDir dir;
    const QStringList cabecalho = {"ALLFLEX - Sistemas de Identificação Animal Ltda", "Nome: ANA MARIA",
                                   "CPF / CNPJ: 111.444.777-35", "Nome da Fazenda: FAZENDA BOA VISTA",
                                   "Cidade e UF: CAMPO GRANDE-MS", "Caixa 1 de 40"};
    const QStringList lado = {"Recebi 1ª via nesta data", "Assinatura do Produtor Rural ou Responsável",
                              "Assinatura do Responsável pela Certificadora"};
    const double larguras[] = {34, 16, 12, 13, 18, 7, 7, 14, 25};
    int folhas = 0;
    for (auto _ : state) {
        QPdfWriter pdf(dir.filePath("direto.pdf"));
        pdf.setResolution(1200);
        pdf.setPageSize(QPageSize(QSizeF(210, 148.5), QPageSize::Millimeter));
        pdf.setPageMargins({});
        const double k = 1200 / 25.4;
        QPainter g(&pdf);
        QFont f("Arial");
        f.setPointSizeF(7);
        g.setFont(f);
        folhas = 0;
        double y = 0;
        for (int i = 0; i < n; ++i) {
            if (i % kPorPagina == 0 || i % kPorPagina == kLinhas) {
                if (folhas++ > 0)
                    pdf.newPage();
                for (int c = 0; c < cabecalho.size(); ++c)
                    g.drawText(QRectF(5 * k, (5 + 4 * c) * k, 160 * k, 4 * k), cabecalho[c]);
                for (int s = 0; s < lado.size(); ++s) {
                    g.save();
                    g.translate((180 + 9 * s) * k, 80 * k);
                    g.rotate(-90);
                    g.drawText(QRectF(-60 * k, -4 * k, 120 * k, 8 * k), Qt::AlignCenter, lado[s]);
                    g.restore();
                }
                y = 54;
            }
            const QString celulas[] = {QString::number(105000000000000LL + 10LL * i), "000000", "NE", "12",
                                       "01/2023", i % 2 ? "" : "X", i % 2 ? "X" : "", "N", "10/01/2024"};
            double x = 5;
            for (int c = 0; c < 9; ++c) {
                const QRectF cel(x * k, y * k, larguras[c] * k, 4.2 * k);
                g.drawRect(cel);
                g.drawText(cel, Qt::AlignCenter, celulas[c]);
                x += larguras[c];
            }
            y += 4.2;
        }
    }
    state.counters["folhas"] = folhas;
}

} // namespace

BENCHMARK(BM_FolhasPeloModelo)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FolhasQPdfWriterDireto)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv)
{
    return rodarComTelas(argc, argv);
}
