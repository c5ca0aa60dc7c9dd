// A movement communication of 5,000 animals printed to PDF: the report module's whole road (queries, layout
// by the template, PDF) next to the same numbers read and drawn with QPdfWriter directly, four to a row in
// framed cells. The slaughterhouse notice adds an Interleaved 2 of 5 barcode beside every number.
#include "ProgramFixture.h"
#include "bench_principal.h"
#include "data/FbStatement.h"
#include "reports/ReportOutput.h"
#include "reports/ReportPreview.h"
#include "reports/TDM_Relatorios.h"
#include "widgets/ModalForms.h"
#include "widgets/Prompt.h"
#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

namespace {

// Each communication holds this many animals, and the same number sizes the direct drawing.
constexpr int kAnimais = 5000;

// Communication 1 (a birth) and 2 (to a slaughterhouse), each with the same 5,000 animals read in collection 1.
std::unique_ptr<ProgramFixture> banco()
{
    auto p = std::make_unique<ProgramFixture>();
    FbConnection& c = p->conn();
    c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '123.456.789-09', 'JOSE')");
    c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov, nirf) "
              "values (10, 'BOA VISTA', 'PROPRIEDADE', 1234567, '12345678')");
    c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov, nirf, nome_fantasia) "
              "values (20, 'FRIGORIFICO', 'FRIGORIFICO', 77, '98.765.432/0001-10', 'CARNES')");
    c.execute("insert into coleta (id_coleta, data, cod_propriedade, cod_proprietario) values (1, '2024-06-01', 10, 1)");
    for (int id : {1, 2})
        c.execute("insert into comunicados (id_comunicado, tipo, data_comunicado, origem_cod_propriedade, "
                  "origem_cod_proprietario, destino_cod_propriedade, destino_cod_proprietario) "
                  "values (:id, :t, '2024-06-10', 10, 1, :d, 1)",
                  {{"id", id}, {"t", id == 1 ? "Entrada por Nascimentos" : QString("Saída para Frigorífico")},
                   {"d", id == 1 ? 10 : 20}});
    // The animals, their collection reads and both communications' rows are written in one
    // transaction.
    Transaction tx(c);
    FbStatement animal(c, "insert into animais (nro_sisbov, cod_propriedade, cod_proprietario, sexo, raca, status) "
                          "values (:n, 10, 1, :s, 'NE', 1)");
    FbStatement lido(c, "insert into coleta_animais (id_coleta, nro_sisbov) values (1, :n)");
    FbStatement comunicado(c, "insert into comunicados_animais (id_comunicado, nro_sisbov, id_coleta, raca, sexo) "
                              "values (:id, :n, 1, 'NE', :s)");
    for (int i = 0; i < kAnimais; ++i) {
        // Numbers run ten apart and end in 3: i = 0 gives 105000000000003, i = 1 gives
        // 105000000000013.
        const qlonglong n = 105000000000000LL + 10 * i + 3;
        // Even i is Fêmea and odd i Macho, so 2,500 of each.
        const QString sexo = i % 2 ? QStringLiteral("Macho") : QString("Fêmea");
        animal.setParam("n", n);
        animal.setParam("s", sexo);
        animal.execute();
        lido.setParam("n", n);
        lido.execute();
        // Each animal goes into both communications, giving 10,000 comunicados_animais rows.
        for (int id : {1, 2}) {
            comunicado.setParam("id", id);
            comunicado.setParam("n", n);
            comunicado.setParam("s", sexo);
            comunicado.execute();
        }
    }
    tx.commit();
    return p;
}

// The function-local static builds the database on the first call only; every benchmark in the
// program then shares it, and calling this before a loop keeps the seeding out of the timing.
ProgramFixture& fixture()
{
    static std::unique_ptr<ProgramFixture> p = banco();
    return *p;
}

// Every preview is written to the PDF file and closed; every copy dialog answered with the farm's copy.
class Saida {
public:
    // Without a file, the preview only closes: what is measured is reading and laying out.
    explicit Saida(const QString& arquivo)
    {
        // A preview records its page count, is written to PDF when a file was given, and is
        // accepted; a dialog with a btnViaEras button has that button clicked; any other dialog is
        // rejected.
        ModalForms::setHandler([arquivo, this](QDialog* form) {
            if (auto* preview = qobject_cast<ReportPreview*>(form)) {
                // Each preview overwrites the count, so after several previews it holds the last
                // one's pages.
                paginas = int(preview->report().pages.size());
                QString erro;
                if (!arquivo.isEmpty() && !ReportOutput::writePdf(preview->report(), arquivo, &erro))
                    this->erro = erro;
                form->accept();
            } else if (auto* b = form->findChild<QPushButton*>("btnViaEras")) {
                b->click();
            } else {
                form->reject();
            }
        });
        // Every question is answered Yes while this object lives.
        Prompt::setHandler([](Prompt::Request&) { return Prompt::Yes; });
    }
    // Both handlers are cleared because the dialog handler captures this and must not run once the
    // object is gone.
    ~Saida()
    {
        ModalForms::setHandler({});
        Prompt::setHandler({});
    }
    int paginas = 0;
    QString erro;
};

// A missing file counts as size 0, so it fails like a file under 10,000 bytes; fewer than 10 pages
// or a write error also mark the run failed.
void conferir(benchmark::State& state, const Saida& s, const QString& arquivo)
{
    if (!s.erro.isEmpty() || s.paginas < 10 || QFileInfo(arquivo).size() < 10000)
        state.SkipWithError("no PDF written");
}

} // namespace

// Runs a report procedure as the user would, the preview written to PDF.
static void imprimirPeloModulo(benchmark::State& state, const std::function<void()>& procedimento)
{
    fixture();
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("comunicado.pdf");
    Saida saida(arquivo);
    // Every iteration writes the same file, so the checks and counters below see the last one.
    for (auto _ : state)
        procedimento();
    conferir(state, saida, arquivo);
    state.counters["paginas"] = saida.paginas;
    // The file size in bytes divided by 1,024.
    state.counters["KiB"] = double(QFileInfo(arquivo).size()) / 1024;
}

static void BM_ComunicadoPeloModulo(benchmark::State& state)
{
    imprimirPeloModulo(state, [] { DM_Relatorios->ComEntradaNascimento(1); });
}
BENCHMARK(BM_ComunicadoPeloModulo)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// An empty file name means previews only close without writing, so conferir is not called; only
// the page count is reported.
static void BM_ComunicadoSoPreparado(benchmark::State& state)
{
    fixture();
    Saida saida{QString()};
    for (auto _ : state)
        DM_Relatorios->ComEntradaNascimento(1);
    state.counters["paginas"] = saida.paginas;
}
BENCHMARK(BM_ComunicadoSoPreparado)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

static void BM_ComunicadoQPdfWriterDireto(benchmark::State& state)
{
    FbConnection& c = fixture().conn();
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("direto.pdf");
    int paginas = 0;
    for (auto _ : state) {
        // The rows come in number order and only where the collection read and the race both join,
        // so the count can differ from kAnimais.
        const QList<QVariantList> linhas = c.rows(
            "select ca.NRO_SISBOV from COMUNICADOS_ANIMAIS ca "
            "join COLETA_ANIMAIS co on co.NRO_SISBOV = ca.NRO_SISBOV and co.ID_COLETA = ca.ID_COLETA "
            "join LISTA_RACA r on r.CODIGO = ca.RACA where ca.ID_COMUNICADO = 1 order by ca.NRO_SISBOV");
        QPdfWriter pdf(arquivo);
        pdf.setResolution(1200);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&pdf);
        QFont fonte("Arial");
        fonte.setPointSizeF(9);
        p.setFont(fonte);
        p.setPen(QPen(Qt::black, 5));
        // Dots per millimetre: 1200 / 25.4 ≈ 47.24, which every millimetre coordinate below is
        // scaled by.
        const double k = pdf.resolution() / 25.4;
        double y = 10;
        paginas = 1;
        // Four 50 mm cells per row from x = 5 mm; rows start at y = 10 and go down 5 mm each, and
        // a row past 270 mm starts a page, so a page holds 53 rows (212 numbers) and 5,000 rows
        // need 24 pages.
        for (int i = 0; i < linhas.size(); ++i) {
            const int coluna = i % 4;
            if (coluna == 0 && i > 0) {
                y += 5;
                if (y > 270) {
                    pdf.newPage();
                    ++paginas;
                    y = 10;
                }
            }
            const QRectF celula((5 + 50 * coluna) * k, y * k, 50 * k, 5 * k);
            p.drawRect(celula);
            p.drawText(celula, Qt::AlignCenter, linhas[i][0].toString());
        }
        // The painter is ended inside the iteration so the PDF is finished before the writer goes
        // out of scope and its size is read.
        p.end();
    }
    state.counters["paginas"] = paginas;
    state.counters["KiB"] = double(QFileInfo(arquivo).size()) / 1024;
}
BENCHMARK(BM_ComunicadoQPdfWriterDireto)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// This procedure is run on communication 2, the one whose destination is farm 20.
static void BM_ComunicadoFrigorificoComBarras(benchmark::State& state)
{
    imprimirPeloModulo(state, [] { DM_Relatorios->ComSaidaFrigorifico(2); });
}
BENCHMARK(BM_ComunicadoFrigorificoComBarras)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// No prompt handler is installed here; each Saida sets and clears its own.
int main(int argc, char** argv) { return rodarComTelas(argc, argv); }
