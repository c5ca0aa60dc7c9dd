/*
 * Round-trips tables through SpreadsheetWriter and SpreadsheetReader to pin down how each column
 * kind is stored in an xlsx file, and covers the styles, author, sheet naming, progress,
 * cancellation, failure and export-path rules. Each test fills a SpreadsheetMemorySource with
 * columns and rows and writes it into the fixture's temporary folder. It then either reads the
 * file back or opens one package entry directly with zipEntry. Row 0 of every table read back is
 * the title row, so data starts at row 1. Cell comparisons go through sameCell, so a value that
 * changes type fails even when its text matches.
 */
#include "ZipEntrada.h"
#include "core/SpreadsheetReader.h"
#include "core/SpreadsheetWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// gtest picks these overloads to print QString and QVariant values in failure messages. The
// QVariant one shows the type name before the reader's display text, so a double and a text with
// the same digits print differently.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
static void PrintTo(const QVariant& v, std::ostream* os)
{
    *os << v.typeName() << "(" << SpreadsheetTable::displayText(v).toStdString() << ")";
}

namespace {

using Kind = SpreadsheetSource::Kind;

// Same type and same value: a 15-digit number that comes back as a double or as text is a different cell.
::testing::AssertionResult sameCell(const QVariant& expected, const QVariant& actual)
{
    // Two empty cells match whatever type they carry, so a null QDate variant and a plain null
    // variant count as the same empty cell.
    if (expected.isNull() && actual.isNull())
        return ::testing::AssertionSuccess();
    // QVariant equality can treat numbers of different types as equal, so the type ids are
    // compared first. That is what makes qlonglong(400) and the double 400.0 different cells here.
    if (expected.typeId() == actual.typeId() && expected == actual)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected " << (expected.isNull() ? "empty" : expected.typeName()) << "("
           << SpreadsheetTable::displayText(expected).toStdString() << "), got "
           << (actual.isNull() ? "empty" : actual.typeName()) << "("
           << SpreadsheetTable::displayText(actual).toStdString() << ")";
}

// Hidden entries are listed too, so a leftover temporary file whose name starts with a dot still
// shows up.
QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

class SpreadsheetWriterTest : public ::testing::Test {
protected:
    // Each test gets a fresh folder that goes away with the fixture, so file names can repeat
    // across tests.
    QTemporaryDir dir;
    QString file(const QString& name) const { return dir.filePath(name); }
};

} // namespace

// ---- Cells written and read back ------------------------------------------------------------------------------

TEST_F(SpreadsheetWriterTest, CellsComeBackWithTheirTypeAndValue)
{
    // Each case is one column: its title, its declared kind, the value written and the value the
    // reader must return. For example, a 15-digit number comes back as text, 400.0 as qlonglong
    // 400, true as the text Verdadeiro and an empty string as an empty cell. The date 1899-12-31
    // comes back as the text 31/12/1899 because it has no serial day number.
    struct Case {
        const char* what;
        Kind kind;
        QVariant written;
        QVariant readBack;
    } cases[] = {
        {"SISBOV number as 64-bit", Kind::Sisbov, qlonglong(105000123456789), QString("105000123456789")},
        {"SISBOV number as text", Kind::Sisbov, QString("105000123456789"), QString("105000123456789")},
        {"management number keeps its zeros", Kind::Text, QString("000123"), QString("000123")},
        {"accented text", Kind::Text, QString("Fêmea NELORE AÇÃO São João"), QString("Fêmea NELORE AÇÃO São João")},
        {"text with line break", Kind::Text, QString("linha 1\nlinha 2"), QString("linha 1\nlinha 2")},
        {"text with a control character", Kind::Text, QString("a\x01" "b"), QString("a\x01" "b")},
        {"text that looks like an escape", Kind::Text, QString("_x0041_"), QString("_x0041_")},
        {"text that looks like a formula", Kind::Text, QString("=1+1"), QString("=1+1")},
        {"date", Kind::Date, QDate(2021, 3, 15), QDate(2021, 3, 15)},
        {"date from a date-time", Kind::Date, QDateTime(QDate(2021, 3, 15), QTime(10, 0)), QDate(2021, 3, 15)},
        {"date typed dd/mm/yyyy", Kind::Date, QString("15/03/2021"), QDate(2021, 3, 15)},
        {"date that is not a date stays text", Kind::Date, QString("31/02/2021"), QString("31/02/2021")},
        {"first day Excel knows", Kind::Date, QDate(1900, 1, 1), QDate(1900, 1, 1)},
        {"last day before Excel's phantom leap day", Kind::Date, QDate(1900, 2, 28), QDate(1900, 2, 28)},
        {"first day after it", Kind::Date, QDate(1900, 3, 1), QDate(1900, 3, 1)},
        {"date before 1900 is kept as text", Kind::Date, QDate(1899, 12, 31), QString("31/12/1899")},
        {"date-time", Kind::DateTime, QDateTime(QDate(2021, 3, 15), QTime(14, 30, 5)),
         QDateTime(QDate(2021, 3, 15), QTime(14, 30, 5))},
        {"date-time from a date", Kind::DateTime, QDate(2021, 3, 15), QDateTime(QDate(2021, 3, 15), QTime(0, 0))},
        {"date-time one second before midnight", Kind::DateTime, QDateTime(QDate(2020, 2, 29), QTime(23, 59, 59)),
         QDateTime(QDate(2020, 2, 29), QTime(23, 59, 59))},
        {"time", Kind::Time, QTime(6, 45, 30), QTime(6, 45, 30)},
        {"decimal", Kind::Decimal, 350.5, 350.5},
        {"decimal without fraction", Kind::Decimal, 400.0, qlonglong(400)},
        {"decimal typed the Brazilian way", Kind::Decimal, QString("1.234,56"), 1234.56},
        {"decimal that is not a number stays text", Kind::Decimal, QString("n/d"), QString("n/d")},
        {"integer", Kind::Integer, 42, qlonglong(42)},
        {"negative integer", Kind::Integer, -7, qlonglong(-7)},
        {"integer typed as text", Kind::Integer, QString(" 123 "), qlonglong(123)},
        {"14-digit integer stays a number", Kind::BigInteger, qlonglong(99999999999999), qlonglong(99999999999999)},
        {"15-digit integer becomes text", Kind::BigInteger, qlonglong(900000000000001), QString("900000000000001")},
        {"negative 15-digit integer", Kind::BigInteger, qlonglong(-100000000000000), QString("-100000000000000")},
        {"largest 64-bit integer", Kind::BigInteger, std::numeric_limits<qlonglong>::max(),
         QString("9223372036854775807")},
        {"15-digit integer in a decimal column", Kind::Decimal, qlonglong(105000123456789), QString("105000123456789")},
        {"true", Kind::Boolean, true, QString("Verdadeiro")},
        {"false", Kind::Boolean, false, QString("Falso")},
        {"auto: 15-digit double", Kind::Auto, 105000123456789.0, QString("105000123456789")},
        {"auto: date", Kind::Auto, QDate(2022, 12, 31), QDate(2022, 12, 31)},
        {"auto: text", Kind::Auto, QString("15/03/2021"), QString("15/03/2021")},
        {"null", Kind::Text, QVariant(), QVariant()},
        {"empty text", Kind::Text, QString(""), QVariant()},
        {"null date", Kind::Date, QVariant(QMetaType::fromType<QDate>()), QVariant()},
    };

    // All cases sit side by side in one row, in the order of the cases array, so a single write
    // and read checks every kind at once.
    SpreadsheetMemorySource source;
    for (const Case& c : cases)
        source.addColumn(QString::fromUtf8(c.what), c.kind);
    QVariantList row;
    for (const Case& c : cases)
        row.append(c.written);
    source.addRow(row);

    const QString path = file("Cadastro de Animais.xlsx");
    const SpreadsheetWriteResult written = SpreadsheetWriter::write(source, path);
    ASSERT_TRUE(written.ok()) << written.error.toStdString();

    const SpreadsheetReadResult read = SpreadsheetReader::read(path);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    for (int c = 0; c < int(std::size(cases)); ++c) {
        // Row 0 holds the column titles, which must survive as text with their accents.
        EXPECT_EQ(read.table.value(0, c), QVariant(QString::fromUtf8(cases[c].what))) << "title of " << cases[c].what;
        EXPECT_TRUE(sameCell(cases[c].readBack, read.table.value(1, c))) << cases[c].what;
    }
}

TEST_F(SpreadsheetWriterTest, ManyRowsKeepTheirOrderAndEmptyCells)
{
    // Empty cells come on regular patterns over 2500 rows: every third Peso is null and every
    // even-numbered Obs is null.
    SpreadsheetMemorySource source({{"Nº Sisbov", Kind::Sisbov, {}},
                                    {"Peso", Kind::Decimal, {}},
                                    {"Obs", Kind::Text, {}}});
    for (int i = 0; i < 2500; ++i)
        source.addRow({qlonglong(105000000000000) + i, i % 3 == 0 ? QVariant() : QVariant(i / 4.0),
                       i % 2 ? QVariant(QString("linha %1").arg(i)) : QVariant()});
    const QString path = file("lista.xlsx");
    ASSERT_TRUE(SpreadsheetWriter::write(source, path).ok());

    const SpreadsheetReadResult read = SpreadsheetReader::read(path);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    // 2500 data rows plus the title row.
    ASSERT_EQ(read.table.rowCount(), 2501);
    for (int i = 0; i < 2500; ++i) {
        ASSERT_EQ(read.table.text(i + 1, 0), QString::number(105000000000000 + i)) << "row " << i;
        const double peso = i / 4.0;
        // Whole weights come back as integers. i = 8 gives 2.0, expected as qlonglong 2; i = 6
        // gives 1.5, kept as a double; i = 3 gives an empty cell.
        const QVariant expectedPeso = i % 3 == 0 ? QVariant()
                                      : peso == std::floor(peso) ? QVariant(qlonglong(peso))
                                                                 : QVariant(peso);
        ASSERT_TRUE(sameCell(expectedPeso, read.table.value(i + 1, 1))) << "row " << i;
        // An empty text cell reads back through text() as an empty string.
        ASSERT_EQ(read.table.text(i + 1, 2), i % 2 ? QString("linha %1").arg(i) : QString()) << "row " << i;
    }
}

TEST_F(SpreadsheetWriterTest, FormatsAndAuthorAreTheExportersSettings)
{
    SpreadsheetMemorySource source({{"Nascimento", Kind::Date, {}},
                                    {"Pesagem", Kind::DateTime, {}},
                                    {"Peso", Kind::Decimal, {}},
                                    {"Hora", Kind::Time, {}}});
    source.addRow({QDate(2021, 3, 15), QDateTime(QDate(2021, 3, 15), QTime(8, 0)), 1.5, QTime(8, 0)});
    const QString path = file("formatos.xlsx");
    ASSERT_TRUE(SpreadsheetWriter::write(source, path).ok());

    // The number formats are checked in the raw styles part because the reader returns values, not
    // their display formats.
    const QByteArray styles = zipEntry(path, "xl/styles.xml");
    for (const char* code : {"formatCode=\"dd/mm/yyyy\"", "formatCode=\"dd/mm/yyyy hh:mm:ss\"",
                             "formatCode=\"#,##0.00\"", "formatCode=\"hh:mm:ss\""})
        EXPECT_TRUE(styles.contains(code)) << code;
    // The package's core properties must carry the exporter's fixed creator name.
    EXPECT_TRUE(zipEntry(path, "docProps/core.xml").contains("<dc:creator>TELVA Eras</dc:creator>"));
}

TEST_F(SpreadsheetWriterTest, PerCellKindOfAStringGrid)
{
    // A string grid holds text only; its writer decides per cell that a typed date is a date.
    class Grid : public SpreadsheetMemorySource {
    public:
        // Only a 10-character text with slashes at positions 2 and 5, such as 15/03/2021, is
        // treated as a date. Anything else stays text, as the column is declared Text.
        Kind cellKind(int row, int column) const override
        {
            const QString t = cell(row, column).toString();
            return t.size() == 10 && t.at(2) == '/' && t.at(5) == '/' ? Kind::Date : Kind::Text;
        }
    } grid;
    grid.addColumn("Valor", Kind::Text);
    grid.addRow({QString("15/03/2021")});
    // A 15-character text of digits keeps its leading zeros because its kind is Text, not a
    // number.
    grid.addRow({QString("000000000000015")});
    const QString path = file("grade.xlsx");
    ASSERT_TRUE(SpreadsheetWriter::write(grid, path).ok());
    const SpreadsheetReadResult read = SpreadsheetReader::read(path);
    ASSERT_TRUE(read.ok);
    EXPECT_TRUE(sameCell(QDate(2021, 3, 15), read.table.value(1, 0)));
    EXPECT_TRUE(sameCell(QString("000000000000015"), read.table.value(2, 0)));
}

TEST_F(SpreadsheetWriterTest, SheetNameIsMadeValid)
{
    // Characters not allowed in a sheet name, such as : and /, are dropped and enclosing
    // apostrophes are removed. An empty name becomes Planilha1, and a long name is cut to its
    // first 31 characters, as the last case shows.
    struct Case {
        QString asked;
        QString written;
    } cases[] = {
        {"Cadastro: 01/2021", "Cadastro 012021"},
        {"'Animais'", "Animais"},
        {"", "Planilha1"},
        {"Movimentações de Animais com GTA e Notas", "Movimentações de Animais com GT"},
    };
    for (const Case& c : cases) {
        SpreadsheetMemorySource source({{"A", Kind::Text, {}}});
        SpreadsheetWriteOptions options;
        options.sheetName = c.asked;
        // The same file is overwritten for each case, which also relies on the writer replacing an
        // earlier file.
        const QString path = file("aba.xlsx");
        ASSERT_TRUE(SpreadsheetWriter::write(source, path, options).ok()) << c.asked.toStdString();
        const SpreadsheetReadResult read = SpreadsheetReader::read(path);
        ASSERT_TRUE(read.ok);
        EXPECT_EQ(read.sheetName, c.written) << c.asked.toStdString();
    }
}

// ---- Progress, cancel and failures ----------------------------------------------------------------------------

TEST_F(SpreadsheetWriterTest, ProgressRisesToAHundred)
{
    SpreadsheetMemorySource source({{"N", Kind::Integer, {}}});
    for (int i = 0; i < 1000; ++i)
        source.addRow({i});
    std::vector<int> seen;
    SpreadsheetWriteOptions options;
    // With 1000 rows and a report every 300 rows, the callback fires after 300, 600 and 900 rows,
    // giving 30, 60 and 90 percent. It then gets 100 once writing finishes.
    options.progressEvery = 300;
    options.progress = [&](int percent) {
        seen.push_back(percent);
        // Returning true lets the write go on; the next test returns false to cancel.
        return true;
    };
    ASSERT_TRUE(SpreadsheetWriter::write(source, file("p.xlsx"), options).ok());
    EXPECT_EQ(seen, (std::vector<int>{30, 60, 90, 100}));
}

TEST_F(SpreadsheetWriterTest, CancelAndFailureLeaveTheEarlierFileAndNoLeftovers)
{
    const QString path = file("Lista.xlsx");
    {
        // An earlier file with known bytes must survive both a cancelled and a failed write
        // untouched.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("planilha anterior");
    }

    // In the first case the callback refuses at its first call, after 5 of the 50 rows, and the
    // message check asks only for an empty string. In the second case, row 10 holds a
    // 40000-character text, and the failure message must mention 32.767.
    struct Case {
        const char* what;
        QVariant cell;
        bool cancelAtFirstProgress;
        SpreadsheetWriteResult::Status status;
        const char* message;
    } cases[] = {
        {"cancelled", QString("x"), true, SpreadsheetWriteResult::Status::Cancelled, ""},
        {"cell too long", QString(40000, QChar('a')), false, SpreadsheetWriteResult::Status::Failed, "32.767"},
    };
#ifdef Q_OS_LINUX
    // On Linux each entry of /proc/self/fd is one open descriptor of this process. Comparing the
    // count before and after shows whether every file the writer opened was closed.
    const auto openFiles = [] {
        return QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size();
    };
    const qsizetype openBefore = openFiles();
#endif
    for (const Case& c : cases) {
        SpreadsheetMemorySource source({{"Obs", Kind::Text, {}}});
        for (int i = 0; i < 50; ++i)
            source.addRow({i == 10 ? c.cell : QVariant(QString("linha"))});
        SpreadsheetWriteOptions options;
        options.progressEvery = 5;
        options.progress = [&](int) { return !c.cancelAtFirstProgress; };
        const SpreadsheetWriteResult r = SpreadsheetWriter::write(source, path, options);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.message))) << c.what << ": " << r.error.toStdString();
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("planilha anterior")) << c.what;
        // Only the target remains, with no temporary file left beside it.
        EXPECT_EQ(filesIn(dir.path()), QStringList{"Lista.xlsx"}) << c.what;
    }
#ifdef Q_OS_LINUX
    // The row buffer's temporary files are released too.
    EXPECT_EQ(openFiles(), openBefore);
#endif
}

TEST_F(SpreadsheetWriterTest, ReplacesAnEarlierFile)
{
    const QString path = file("Lista.xlsx");
    // Writing twice to one path must leave the second text readable and no extra file in the
    // folder.
    for (const char* text : {"primeira", "segunda"}) {
        SpreadsheetMemorySource source({{"Obs", Kind::Text, {}}});
        source.addRow({QString(text)});
        ASSERT_TRUE(SpreadsheetWriter::write(source, path).ok());
        EXPECT_EQ(SpreadsheetReader::read(path).table.text(1, 0), QString(text));
    }
    EXPECT_EQ(filesIn(dir.path()), QStringList{"Lista.xlsx"});
}

TEST_F(SpreadsheetWriterTest, TargetThatCannotBeWrittenGivesAMessage)
{
    // A folder carrying the target's name stands for a path that exists but is not a file.
    QDir(dir.path()).mkdir("pasta.xlsx");
    struct Case {
        QString path;
        const char* message;
    } cases[] = {
        {file("não existe/Lista.xlsx"), "não existe"},
        {file("pasta.xlsx"), "é uma pasta"},
        {QString(), "vazio"},
    };
    // A missing parent folder, a folder as the target and an empty path must each fail with a
    // Portuguese message naming the cause.
    for (const Case& c : cases) {
        SpreadsheetMemorySource source({{"Obs", Kind::Text, {}}});
        source.addRow({QString("x")});
        const SpreadsheetWriteResult r = SpreadsheetWriter::write(source, c.path);
        EXPECT_EQ(r.status, SpreadsheetWriteResult::Status::Failed) << c.path.toStdString();
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.message))) << r.error.toStdString();
    }
    // The failed write must neither remove nor replace the folder.
    EXPECT_TRUE(QFileInfo(file("pasta.xlsx")).isDir());
}

// ---- Path of an export ----------------------------------------------------------------------------------------

TEST(SpreadsheetExportPath, CutOnlyAtTheFileNamesOwnSuffix)
{
    // An xlsx or xlsm suffix on the file name itself, in any case, is replaced by a lower-case
    // .xlsx, and a doubled .xlsx.xlsx collapses to one. Any other suffix, even .xls or a prefix of
    // xlsx, stays and gets .xlsx appended. Dots in folder names are ignored with either slash
    // style.
    struct Case {
        const char* chosen;
        const char* expected;
    } cases[] = {
        {"/home/joao/Desktop/Cadastro de Animais", "/home/joao/Desktop/Cadastro de Animais.xlsx"},
        {"/home/joao/Desktop/Lista.xlsx", "/home/joao/Desktop/Lista.xlsx"},
        {"/home/joao/Desktop/Lista.XLSX", "/home/joao/Desktop/Lista.xlsx"},
        {"/home/joao/Desktop/Lista.xlsx.xlsx", "/home/joao/Desktop/Lista.xlsx"},
        {"/home/joao/Desktop/Lista.xlsm", "/home/joao/Desktop/Lista.xlsx"},
        {"/home/joao/Desktop/Cadastro de Animais.xls", "/home/joao/Desktop/Cadastro de Animais.xls.xlsx"},
        {"/home/joao/Desktop/Lista.XLS", "/home/joao/Desktop/Lista.XLS.xlsx"},
        {"/home/joao/Desktop/Lista.x", "/home/joao/Desktop/Lista.x.xlsx"},
        {"/home/joao/Desktop/Lista.xl", "/home/joao/Desktop/Lista.xl.xlsx"},
        {"/home/joao/Desktop/Lista.csv", "/home/joao/Desktop/Lista.csv.xlsx"},
        // A ".x" in a folder name is not the file's suffix.
        {"/home/joao/fazenda.xingu/Lista", "/home/joao/fazenda.xingu/Lista.xlsx"},
        {"/home/joao/backup.xlsx/Lista.xlsx", "/home/joao/backup.xlsx/Lista.xlsx"},
        {"C:\\Users\\joao\\dados.xyz\\Lista", "C:\\Users\\joao\\dados.xyz\\Lista.xlsx"},
        {"Lista", "Lista.xlsx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpreadsheetWriter::exportPath(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.expected)) << c.chosen;
}

TEST(SpreadsheetDates, SerialDayNumbers)
{
    // These are day numbers of the 1900 system. 1900-02-28 is 59 and 1900-03-01 is 61, because
    // that system counts 60 as a 29 February 1900 that never existed. 2021-03-15 is 44270.
    struct Case {
        QDate date;
        double serial1900;
    } cases[] = {
        {QDate(1900, 1, 1), 1},    {QDate(1900, 2, 28), 59}, {QDate(1900, 3, 1), 61},
        {QDate(2021, 3, 15), 44270}, {QDate(9999, 12, 31), 2958465},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpreadsheetWriter::excelSerial(c.date), c.serial1900) << c.date.toString().toStdString();
        EXPECT_EQ(SpreadsheetReader::dateFromSerial(c.serial1900), c.date) << c.serial1900;
        // The 1904 system counts from 01/01/1904, 1462 days later.
        if (c.date.year() >= 1904) {
            // For 2021-03-15 that is 44270 - 1462 = 42808. Dates before 1904 have no number in
            // that system, so they are skipped.
            EXPECT_EQ(SpreadsheetReader::dateFromSerial(c.serial1900 - 1462, true), c.date) << c.serial1900;
        }
    }
    // Dates the system cannot hold, whether before 1900 or invalid, give -1, and -1 read back
    // gives an invalid date.
    EXPECT_EQ(SpreadsheetWriter::excelSerial(QDate(1899, 12, 31)), -1);
    EXPECT_EQ(SpreadsheetWriter::excelSerial(QDate()), -1);
    EXPECT_FALSE(SpreadsheetReader::dateFromSerial(-1).isValid());
}
