// Reading a 100,000 x 12 sheet back: once as the program's own export writes it (inline strings) and once as a
// spreadsheet program saves it (shared strings). The files are written once, outside the timings. Beside each,
// the floor: the same parts only unpacked by libzip and parsed by expat, with handlers that do nothing.
// Run by hand from the build folder:
//   ./bench/bench_xlsx_read --benchmark_repetitions=3
#include "core/SpreadsheetReader.h"
#include "bench_principal.h"
#include "core/SpreadsheetWriter.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <expat.h>
#include <xlsxwriter.h>
#include <zip.h>

namespace {

// A read is expected to give kRows + 1 rows, because the title row counts as one.
constexpr int kRows = 100000;
constexpr int kColumns = 12;
using Kind = SpreadsheetSource::Kind;

// The same values as the export benchmark, so both sheets carry non-ASCII text.
const char* const kBreeds[] = {"NELORE", "ANGUS", "BRAHMAN", "MESTIÇO", "GIR LEITEIRO", "GUZERÁ"};
const char* const kOwners[] = {"João da Silva Araújo", "Fazenda São Sebastião Ltda", "Maria Conceição Gonçalves"};

struct Files {
    // The directory is held by Files, which is never freed, so both files stay readable for every
    // benchmark.
    QTemporaryDir dir;
    QString ownExport;
    QString sharedStrings;
};

// The program's export of an animal grid: typed columns, inline strings, a title row.
QString writeOwnExport(const QString& path)
{
    // Returns an empty string on success, otherwise the writer's error text.
    SpreadsheetMemorySource source({{"Nº Sisbov", Kind::Sisbov, {}},
                                    {"Manejo", Kind::Text, {}},
                                    {"Nascimento", Kind::Date, {}},
                                    {"Identificação", Kind::Date, {}},
                                    {"Raça", Kind::Text, {}},
                                    {"Sexo", Kind::Text, {}},
                                    {"Peso", Kind::Decimal, {}},
                                    {"Idade (Meses)", Kind::Integer, {}},
                                    {"Lote", Kind::Integer, {}},
                                    {"Pesagem", Kind::DateTime, {}},
                                    {"Proprietário", Kind::Text, {}},
                                    {"Chip", Kind::BigInteger, {}}});
    for (int i = 0; i < kRows; ++i) {
        // Same Sisbov pattern as the export: for i = 3 this gives 105000000000033.
        const qlonglong sisbov = 105000000000000LL + i * 10LL + (i % 10);
        const QDate birth = QDate(2019, 1, 1).addDays(i % 900);
        source.addRow({sisbov, QString::number(sisbov).mid(8, 6), birth, birth.addDays(30 + i % 60),
                       QString::fromUtf8(kBreeds[i % 6]), i % 2 ? QStringLiteral("F") : QStringLiteral("M"),
                       180 + (i % 4000) / 10.0, 10 + i % 30, 1 + i % 40,
                       QDateTime(QDate(2023, 5, 2).addDays(i % 30), QTime(6 + i % 10, i % 60, i % 60)),
                       QString::fromUtf8(kOwners[i % 3]), qlonglong(982000000000000LL + i)});
    }
    const SpreadsheetWriteResult r = SpreadsheetWriter::write(source, path);
    return r.ok() ? QString() : r.error;
}

// The same kind of sheet with every text in the shared string table, as desktop spreadsheet programs save it.
QString writeSharedStrings(const QString& path)
{
    // Without constant-memory options, libxlsxwriter puts every string in the shared string table.
    lxw_workbook* wb = workbook_new(path.toUtf8().constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Animais");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* dateTime = workbook_add_format(wb);
    format_set_num_format(dateTime, "dd/mm/yyyy hh:mm:ss");
    const char* titles[kColumns] = {"Nº Sisbov", "Manejo", "Nascimento", "Identificação", "Raça", "Sexo",
                                    "Peso", "Idade (Meses)", "Lote", "Pesagem", "Proprietário", "Chip"};
    for (lxw_col_t c = 0; c < kColumns; ++c)
        worksheet_write_string(ws, 0, c, titles[c], nullptr);
    char text[32];
    for (int i = 0; i < kRows; ++i) {
        const lxw_row_t row = lxw_row_t(i + 1);
        const long long sisbov = 105000000000000LL + i * 10LL + (i % 10);
        // Unlike the program's export, the Sisbov goes in as a number here.
        worksheet_write_number(ws, row, 0, double(sisbov), nullptr);
        // Same manejo as mid(8, 6) of the decimal text: for i = 3, 105000000000033 / 10 % 1000000
        // = 3, printed as "000003".
        std::snprintf(text, sizeof text, "%06lld", (sisbov / 10) % 1000000);
        worksheet_write_string(ws, row, 1, text, nullptr);
        worksheet_write_number(ws, row, 2, 43466 + i % 900, date);
        // 30 more than the birth serial plus i % 60, matching birth.addDays(30 + i % 60) in the
        // own export.
        worksheet_write_number(ws, row, 3, 43496 + i % 900 + i % 60, date);
        worksheet_write_string(ws, row, 4, kBreeds[i % 6], nullptr);
        worksheet_write_string(ws, row, 5, i % 2 ? "F" : "M", nullptr);
        worksheet_write_number(ws, row, 6, 180 + (i % 4000) / 10.0, nullptr);
        worksheet_write_number(ws, row, 7, 10 + i % 30, nullptr);
        worksheet_write_number(ws, row, 8, 1 + i % 40, nullptr);
        // Only the hour goes into the fraction ((6 + i % 10) / 24); there are no minutes or
        // seconds, unlike the own export.
        worksheet_write_number(ws, row, 9, 45048 + i % 30 + (6 + i % 10) / 24.0, dateTime);
        worksheet_write_string(ws, row, 10, kOwners[i % 3], nullptr);
        std::snprintf(text, sizeof text, "%lld", 982000000000000LL + i);
        worksheet_write_string(ws, row, 11, text, nullptr);
    }
    return workbook_close(wb) == LXW_NO_ERROR ? QString() : QStringLiteral("workbook_close failed");
}

Files& files()
{
    static Files* f = [] {
        auto* out = new Files;
        out->ownExport = out->dir.filePath("exportada.xlsx");
        out->sharedStrings = out->dir.filePath("compartilhada.xlsx");
        // Both writers run before anything is checked; a failure is only printed, and readSheet
        // then reports the bad file.
        for (const QString& error : {writeOwnExport(out->ownExport), writeSharedStrings(out->sharedStrings)})
            if (!error.isEmpty())
                std::fprintf(stderr, "fixture: %s\n", error.toLocal8Bit().constData());
        return out;
    }();
    return *f;
}

void readSheet(benchmark::State& state, const QString& path)
{
    for (auto _ : state) {
        const SpreadsheetReadResult r = SpreadsheetReader::read(path);
        // On a failed read or a wrong size the run is marked skipped and the loop stops, so no
        // more iterations are timed.
        if (!r.ok || r.table.rowCount() != kRows + 1 || r.table.columnCount() != kColumns) {
            state.SkipWithError(r.ok ? "unexpected size" : r.error.toLocal8Bit().constData());
            break;
        }
        // Reads the last cell, so the whole table stays in use.
        benchmark::DoNotOptimize(r.table.value(kRows, kColumns - 1));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Elements seen by expat in the parts a sheet's read goes through, as the reader's parser is made (namespaces
// on, 64 KiB at a time); -1 when a part cannot be read.
long long expatOnly(const QString& path)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return -1;
    long long elements = 0;
    // A part missing from the archive is skipped, so a workbook without a shared string table is
    // parsed from its sheet alone.
    for (const char* part : {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}) {
        zip_file_t* file = zip_fopen(zip, part, 0);
        if (!file)
            continue;
        // With namespaces on, expat passes each element name as the namespace URI and the local
        // name joined by the '\x01' separator.
        XML_Parser parser = XML_ParserCreateNS(nullptr, '\x01');
        XML_SetUserData(parser, &elements);
        // Only start tags are counted; the end-tag and text handlers do nothing, so the time left
        // is unpacking and tokenising.
        XML_SetElementHandler(
            parser, [](void* n, const XML_Char*, const XML_Char**) { ++*static_cast<long long*>(n); },
            [](void*, const XML_Char*) {});
        XML_SetCharacterDataHandler(parser, [](void*, const XML_Char*, int) {});
        for (;;) {
            // zip_fread inflates straight into expat's own buffer, so no copy is made; n == 0 is
            // the final call, which closes the document.
            void* buffer = XML_GetBuffer(parser, 64 * 1024);
            const zip_int64_t n = buffer ? zip_fread(file, buffer, 64 * 1024) : -1;
            // A failed read or a parse error gives -1 for the whole file, which expatSheet treats
            // as unread.
            if (n < 0 || XML_ParseBuffer(parser, int(n), n == 0) != XML_STATUS_OK) {
                elements = -1;
                break;
            }
            if (n == 0)
                break;
        }
        XML_ParserFree(parser);
        zip_fclose(file);
        if (elements < 0)
            break;
    }
    // The archive was opened read-only, so it is discarded instead of being written back.
    zip_discard(zip);
    return elements;
}

void expatSheet(benchmark::State& state, const QString& path)
{
    for (auto _ : state) {
        const long long elements = expatOnly(path);
        // A sheet of kRows rows has at least one element per row, so a count at or below kRows
        // (including -1) means the parts were not parsed.
        if (elements <= kRows) {
            state.SkipWithError("the parts were not read");
            break;
        }
        benchmark::DoNotOptimize(elements);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_ReadOwnExport(benchmark::State& state) { readSheet(state, files().ownExport); }
void BM_ReadSharedStrings(benchmark::State& state) { readSheet(state, files().sharedStrings); }
void BM_ExpatOnlyOwnExport(benchmark::State& state) { expatSheet(state, files().ownExport); }
void BM_ExpatOnlySharedStrings(benchmark::State& state) { expatSheet(state, files().sharedStrings); }

// Each reader is paired with its expat floor on the same file, so the two runs sit side by side in
// the report.
BENCHMARK(BM_ReadOwnExport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExpatOnlyOwnExport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadSharedStrings)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExpatOnlySharedStrings)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Writes both files here, so the first timed iteration does not pay for them.
    files();   // written once, outside the timings
    return rodarBenchmarks(argc, argv);
}
