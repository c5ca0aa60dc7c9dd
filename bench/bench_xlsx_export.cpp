// Export of a large grid to XLSX: the program's writer (typed columns over QVariant cells) next to libxlsxwriter
// fed the same cells directly from plain C++ values. Run by hand from the build folder:
//   ./bench/bench_xlsx_export --benchmark_repetitions=3
#include "core/SpreadsheetWriter.h"
#include "bench_principal.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>
#include <xlsxwriter.h>

namespace {

// Rows in the grid, built once and written whole by each iteration; SetItemsProcessed multiplies
// by it, so the report is rows per second.
constexpr int kRows = 100000;
using Kind = SpreadsheetSource::Kind;

// Breeds are picked by i % 6 and owners by i % 3; the accented UTF-8 text makes both writers
// handle non-ASCII strings.
const char* const kBreeds[] = {"NELORE", "ANGUS", "BRAHMAN", "MESTIÇO", "GIR LEITEIRO", "GUZERÁ"};
const char* const kOwners[] = {"João da Silva Araújo", "Fazenda São Sebastião Ltda", "Maria Conceição Gonçalves"};

// One animal row in plain values, as libxlsxwriter wants them.
struct PlainRow {
    long long sisbov;
    std::string manejo;
    int birthSerial, identificationSerial;
    std::string breed, sex;
    double weight;
    int ageMonths, lot;
    double weighingSerial;
    std::string owner;
    long long chip;
};

// The same rows in two parallel forms: plain feeds libxlsxwriter directly, source feeds the
// program's writer.
struct Data {
    std::vector<PlainRow> plain;
    SpreadsheetMemorySource source;
};

double serial(const QDate& d) { return SpreadsheetWriter::excelSerial(d); }

const Data& data()
{
    // The lambda runs only on the first call; the Data is kept on the heap for the whole run. main
    // calls data() before the benchmarks, so building the rows is never timed.
    static Data* d = [] {
        auto* out = new Data;
        // Column order and kinds must match the titles and the write order in
        // BM_LibxlsxwriterDirect, so that both files hold the same grid.
        out->source = SpreadsheetMemorySource({{"Nº Sisbov", Kind::Sisbov, {}},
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
        out->plain.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            // The last digit is i % 10: for i = 3, 105000000000000 + 30 + 3 = 105000000000033.
            const long long sisbov = 105000000000000LL + i * 10LL + (i % 10);
            const QDate birth = QDate(2019, 1, 1).addDays(i % 900);
            const QDate identification = birth.addDays(30 + i % 60);
            // For i = 75: day 2023-05-02 plus 15, time 11:15:15.
            const QDateTime weighing(QDate(2023, 5, 2).addDays(i % 30), QTime(6 + i % 10, i % 60, i % 60));
            // The six characters from index 8: for 105000000000033 this gives "000003".
            const QString manejo = QString::number(sisbov).mid(8, 6);
            const QString breed = QString::fromUtf8(kBreeds[i % 6]);
            const QString sex = i % 2 ? QStringLiteral("F") : QStringLiteral("M");
            // Weights run from 180.0 to 579.9 in steps of 0.1.
            const double weight = 180 + (i % 4000) / 10.0;
            const QString owner = QString::fromUtf8(kOwners[i % 3]);
            const long long chip = 982000000000000LL + i;
            out->source.addRow({sisbov, manejo, birth, identification, breed, sex, weight, 10 + i % 30, 1 + i % 40,
                                weighing, owner, chip});
            // For the 11:15:15 weighing, 40515000 ms / 86400000 ≈ 0.469 is added to the day's
            // serial.
            out->plain.push_back({sisbov, manejo.toStdString(), int(serial(birth)), int(serial(identification)),
                                  breed.toStdString(), sex.toStdString(), weight, 10 + i % 30, 1 + i % 40,
                                  serial(weighing.date()) + weighing.time().msecsSinceStartOfDay() / 86400000.0,
                                  owner.toStdString(), chip});
        }
        return out;
    }();
    return *d;
}

void BM_TelvaWriter(benchmark::State& state)
{
    const Data& d = data();
    QTemporaryDir dir;
    for (auto _ : state) {
        // Each iteration overwrites the same file, so only the last write is left on disk.
        const SpreadsheetWriteResult r = SpreadsheetWriter::write(d.source, dir.filePath("animais.xlsx"));
        if (!r.ok())
            state.SkipWithError(r.error.toStdString().c_str());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_LibxlsxwriterDirect(benchmark::State& state)
{
    const Data& d = data();
    QTemporaryDir dir;
    const std::string path = dir.filePath("direto.xlsx").toStdString();
    const std::string tmp = QDir::tempPath().toStdString();
    for (auto _ : state) {
        // In constant-memory mode libxlsxwriter flushes each row as the next one begins, so rows
        // must be written in ascending order, as this loop does. tmp is declared outside the loop,
        // so it outlives every workbook that points at it.
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = const_cast<char*>(tmp.c_str());
        lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Planilha1");
        // These formats mirror the program's column kinds: bold titles, date, date-time,
        // two-decimal and whole-number cells.
        lxw_format* bold = workbook_add_format(wb);
        format_set_bold(bold);
        lxw_format* date = workbook_add_format(wb);
        format_set_num_format(date, "dd/mm/yyyy");
        lxw_format* dateTime = workbook_add_format(wb);
        format_set_num_format(dateTime, "dd/mm/yyyy hh:mm:ss");
        lxw_format* decimal = workbook_add_format(wb);
        format_set_num_format(decimal, "#,##0.00");
        lxw_format* integer = workbook_add_format(wb);
        format_set_num_format(integer, "0");
        const char* titles[] = {"Nº Sisbov", "Manejo", "Nascimento", "Identificação", "Raça", "Sexo",
                                "Peso", "Idade (Meses)", "Lote", "Pesagem", "Proprietário", "Chip"};
        for (lxw_col_t c = 0; c < 12; ++c)
            worksheet_write_string(ws, 0, c, titles[c], bold);
        // Big enough for any long long in decimal, including its sign and terminating NUL.
        char digits[24];
        lxw_row_t row = 1;
        for (const PlainRow& p : d.plain) {
            // The Sisbov and chip numbers are written as strings of their digits, not as numbers.
            std::snprintf(digits, sizeof digits, "%lld", p.sisbov);
            worksheet_write_string(ws, row, 0, digits, nullptr);
            worksheet_write_string(ws, row, 1, p.manejo.c_str(), nullptr);
            worksheet_write_number(ws, row, 2, p.birthSerial, date);
            worksheet_write_number(ws, row, 3, p.identificationSerial, date);
            worksheet_write_string(ws, row, 4, p.breed.c_str(), nullptr);
            worksheet_write_string(ws, row, 5, p.sex.c_str(), nullptr);
            worksheet_write_number(ws, row, 6, p.weight, decimal);
            worksheet_write_number(ws, row, 7, p.ageMonths, integer);
            worksheet_write_number(ws, row, 8, p.lot, integer);
            worksheet_write_number(ws, row, 9, p.weighingSerial, dateTime);
            worksheet_write_string(ws, row, 10, p.owner.c_str(), nullptr);
            std::snprintf(digits, sizeof digits, "%lld", p.chip);
            worksheet_write_string(ws, row, 11, digits, nullptr);
            ++row;
        }
        // workbook_close writes out the file and frees the workbook; a failure only marks the run
        // as skipped.
        if (workbook_close(wb) != LXW_NO_ERROR)
            state.SkipWithError("workbook_close failed");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Three iterations each, with the direct libxlsxwriter run registered first.
BENCHMARK(BM_LibxlsxwriterDirect)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TelvaWriter)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Builds the shared rows here, so the first timed iteration does not pay for them.
    data();   // built once, outside the timings
    return rodarBenchmarks(argc, argv);
}
