// Text extraction and parsing of a large extract of living animals (20,000 animals, about 500 pages),
// next to poppler-utils' `pdftotext -layout` on the same file.
//   ./bench_pdf_extract            (from the build folder)
#include "PdfFixture.h"
#include "bench_principal.h"
#include "core/ParserExtrato.h"
#include "core/PdfText.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// 20,000 animals at 40 per page gives 500 pages.
constexpr int kAnimais = 20000;
constexpr int kPorPagina = 40;

// The file paths are set in main before any benchmark runs; the two averages are filled by the
// benchmarks and compared at the end.
QString g_pdf;
QString g_saida;
double g_nossoMs = 0, g_pdftotextMs = 0;

QString numero(int n)
{
    // The check digit of "105" plus n padded to 11 digits, by weights and mod 11: for n = 1, base
    // 10500000000001 sums 7 + 25 + 2 = 34, 34 mod 11 = 1, 11 − 1 = 10, which becomes 0, giving
    // 105000000000010.
    static const int pesos[14] = {7, 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    const QString base = QStringLiteral("105%1").arg(n, 11, 10, QLatin1Char('0'));
    int soma = 0;
    for (int i = 0; i < 14; ++i)
        soma += base.at(i).digitValue() * pesos[i];
    const int d = 11 - soma % 11;
    return base + QString::number(d >= 10 ? 0 : d);
}

bool gerarExtrato(const QString& caminho)
{
    PdfFixture::Options o;
    o.linesPerPage = 56;
    PdfFixture f(o);
    const QStringList racas = {"Nelore", "Aberdeen Angus", "Girolando", "Mestiço"};
    int pagina = 0;
    for (int i = 0; i < kAnimais; ++i) {
        // A header starts every 40th animal; every page but the first is closed with its "Página x
        // de 500" line and a page break.
        if (i % kPorPagina == 0) {
            if (pagina > 0)
                f.line(QStringLiteral("Página %1 de %2").arg(pagina).arg(kAnimais / kPorPagina)).pageBreak();
            ++pagina;
            f.line("MINISTÉRIO DA AGRICULTURA, PECUÁRIA E ABASTECIMENTO")
                .line("Extrato de Animais Vivos")
                .line("Entidade Certificadora: Certificadora Brasil Ltda")
                .columns({"Propriedade: Fazenda São João", "Nirf / Incra: 12345678", "Cód. Propriedade: 1234567"}, 10)
                .columns({"Município: Poxoréu", "UF: MT"}, 30)
                .line("Proprietário dos Animais (Produtor)")
                .columns({"Nome: Ana Conceição", "CPF/CNPJ: 111.111.111-11"}, 30)
                .columns({"Nº Sisbov", "Data Nasc.", "Raça", "Sexo", "Data Inclusão", "Invent."}, 8);
        }
        // Breeds cycle over four names and sex alternates (even i Macho, odd i Fêmea), so each sex
        // has 10,000 animals, as the totals line says.
        f.columns({numero(i + 1), "01/02/2020", racas.at(i % racas.size()), i % 2 ? "Fêmea" : "Macho", "03/04/2020", "S"}, 8);
    }
    f.line(QStringLiteral("Total Fêmea: %1 Total Macho: %2").arg(kAnimais / 2).arg(kAnimais / 2));
    return f.write(caminho);
}

void BM_ExtrairEAnalisar(benchmark::State& state)
{
    ParserExtrato::ConsultasExtrato consultas;
    // Descriptions starting with "Nelore" map to "NE"; every other breed passes through unchanged.
    consultas.racaCodigo = [](const QString& d) { return d.startsWith("Nelore") ? QStringLiteral("NE") : d; };
    // A separate clock adds up milliseconds per round for the printed average.
    QElapsedTimer relogio;
    qint64 total = 0;
    int rodadas = 0;
    for (auto _ : state) {
        relogio.start();
        const auto conversao = ParserExtrato::converterExtratoVivosPDF(g_pdf);
        const auto extrato = ParserExtrato::importarBND(conversao.linhas, consultas);
        total += relogio.elapsed();
        ++rodadas;
        // A parse error or a wrong count stops the loop after the round has been counted.
        if (!extrato.erro.isEmpty() || extrato.animais.size() != size_t(kAnimais)) {
            state.SkipWithError("o extrato não foi lido por inteiro");
            break;
        }
        benchmark::DoNotOptimize(extrato.animais.data());
    }
    if (rodadas)
        g_nossoMs = double(total) / rodadas;
    state.counters["paginas"] = double(kAnimais / kPorPagina);
}

// Reads only the text, without parsing, so its time can be set against the full extraction.
void BM_SomenteTexto(benchmark::State& state)
{
    for (auto _ : state) {
        const PdfText::Document d = PdfText::read(g_pdf);
        benchmark::DoNotOptimize(d.lines.size());
    }
}

void BM_PdftotextLayout(benchmark::State& state)
{
    const QString programa = QStandardPaths::findExecutable("pdftotext");
    if (programa.isEmpty()) {
        state.SkipWithError("pdftotext (poppler-utils) não está instalado");
        return;
    }
    QElapsedTimer relogio;
    qint64 total = 0;
    int rodadas = 0;
    for (auto _ : state) {
        relogio.start();
        QProcess p;
        p.start(programa, {"-layout", g_pdf, g_saida});
        // Waits up to 120,000 ms; a timeout or a nonzero exit code stops the loop.
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            state.SkipWithError("pdftotext falhou");
            break;
        }
        total += relogio.elapsed();
        ++rodadas;
    }
    if (rodadas)
        g_pdftotextMs = double(total) / rodadas;
}

} // namespace

BENCHMARK(BM_ExtrairEAnalisar)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SomenteTexto)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PdftotextLayout)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    // Defaults to the offscreen platform so the run needs no display; a value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The PDF and pdftotext's output live in a temporary folder that is removed when main returns.
    QTemporaryDir dir;
    g_pdf = dir.filePath("extrato-20000.pdf");
    g_saida = dir.filePath("extrato-20000.txt");
    QElapsedTimer relogio;
    relogio.start();
    if (!gerarExtrato(g_pdf)) {
        std::fprintf(stderr, "não foi possível gerar o extrato de teste\n");
        return 1;
    }
    std::printf("extrato gerado: %d animais, %lld bytes, em %lld ms\n", kAnimais, QFileInfo(g_pdf).size(),
                relogio.elapsed());

    const int rc = rodarBenchmarks(argc, argv);
    if (rc != 0)
        return rc;
    // The ratio is printed only if both benchmarks finished a round; for 900 ms against 600 ms it
    // prints 1.50. The limit is only printed, and no exit code depends on it.
    if (g_nossoMs > 0 && g_pdftotextMs > 0)
        std::printf("extração e análise: %.0f ms; pdftotext -layout: %.0f ms; razão %.2f (limite 2,00)\n", g_nossoMs,
                    g_pdftotextMs, g_nossoMs / g_pdftotextMs);
    return 0;
}
