/*
 * Exercises SpreadsheetReader::read and SpreadsheetTable on workbooks built on the fly and on two
 * stored fixture files, checking each cell's QVariant type and value, its display text, sheet
 * selection, error messages and the bounds in SpreadsheetLimits. Package holds the parts of a
 * small two-sheet workbook as named byte arrays and writes them into a ZIP file with libzip.
 * GeneratedPart streams a part of any length from a head, one repeated byte and a tail, so parts
 * of hundreds of megabytes fit in small files. The SpreadsheetReaderTest fixture gives each test
 * its own temporary folder, and corruptEntry and an inline patch edit written packages at the byte
 * level. Cell comparisons go through sameCell, which fails when the types differ even if the
 * values would compare equal.
 */
#include "CaminhosTeste.h"
#include "core/SpreadsheetReader.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <ctime>
#include <gtest/gtest.h>
#include <map>
#include <tuple>
#include <zip.h>

// Lets GoogleTest show a QString in failure messages as quoted UTF-8 text.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Same type and same value: a 15-digit number that comes back as a double is a different cell.
::testing::AssertionResult sameCell(const QVariant& expected, const QVariant& actual)
{
    // Two empty cells match whatever type each null QVariant carries, so an empty cell that comes
    // back as a typed null still counts as empty.
    if (expected.isNull() && actual.isNull())
        return ::testing::AssertionSuccess();
    // QVariant equality can convert between types, so qlonglong(2) and 2.0 could compare equal;
    // checking typeId first makes the type part of the match.
    if (expected.typeId() == actual.typeId() && expected == actual)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected " << (expected.isNull() ? "empty" : expected.typeName()) << "("
           << SpreadsheetTable::displayText(expected).toStdString() << "), got "
           << (actual.isNull() ? "empty" : actual.typeName()) << "("
           << SpreadsheetTable::displayText(actual).toStdString() << ")";
}

// Joins the TELVA_TEST_DATA_DIR macro with a literal, so the macro must expand to a string literal
// for this to compile.
QString fixture(const char* name) { return QStringLiteral(TELVA_TEST_DATA_DIR "/core/fixtures/") + name; }

// Namespace of the main spreadsheet markup; every generated worksheet, shared-string and style
// part declares it as its default namespace.
const char* const kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// A part made while the package is written: `head`, `count` copies of `fill`, then `tail`. A part of hundreds
// of megabytes costs no memory, and compressed at the highest level it takes a few hundred kilobytes.
struct GeneratedPart {
    // Bytes given before the run of fill bytes, usually the opening XML up to the point where a
    // huge text or blank run goes.
    QByteArray head;
    char fill = ' ';
    // Length of the fill run; qint64 so runs can go past the range of int.
    qint64 count = 0;
    QByteArray tail;
    // Read cursor into the virtual concatenation of head, fill run and tail.
    qint64 position = 0;

    // Total uncompressed length, e.g. a 40-byte head, 1000 fill bytes and a 20-byte tail give
    // 1060.
    qint64 size() const { return head.size() + count + tail.size(); }

    // libzip source callback: state is the GeneratedPart handed to zip_source_function, and the
    // return value is a byte count, a struct size or 0 depending on the command.
    static zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto* g = static_cast<GeneratedPart*>(state);
        switch (command) {
        // Each open restarts from the head, so the part can be read again from its first byte.
        case ZIP_SOURCE_OPEN:
            g->position = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            char* out = static_cast<char*>(data);
            // Clamps the request to what remains, so a read at the end returns 0 and ends the
            // data.
            const qint64 wanted = std::min<qint64>(qint64(length), g->size() - g->position);
            for (qint64 i = 0; i < wanted;) {
                const qint64 p = g->position + i;
                qint64 n = 0;
                // Each pass copies from whichever region p falls in, up to that region's end. With
                // head 10, count 100, tail 5, position 8 and length 20: 2 bytes come from head,
                // then 18 fill bytes.
                if (p < g->head.size()) {
                    n = std::min(wanted - i, g->head.size() - p);
                    std::memcpy(out + i, g->head.constData() + p, size_t(n));
                } else if (p < g->head.size() + g->count) {
                    n = std::min(wanted - i, g->head.size() + g->count - p);
                    std::memset(out + i, g->fill, size_t(n));
                } else {
                    n = std::min(wanted - i, g->size() - p);
                    // The tail offset subtracts both the head and fill lengths; e.g. p = 112 with
                    // head 10 and count 100 reads tail[2].
                    std::memcpy(out + i, g->tail.constData() + (p - g->head.size() - g->count), size_t(n));
                }
                i += n;
            }
            g->position += wanted;
            return zip_int64_t(wanted);
        }
        // Reporting the size tells libzip the uncompressed length before reading; only the size
        // field is marked valid.
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->size = zip_uint64_t(g->size());
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        // Advertises only these commands, so the source offers no seeking or writing.
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        // CLOSE, FREE and ERROR need no work here, so they and any other command return 0.
        default:
            return 0;
        }
    }
};

// The parts of a small workbook, written into a ZIP package as given.
struct Package {
    // Parts in the order written to the ZIP; tests find them by name to edit or remove them before
    // writing.
    std::vector<std::pair<std::string, QByteArray>> entries;
    std::map<std::string, GeneratedPart> generated;   // written in place of the entry of the same name

    Package& add(const std::string& name, const QByteArray& data)
    {
        entries.emplace_back(name, data);
        return *this;
    }

    // Builds six parts, plus sharedStrings.xml and styles.xml only when their content is
    // non-empty; the workbook relationships always list both, so tests without them show a listed
    // part may be absent. Sheet 1 "Animais" wraps the sheetData given; sheet 2 "Outra" always
    // holds the single text "outra aba".
    static Package workbook(const QByteArray& sheetData, const QByteArray& sharedStrings = {},
                            const QByteArray& styles = {}, const QByteArray& workbookPr = {})
    {
        Package p;
        p.add("[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
        p.add("_rels/.rels",
              "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
              "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
        p.add("xl/workbook.xml",
              QByteArray("<workbook xmlns=\"") + kMain +
                  "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" + workbookPr +
                  "<sheets><sheet name=\"Animais\" sheetId=\"1\" r:id=\"rId1\"/>"
                  "<sheet name=\"Outra\" sheetId=\"2\" r:id=\"rId4\"/></sheets></workbook>");
        // rId1 uses a target relative to xl/ and rId4 an absolute one starting at /xl, so both
        // forms must resolve to the right sheet.
        p.add("xl/_rels/workbook.xml.rels",
              "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
              "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
              "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
              "worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/>"
              "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
              "sharedStrings\" Target=\"sharedStrings.xml\"/>"
              "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
              "styles\" Target=\"styles.xml\"/></Relationships>");
        p.add("xl/worksheets/sheet1.xml",
              QByteArray("<worksheet xmlns=\"") + kMain + "\"><sheetData>" + sheetData + "</sheetData></worksheet>");
        p.add("xl/worksheets/sheet2.xml",
              QByteArray("<worksheet xmlns=\"") + kMain +
                  "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>outra aba</t></is></c></row>"
                  "</sheetData></worksheet>");
        if (!sharedStrings.isEmpty())
            p.add("xl/sharedStrings.xml", QByteArray("<sst xmlns=\"") + kMain + "\">" + sharedStrings + "</sst>");
        if (!styles.isEmpty())
            p.add("xl/styles.xml", QByteArray("<styleSheet xmlns=\"") + kMain + "\">" + styles + "</styleSheet>");
        return p;
    }

    // Returns false if the archive cannot be created or any part cannot be added; ZIP_TRUNCATE
    // replaces a file already at path.
    bool write(const QString& path) const
    {
        int err = 0;
        zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        if (!z)
            return false;
        for (const auto& [name, data] : entries) {
            const auto g = generated.find(name);
            // Buffer sources do not take ownership (last argument 0), so data must outlive
            // zip_close, which holds because entries belongs to this Package. A generated part is
            // handed over by a pointer into the map, whose nodes stay in place while it is read.
            zip_source_t* s = g == generated.end()
                ? zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0)
                : zip_source_function(z, &GeneratedPart::callback, const_cast<GeneratedPart*>(&g->second));
            // A null source is turned into a failed add, so both failures share the same cleanup.
            const zip_int64_t index = s ? zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8) : -1;
            // After a failed add the source is still owned here and freed, and the unfinished
            // archive is discarded without being written.
            if (index < 0) {
                zip_source_free(s);
                zip_discard(z);
                return false;
            }
            // Only generated parts get deflate level 9, which shrinks a run of one repeated byte
            // to a small fraction of its size; other parts keep the library default.
            if (g != generated.end())
                zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
        }
        // Sources are read and compressed during zip_close, so the GeneratedPart callbacks run
        // here and their errors show up in this result.
        return zip_close(z) == 0;
    }
};

// The package with a few bytes inside the compressed data of one entry flipped.
QByteArray corruptEntry(QByteArray zip, const char* entry)
{
    // The first occurrence of the name is taken as the one in its local header, which comes before
    // the central directory copy.
    const qsizetype name = zip.indexOf(entry);
    // Searches backwards from the name for the local header signature that starts this entry.
    const qsizetype header = zip.lastIndexOf(QByteArray("PK\x03\x04", 4), name);
    const auto u16 = [&](qsizetype at) { return int(uchar(zip[at])) | int(uchar(zip[at + 1])) << 8; };
    // Data begins after the 30-byte fixed header, the name (length at offset 26) and the extra
    // field (length at offset 28), both little-endian 16-bit values.
    const qsizetype data = header + 30 + u16(header + 26) + u16(header + 28);
    // Flipping bytes 4 to 7 of the compressed stream leaves the headers intact, so the damage only
    // shows when the data is inflated or checked.
    for (qsizetype i = data + 4; i < data + 8; ++i)
        zip[i] = char(zip[i] ^ 0x5A);
    return zip;
}

// Each test gets a fresh QTemporaryDir, removed with the fixture, so file names can repeat from
// one test to the next.
class SpreadsheetReaderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file(const QString& name) const { return dir.filePath(name); }
    // Writing again under the same name replaces the file, which the loops that rewrite
    // planilha.xlsx rely on; the path is returned even if writing failed, after a failure is
    // recorded.
    QString write(const Package& p, const QString& name = QStringLiteral("planilha.xlsx"))
    {
        const QString path = file(name);
        EXPECT_TRUE(p.write(path));
        return path;
    }
    // Writes raw bytes as given, for files that are not packages or packages altered after
    // writing.
    QString writeBytes(const QByteArray& bytes, const QString& name)
    {
        QFile f(file(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
};

// The xf at position n in cellXfs is style s=n: s=0 → 0, s=1 → 14, s=2 → 22, s=3 → 21, s=4 → 164,
// s=5 → 10, s=6 → 166, s=7 → 165, s=8 → 4.
const QByteArray kStyles =
    "<numFmts count=\"3\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy;@\"/>"
    "<numFmt numFmtId=\"165\" formatCode=\"&quot;Dia &quot;0\"/>"
    "<numFmt numFmtId=\"166\" formatCode=\"[$-416]d\\-mmm\\-yy\"/></numFmts>"
    // cellStyleXfs are not cell styles: counting them would shift every index below.
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
    "<cellXfs count=\"9\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"22\"/><xf numFmtId=\"21\"/>"
    "<xf numFmtId=\"164\"/><xf numFmtId=\"10\"/><xf numFmtId=\"166\"/><xf numFmtId=\"165\"/>"
    "<xf numFmtId=\"4\"/></cellXfs>";

// Shared string indexes: 0 and 1 are header texts, 2 is rich text whose runs join to "Linha um"
// plus a carriage return from the _x000D_ escape, its phonetic run left out, and 3 is an empty
// string that reads as an empty cell.
const QByteArray kStrings =
    "<si><t>Nº Sisbov</t></si><si><t>Nascimento</t></si>"
    "<si><r><t>Linha</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\"> um_x000D_</t></r>"
    "<rPh sb=\"0\" eb=\"1\"><t>fonética</t></rPh></si>"
    "<si><t/></si>";

} // namespace

// ---- XLSX -----------------------------------------------------------------------------------------------------

TEST_F(SpreadsheetReaderTest, XlsxCellsOfEveryKind)
{
    // Row 5 has no r attribute and follows row 4, so its cells land at index 4 in columns A to C;
    // rows 6 and 7 are absent; row 12 holds only a styled cell with an empty value.
    const QByteArray sheet =
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
        "<c r=\"C1\" t=\"inlineStr\"><is><t>Peso</t></is></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>105000123456789</v></c><c r=\"B2\" s=\"1\"><v>44270</v></c>"
        "<c r=\"C2\" s=\"8\"><v>350.5</v></c></row>"
        "<row r=\"3\"><c r=\"A3\"><v>1.05000123456789E+14</v></c><c r=\"B3\" s=\"2\"><v>44270.604224537</v></c>"
        "<c r=\"C3\" t=\"b\"><v>1</v></c></row>"
        "<row r=\"4\"><c r=\"A4\" t=\"str\"><f>A1&amp;\"x\"</f><v>Nº Sisbovx</v></c><c r=\"B4\"><f>1+1</f><v>2</v></c>"
        "<c r=\"C4\" t=\"e\"><v>#N/A</v></c></row>"
        "<row><c><v>7</v></c><c t=\"inlineStr\"><is><r><t>Jo</t></r><r><t>ão</t></r></is></c><c t=\"s\"><v>3</v></c></row>"
        "<row r=\"8\"><c r=\"D8\" s=\"3\"><v>0.75</v></c></row>"
        "<row r=\"9\"><c r=\"B9\" t=\"s\"><v>2</v></c><c r=\"C9\" s=\"4\"><v>44270</v></c>"
        "<c r=\"D9\"><x:nota xmlns:x=\"urn:nota\"><x:c>1</x:c></x:nota><v>3</v></c></row>"
        "<row r=\"10\"><c r=\"A10\" s=\"5\"><v>0.125</v></c><c r=\"B10\" s=\"6\"><v>44270</v></c>"
        "<c r=\"C10\" s=\"7\"><v>5</v></c></row>"
        "<row r=\"11\"><c r=\"A11\" s=\"1\"/><c r=\"B11\" t=\"inlineStr\"><is><t>A_x0042_</t></is></c>"
        "<c r=\"C11\"><v>-0.5</v></c><c r=\"D11\" t=\"inlineStr\"><is><t>Sa</t><rPh sb=\"0\" eb=\"1\"><t>fo</t></rPh>"
        "<r><t>po</t></r></is></c></row>"
        "<row r=\"12\" spans=\"1:3\"><c r=\"A12\" s=\"1\"><v></v></c></row>";
    // Serial 44270 counts days from 1899-12-30 and lands on 2021-03-15; styles s=1, s=4 and s=6
    // make it a date and s=2 a date-time, while unstyled whole numbers such as A2 stay qlonglong.
    const QString path = write(Package::workbook(sheet, kStrings, kStyles));

    // B3 holds 44270.604224537: 0.604224537 × 86400 = 52204.9999968 s, about 3 microseconds short
    // of 14:30:05, so the expected value holds only if the fraction is rounded rather than cut.
    const SpreadsheetReadResult r = SpreadsheetReader::read(path);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // sheetNames lists every sheet in workbook order, while sheetName is the one read: the first
    // when none is asked for.
    EXPECT_EQ(r.sheetNames, (QStringList{"Animais", "Outra"}));
    EXPECT_EQ(r.sheetName, "Animais");

    struct Case {
        int row, column;
        QVariant value;
        const char* text;
    } cases[] = {
        {0, 0, QString("Nº Sisbov"), "Nº Sisbov"},
        {0, 1, QString("Nascimento"), "Nascimento"},
        {0, 2, QString("Peso"), "Peso"},
        {1, 0, qlonglong(105000123456789), "105000123456789"},
        {1, 1, QDate(2021, 3, 15), "15/03/2021"},
        {1, 2, 350.5, "350,5"},
        {2, 0, qlonglong(105000123456789), "105000123456789"},     // written with an exponent
        {2, 1, QDateTime(QDate(2021, 3, 15), QTime(14, 30, 5)), "15/03/2021 14:30:05"},
        {2, 2, true, "Verdadeiro"},
        {3, 0, QString("Nº Sisbovx"), "Nº Sisbovx"},               // a formula's cached text
        {3, 1, qlonglong(2), "2"},                                 // a formula's cached number
        {3, 2, QString("#N/A"), "#N/A"},
        {4, 0, qlonglong(7), "7"},                                 // row and cells without references
        {4, 1, QString("João"), "João"},
        {4, 2, QVariant(), ""},                                    // an empty shared string
        {5, 0, QVariant(), ""},                                    // missing rows 6 and 7
        {7, 3, QTime(18, 0), "18:00:00"},
        {8, 1, QString("Linha um\r"), "Linha um\r"},                // rich runs, phonetic text left out
        {8, 2, QDate(2021, 3, 15), "15/03/2021"},                  // custom "dd/mm/yyyy;@"
        {8, 3, qlonglong(3), "3"},                                 // an unknown element named "c" inside the cell
        {9, 0, 0.125, "0,125"},                                    // percent is not a date
        {9, 1, QDate(2021, 3, 15), "15/03/2021"},                  // custom "[$-416]d-mmm-yy"
        {9, 2, qlonglong(5), "5"},                                 // "Dia "0: letters in quotes say nothing
        {10, 0, QVariant(), ""},                                   // a styled cell without a value
        {10, 1, QString("AB"), "AB"},
        {10, 2, -0.5, "-0,5"},
        {10, 3, QString("Sapo"), "Sapo"},                          // the runs after the phonetic text count
        {11, 0, QVariant(), ""},
    };
    for (const Case& c : cases) {
        // Each cell is checked twice: sameCell for type and value, then the display text, which
        // uses a comma as decimal separator and dd/MM/yyyy for dates.
        EXPECT_TRUE(sameCell(c.value, r.table.value(c.row, c.column))) << "row " << c.row << " column " << c.column;
        EXPECT_EQ(r.table.text(c.row, c.column), QString::fromUtf8(c.text)) << "row " << c.row << " column " << c.column;
    }
    // Styled empty cells do not widen the table.
    EXPECT_EQ(r.table.rowCount(), 11);
    // Row 12's only cell is styled but empty, so the table ends at row 11; column D comes from D8,
    // D9 and D11.
    EXPECT_EQ(r.table.columnCount(), 4);
}

TEST_F(SpreadsheetReaderTest, XlsxDate1904System)
{
    // With date1904 the epoch moves: 42808 is 1462 days less than 44270 and still gives
    // 2021-03-15, and 0.5 is noon of the first day, 1904-01-01.
    const QByteArray sheet = "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>42808</v></c><c r=\"B1\" s=\"2\"><v>0.5</v></c></row>";
    // Both spellings of the boolean attribute must turn the 1904 system on.
    for (const char* flag : {"1", "true"}) {
        const QString path = write(Package::workbook(sheet, {}, kStyles,
                                                     QByteArray("<workbookPr date1904=\"") + flag + "\"/>"));
        const SpreadsheetReadResult r = SpreadsheetReader::read(path);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_TRUE(sameCell(QDate(2021, 3, 15), r.table.value(0, 0))) << flag;
        EXPECT_TRUE(sameCell(QDateTime(QDate(1904, 1, 1), QTime(12, 0)), r.table.value(0, 1))) << flag;
    }
}

// Date-times are local times: in a zone with summer time each is the instant QDateTime(date, time) gives and shows
// the time written, on ordinary days and on the days the clocks moved.
TEST_F(SpreadsheetReaderTest, XlsxDateTimesAreLocalTimesAlsoWhereTheClocksMove)
{
    // Sets TZ for this test and restores the earlier value, or its absence, on exit; tzset makes
    // the C library read it again.
    struct Zone {
        QByteArray before = qgetenv("TZ");
        bool had = qEnvironmentVariableIsSet("TZ");
        explicit Zone(const char* tz) { qputenv("TZ", tz); tzset(); }
        ~Zone()
        {
            if (had)
                qputenv("TZ", before);
            else
                qunsetenv("TZ");
            tzset();
        }
    } zone("America/Sao_Paulo");
    struct Case {
        QDate day;
        QTime time;
    } cases[] = {
        {QDate(2021, 3, 15), QTime(14, 30, 5)},   // no summer time that year
        {QDate(2018, 1, 10), QTime(9, 0)},         // summer time
        {QDate(2018, 11, 4), QTime(12, 0)},        // the clocks went forward at the start of this day
        {QDate(2019, 2, 16), QTime(23, 30)},       // ... and back at its end: 23:30 came twice
        {QDate(2018, 5, 20), QTime(23, 59, 59)},
    };
    QByteArray sheet;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        // The serial is days since 1899-12-30 plus the fraction of the day, e.g. 2021-03-15
        // 14:30:05 gives 44270 + 52205/86400; 17 significant digits let the written text read back
        // as the same double.
        const double serial =
            double(QDate(1899, 12, 30).daysTo(cases[i].day)) + cases[i].time.msecsSinceStartOfDay() / 86400000.0;
        const QByteArray ref = "A" + QByteArray::number(i + 1);
        sheet += "<row r=\"" + QByteArray::number(i + 1) + "\"><c r=\"" + ref + "\" s=\"2\"><v>" +
                 QByteArray::number(serial, 'g', 17) + "</v></c></row>";
    }
    const SpreadsheetReadResult r = SpreadsheetReader::read(write(Package::workbook(sheet, {}, kStyles)));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        // QDateTime(date, time) is a local time, so each expectation carries the zone's own offset
        // for that date.
        const QDateTime expected(cases[i].day, cases[i].time);
        EXPECT_TRUE(sameCell(expected, r.table.value(i, 0))) << "row " << i;
        EXPECT_EQ(r.table.text(i, 0), expected.toString("dd/MM/yyyy hh:mm:ss")) << "row " << i;
        // QDateTime equality compares instants, so the offset is compared separately to prove the
        // value was built as local time.
        EXPECT_EQ(r.table.value(i, 0).toDateTime().offsetFromUtc(), expected.offsetFromUtc()) << "row " << i;
    }
}

TEST_F(SpreadsheetReaderTest, XlsxSheetByNameOrIndex)
{
    const QString path = write(Package::workbook("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"));
    // Indexes are zero-based while the message counts from one: index 2 is reported as "número 3";
    // a name that matches no sheet is quoted in the message.
    struct Case {
        std::function<SpreadsheetReadResult()> read;
        bool ok;
        const char* textOrMessage;
    } cases[] = {
        {[&] { return SpreadsheetReader::read(path, 1); }, true, "outra aba"},
        {[&] { return SpreadsheetReader::read(path, QString("Outra")); }, true, "outra aba"},
        {[&] { return SpreadsheetReader::read(path, QString("Animais")); }, true, "1"},
        {[&] { return SpreadsheetReader::read(path, QString("Vendas")); }, false, "não tem a aba \"Vendas\""},
        {[&] { return SpreadsheetReader::read(path, 2); }, false, "não tem a aba de número 3"},
    };
    for (const Case& c : cases) {
        const SpreadsheetReadResult r = c.read();
        EXPECT_EQ(r.ok, c.ok) << c.textOrMessage;
        if (c.ok) {
            EXPECT_EQ(r.table.text(0, 0), QString::fromUtf8(c.textOrMessage));
        }
        else {
            EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.textOrMessage))) << r.error.toStdString();
        }
    }
}

// ---- Files that are not sound ----------------------------------------------------------------------------------

TEST_F(SpreadsheetReaderTest, BadFilesGiveAMessage)
{
    // A valid package whose bytes are cut short or corrupted in the cases below.
    const QString good = write(Package::workbook("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"), "boa.xlsx");
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray goodBytes = goodFile.readAll();

    // Replaces sheet1.xml wholesale, without the wrapper workbook() adds, so the cases can give
    // malformed XML, a reference such as 1A or XFE1 (one past XFD, the last of 16384 columns), a
    // shared-string index with no sharedStrings part, or a DOCTYPE with entity declarations.
    auto withSheet = [&](const QByteArray& sheetXml) {
        Package p = Package::workbook("");
        for (auto& [name, data] : p.entries)
            if (name == "xl/worksheets/sheet1.xml")
                data = sheetXml;
        return p;
    };
    // Drops one part by name; removing xl/workbook.xml leaves a valid ZIP that is not a workbook.
    auto without = [&](const std::string& entry) {
        Package p = Package::workbook("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
        std::erase_if(p.entries, [&](const auto& e) { return e.first == entry; });
        return p;
    };
    // An extra entry whose name climbs out of the package root with ../ segments.
    Package escaping = Package::workbook("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    escaping.add("../../fora.xml", "<x/>");
    // Rewrites only rId1's target, the one containing worksheets/sheet1.xml, to a path above the
    // package root; rId4 points at sheet2.xml and stays as it is.
    Package escapingTarget = Package::workbook("");
    for (auto& [name, data] : escapingTarget.entries)
        if (name == "xl/_rels/workbook.xml.rels")
            data.replace("worksheets/sheet1.xml", "../../../etc/passwd");

    // Each case names the substring the error must contain: missing paths and folders give "não
    // foi encontrado", content that is no workbook at all "não é uma planilha", a damaged or
    // inconsistent workbook "danificada", and paths leaving the package "fora do pacote".
    struct Case {
        const char* what;
        QString path;
        const char* message;
    } cases[] = {
        {"missing file", file("nada.xlsx"), "não foi encontrado"},
        {"a folder", dir.path(), "não foi encontrado"},
        {"text file", writeBytes("Nº Sisbov;Peso\n105000123456789;350\n", "lista.xls"), "não é uma planilha"},
        {"empty file", writeBytes("", "vazia.xlsx"), "não é uma planilha"},
        {"cut short", writeBytes(goodBytes.left(goodBytes.size() / 2), "cortada.xlsx"), "danificada"},
        {"damaged compressed data", writeBytes(corruptEntry(goodBytes, "xl/worksheets/sheet1.xml"), "crc.xlsx"),
         "danificada"},
        {"a zip that is not a workbook", write(without("xl/workbook.xml"), "zip.xlsx"), "danificada"},
        {"broken sheet XML", write(withSheet("<worksheet><sheetData><row><c><v>1</v></row>"), "xml.xlsx"),
         "danificada"},
        {"bad cell reference",
         write(withSheet(QByteArray("<worksheet xmlns=\"") + kMain +
                         "\"><sheetData><row r=\"1\"><c r=\"1A\"><v>1</v></c></row></sheetData></worksheet>"),
               "ref.xlsx"),
         "danificada"},
        {"cell beyond Excel's last column",
         write(withSheet(QByteArray("<worksheet xmlns=\"") + kMain +
                         "\"><sheetData><row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row></sheetData></worksheet>"),
               "col.xlsx"),
         "danificada"},
        {"shared string that does not exist",
         write(withSheet(QByteArray("<worksheet xmlns=\"") + kMain +
                         "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c></row></sheetData></worksheet>"),
               "sst.xlsx"),
         "danificada"},
        {"entry outside the package", write(escaping, "fora.xlsx"), "fora do pacote"},
        {"relationship outside the package", write(escapingTarget, "alvo.xlsx"), "fora do pacote"},
        {"document type with entities",
         write(withSheet(QByteArray("<!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
                                    "<worksheet xmlns=\"") + kMain +
                         "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&b;</t></is></c></row>"
                         "</sheetData></worksheet>"),
               "dtd.xlsx"),
         "danificada"},
        {"xls header with garbage",
         writeBytes(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\x07'), "lixo.xls"),
         "danificada"},
    };
    for (const Case& c : cases) {
        const SpreadsheetReadResult r = SpreadsheetReader::read(c.path);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.message))) << c.what << ": " << r.error.toStdString();
        // A failed read leaves an empty table, whatever was read before the error was found.
        EXPECT_EQ(r.table.rowCount(), 0) << c.what;
    }
}

// ---- Workbooks that would take the program's memory -------------------------------------------------------------

TEST(SpreadsheetTable, CellsGivenInAnyOrderReadTheSame)
{
    // A sheet may list rows and cells in any order; a cell given twice keeps its last value; empty values and
    // places outside the sheet store nothing.
    struct Cell {
        int row, column;
        QVariant value;
    } cells[] = {
        {5, 3, QString("f")},  {0, 0, 1},          {5, 1, QString("e")},        {2, 16383, QString("fim")},
        {0, 2, 3},             {0, 1, 2},          {2, 0, QString("c")},        {0, 1, 20},
        {1048575, 0, QString("última")},           {3, 3, QString("")},         {4, 4, QVariant()},
        {-1, 0, 7},            {0, -1, 7},
    };
    SpreadsheetTable t;
    for (const Cell& c : cells)
        t.setValue(c.row, c.column, c.value);
    // Extents come from the farthest cell, not from the number stored: row 1048575 and column
    // 16383 give 1048576 rows and 16384 columns.
    EXPECT_EQ(t.rowCount(), 1048576);
    EXPECT_EQ(t.columnCount(), 16384);
    // Eight stored: thirteen writes less the repeat at (0,1), which keeps 20, the empty string,
    // the null value and the two negative places.
    EXPECT_EQ(t.cellCount(), 8);
    struct Expected {
        int row, column;
        QVariant value;
    } expected[] = {
        {0, 0, 1},  {0, 1, 20}, {0, 2, 3}, {0, 3, QVariant()}, {2, 0, QString("c")}, {2, 16383, QString("fim")},
        {2, 16382, QVariant()}, {5, 1, QString("e")}, {5, 2, QVariant()}, {5, 3, QString("f")},
        {1048575, 0, QString("última")}, {3, 3, QVariant()}, {4, 4, QVariant()}, {1, 0, QVariant()},
        {-1, 0, QVariant()}, {0, -1, QVariant()}, {1048576, 0, QVariant()}, {0, 16384, QVariant()},
    };
    for (const Expected& e : expected)
        EXPECT_TRUE(sameCell(e.value, t.value(e.row, e.column))) << e.row << "," << e.column;
    // clear drops every cell and resets both extents to zero.
    t.clear();
    EXPECT_EQ(t.rowCount(), 0);
    EXPECT_EQ(t.columnCount(), 0);
    EXPECT_EQ(t.cellCount(), 0);
    EXPECT_TRUE(t.isEmpty(0, 0));
}

TEST(SpreadsheetTable, TextsAndDateTimesKeptInPlaceReadBackWhole)
{
    SpreadsheetTable t;
    // Enough text, short and long, to fill several of the table's blocks of text.
    std::vector<QString> texts;
    // Odd i gives 30000 copies of a letter and even i gives seven, then the number and an accented
    // ending, so every text is distinct and not plain ASCII.
    for (int i = 0; i < 60; ++i)
        texts.push_back(QString(i % 2 ? 30000 : 7, QChar(u'a' + i % 26)) + QString::number(i) + QStringLiteral("ção"));
    for (int i = 0; i < 60; ++i)
        t.setValue(i, 0, texts[size_t(i)]);
    // One text shown by many cells, as a workbook's shared strings are.
    const SpreadsheetTable::TextRef shared = t.addText(QStringView(u"NELORE"));
    for (int i = 0; i < 60; ++i)
        t.setText(i, 1, shared);
    for (int i = 0; i < 60; ++i) {
        EXPECT_TRUE(sameCell(texts[size_t(i)], t.value(i, 0))) << i;
        EXPECT_TRUE(sameCell(QString("NELORE"), t.value(i, 1))) << i;
    }
    EXPECT_EQ(t.cellCount(), 120);

    // One past kMaxText: addText refuses it with std::length_error, yet the cases below expect
    // setValue to keep this text and a longer one.
    const QString longer(SpreadsheetTable::kMaxText + 1, u'x');
    EXPECT_THROW(t.addText(QStringView(longer)), std::length_error);
    // 10:00 UTC on 2024-03-01; each offset below shifts the time shown, e.g. -3 h gives 07:00 and
    // -(3 h 06 min 28 s) gives 06:53:32.
    const qint64 instant = QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch();
    // Cells given again, with another kind of value each time; date-times at whole minutes from UTC are kept in
    // place, the local mean times of old (seconds from UTC) as they are.
    t.setValue(70, 0, longer);
    // Rows 71 to 73 overwrite a text with a number, a number with a text and a short text with a
    // long one; only the last value may remain.
    t.setValue(71, 0, longer);
    t.setValue(71, 0, qlonglong(5));
    t.setValue(72, 0, 1.5);
    t.setValue(72, 0, QString("fim"));
    t.setValue(73, 0, QString("fim"));
    t.setValue(73, 0, longer + "y");
    t.setDateTime(74, 0, instant, -3 * 3600);
    t.setDateTime(75, 0, instant, 5 * 3600 + 45 * 60);
    t.setDateTime(76, 0, instant, -(3 * 3600 + 6 * 60 + 28));
    // An empty text stores nothing, so row 77 reads as empty.
    t.setText(77, 0, t.addText(QLatin1String("")));
    struct Case {
        int row;
        QVariant value;
        const char* text;
    } cases[] = {
        {70, longer, nullptr},
        {71, qlonglong(5), "5"},
        {72, QString("fim"), "fim"},
        {73, longer + "y", nullptr},
        {74, QDateTime(QDate(2024, 3, 1), QTime(7, 0), Qt::OffsetFromUTC, -3 * 3600), "01/03/2024 07:00:00"},
        {75, QDateTime(QDate(2024, 3, 1), QTime(15, 45), Qt::OffsetFromUTC, 5 * 3600 + 45 * 60), "01/03/2024 15:45:00"},
        {76, QDateTime(QDate(2024, 3, 1), QTime(6, 53, 32), Qt::OffsetFromUTC, -(3 * 3600 + 6 * 60 + 28)),
         "01/03/2024 06:53:32"},
        {77, QVariant(), ""},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(sameCell(c.value, t.value(c.row, 0))) << c.row;
        // Rows whose text is given as null are checked against the value's own string, so no 32 K
        // literal is needed.
        EXPECT_EQ(t.text(c.row, 0), c.text ? QString::fromUtf8(c.text) : c.value.toString()) << c.row;
        if (c.value.typeId() == QMetaType::QDateTime) {
            EXPECT_EQ(t.value(c.row, 0).toDateTime().offsetFromUtc(), c.value.toDateTime().offsetFromUtc()) << c.row;
        }
    }
    // 120 from the loops plus rows 70 to 76; row 77's empty text adds none.
    EXPECT_EQ(t.cellCount(), 127);
}

TEST_F(SpreadsheetReaderTest, FarColumnsCostOnlyTheirCells)
{
    // Twenty thousand rows with a value in A and one in XFD, a few kilobytes compressed. Kept as a rectangle
    // these would be 327 million cells.
    const int rows = 20000;
    // Each row puts a number in A and a text in XFD, the last column.
    QByteArray sheet;
    for (int r = 1; r <= rows; ++r)
        sheet += QByteArray("<row r=\"") + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>" +
                 QByteArray::number(r) + "</v></c><c r=\"XFD" + QByteArray::number(r) +
                 "\" t=\"inlineStr\"><is><t>fim</t></is></c></row>";
    const QString path = write(Package::workbook(sheet));
    // The size bound shows the package stays small; the checks below show the table stores only
    // the cells given.
    EXPECT_LT(QFileInfo(path).size(), 256 * 1024);

    const SpreadsheetReadResult r = SpreadsheetReader::read(path);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.table.rowCount(), rows);
    EXPECT_EQ(r.table.columnCount(), 16384);
    // Only the 40000 written cells are stored, though the extents span all 16384 columns.
    EXPECT_EQ(r.table.cellCount(), 2 * rows);
    struct Case {
        int row, column;
        QVariant value;
    } cases[] = {
        {0, 0, qlonglong(1)},     {0, 16383, QString("fim")},     {rows - 1, 0, qlonglong(rows)},
        {rows - 1, 16383, QString("fim")}, {rows - 1, 1, QVariant()}, {rows - 1, 16382, QVariant()},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(sameCell(c.value, r.table.value(c.row, c.column))) << c.row << "," << c.column;
}

TEST_F(SpreadsheetReaderTest, CellTextUpToExcelsOwnLimit)
{
    // 32767 characters is the largest text accepted in one cell; one more refuses the whole
    // workbook.
    const QByteArray atLimit(32767, 'a'), over(32768, 'a');
    QByteArray escaped;   // 35,000 bytes in the file, 5,000 characters once read
    // Each _x0041_ is seven bytes in the file and decodes to one A.
    for (int i = 0; i < 5000; ++i)
        escaped += "_x0041_";
    auto inlineCell = [](const QByteArray& text) {
        return "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + text + "</t></is></c></row>";
    };
    // Shared string 0 in A1, so the same limit is checked on text that lives in sharedStrings.xml.
    const QByteArray sharedCell = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
    struct Case {
        const char* what;
        QByteArray sheet, strings;
        int length;   // of the text read; -1: the workbook is refused
    } cases[] = {
        {"inline text at the limit", inlineCell(atLimit), {}, 32767},
        {"inline text one over", inlineCell(over), {}, -1},
        {"escaped text counted as read", inlineCell(escaped), {}, 5000},
        {"inline text in runs, one over", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><r><t>" + atLimit +
                                              "</t></r><r><t>b</t></r></is></c></row>", {}, -1},
        {"formula text one over", "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>" + over + "</v></c></row>", {}, -1},
        {"shared string at the limit", sharedCell, "<si><t>" + atLimit + "</t></si>", 32767},
        {"shared string in runs, one over", sharedCell, "<si><r><t>" + atLimit + "</t></r><r><t>b</t></r></si>", -1},
    };
    for (const Case& c : cases) {
        // Each case writes planilha.xlsx again over the previous case's file.
        const SpreadsheetReadResult r = SpreadsheetReader::read(write(Package::workbook(c.sheet, c.strings)));
        if (c.length >= 0) {
            ASSERT_TRUE(r.ok) << c.what << ": " << r.error.toStdString();
            EXPECT_EQ(r.table.text(0, 0).size(), c.length) << c.what;
        } else {
            EXPECT_FALSE(r.ok) << c.what;
            EXPECT_TRUE(r.error.contains(QString("mais de 32.767 caracteres"))) << c.what << ": "
                                                                                          << r.error.toStdString();
            // A refused workbook keeps no cells, not even those read before the over-long text.
            EXPECT_EQ(r.table.cellCount(), 0) << c.what;
        }
    }
}

TEST_F(SpreadsheetReaderTest, AHugeCellInASmallFileIsRefusedWithoutReadingIt)
{
    // 64 million characters in one cell, in a file of some tens of kilobytes.
    Package p = Package::workbook("");
    // Head, fill byte, count and tail of a GeneratedPart: 67,108,864 A characters inside one
    // inline-string cell.
    p.generated["xl/worksheets/sheet1.xml"] = {QByteArray("<worksheet xmlns=\"") + kMain +
                                                   "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>",
                                               'A', qint64(64) * 1024 * 1024,
                                               "</t></is></c></row></sheetData></worksheet>"};
    const QString path = write(p);
    // The run of one letter deflates to a file under 512 KB, so size on disk is not what stops the
    // read.
    EXPECT_LT(QFileInfo(path).size(), 512 * 1024);
    const SpreadsheetReadResult r = SpreadsheetReader::read(path);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QString("é grande demais para ser lida (uma célula tem mais de 32.767 "
                                                   "caracteres)")))
        << r.error.toStdString();
}

TEST_F(SpreadsheetReaderTest, APartBeyondTheLimitIsRefusedBeforeItIsRead)
{
    // 513 MB of blanks inside the sheet's XML: under a megabyte on disk.
    Package p = Package::workbook("");
    // 513 × 1024 × 1024 blanks put the sheet part one megabyte past the default part bound, which
    // the message reports as 512 MB.
    p.generated["xl/worksheets/sheet1.xml"] = {QByteArray("<worksheet xmlns=\"") + kMain + "\"><sheetData>", ' ',
                                               qint64(513) * 1024 * 1024, "</sheetData></worksheet>"};
    const QString path = write(p);
    EXPECT_LT(QFileInfo(path).size(), 1024 * 1024);
    const SpreadsheetReadResult r = SpreadsheetReader::read(path);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QString("a parte xl/worksheets/sheet1.xml passa de 512 MB descompactada")))
        << r.error.toStdString();
}

TEST_F(SpreadsheetReaderTest, APartThatUnderstatesItsSizeIsStoppedAtTheBound)
{
    // The package's directory says the sheet has 100 bytes; it inflates to 2 MB. The size read is counted, not
    // taken from the directory.
    Package p = Package::workbook("");
    // About 2 MB of blanks, twice the 1 MB bound set below.
    p.generated["xl/worksheets/sheet1.xml"] = {QByteArray("<worksheet xmlns=\"") + kMain + "\"><sheetData>", ' ',
                                               2 * 1024 * 1024, "</sheetData></worksheet>"};
    QFile file(write(p));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray zip = file.readAll();
    const QByteArray name = "xl/worksheets/sheet1.xml";
    // Reads a little-endian 16-bit field, as corruptEntry does.
    const auto u16 = [&](qsizetype at) { return int(uchar(zip[at])) | int(uchar(zip[at + 1])) << 8; };
    const auto setU32 = [&](qsizetype at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            zip[at + i] = char(v >> (8 * i));
    };
    // Counts patched headers; the assertion below needs both the local and the central copy found,
    // so the two declared sizes agree.
    int patched = 0;
    // Local header: name length at 26, uncompressed size at 22; central directory: 28 and 24.
    for (const auto& [signature, nameLength, sizeAt, nameAt] :
         {std::tuple{QByteArray("PK\x03\x04", 4), 26, 22, 30}, std::tuple{QByteArray("PK\x01\x02", 4), 28, 24, 46}}) {
        // Scans every signature match and patches only the one whose stored name is the sheet's,
        // leaving other entries' sizes as written.
        for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 4))
            if (zip.mid(at + nameAt, u16(at + nameLength)) == name) {
                setU32(at + sizeAt, 100);
                ++patched;
            }
    }
    ASSERT_EQ(patched, 2);
    // The bytes go back over the start at the same length, so only the two size fields change.
    file.seek(0);
    file.write(zip);
    file.close();

    // partBytes drops to 1 MB; the declared size, 100 bytes, is under it, so the refusal must come
    // from counting the inflated bytes.
    SpreadsheetLimits limits;
    limits.partBytes = 1024 * 1024;
    const SpreadsheetReadResult r = SpreadsheetReader::read(file.fileName(), 0, limits);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QString("a parte xl/worksheets/sheet1.xml passa de 1 MB descompactada")))
        << r.error.toStdString();
}

TEST_F(SpreadsheetReaderTest, ManyStylesSharingOneLongFormatAreClassifiedOnce)
{
    // 65,536 cell styles on one date format whose code goes on for 256 KB, in a file of 5 KB: classified per
    // style, reading it took fifty seconds.
    QByteArray styles = "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy " +
                        QByteArray(256 * 1024, '0') + "\"/></numFmts><cellXfs count=\"65536\">";
    // All 65536 styles point at format 164, so A1's style 65535, the last index, is valid.
    for (int i = 0; i < 65536; ++i)
        styles += "<xf numFmtId=\"164\"/>";
    styles += "</cellXfs>";
    // A1 uses the last style; its format has date tokens then 256 KB of zeros, and the cell must
    // still read as a date.
    const QString path =
        write(Package::workbook("<row r=\"1\"><c r=\"A1\" s=\"65535\"><v>44270</v></c></row>", {}, styles));
    const SpreadsheetReadResult r = SpreadsheetReader::read(path);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(sameCell(QDate(2021, 3, 15), r.table.value(0, 0)));
}

TEST_F(SpreadsheetReaderTest, EachBoundRefusesTheWorkbookWithAMessage)
{
    // Four cells, two shared strings, texts of 6 + 5 + 6 characters, seven parts.
    const QByteArray sheet = "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\" t=\"s\"><v>0</v></c></row>"
                             "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>abcdef</t></is></c>"
                             "<c r=\"B2\" t=\"s\"><v>1</v></c></row>";
    // No styles are given, so the seven parts are the six workbook() always writes plus
    // sharedStrings.xml.
    const Package package = Package::workbook(sheet, "<si><t>Nelore</t></si><si><t>Angus</t></si>");
    const QString path = write(package);
    const qint64 fileSize = QFileInfo(path).size();
    // Part sizes before compression are the entries' byte lengths, so the largest gives the
    // tightest partBytes the workbook still passes.
    qint64 largestPart = 0;
    for (const auto& [name, data] : package.entries)
        largestPart = std::max<qint64>(largestPart, data.size());
    ASSERT_EQ(package.entries.size(), 7u);

    struct Case {
        const char* what;
        std::function<void(SpreadsheetLimits&)> set;
        const char* message;   // null: read
    } cases[] = {
        {"cells at the bound", [](SpreadsheetLimits& l) { l.cells = 4; }, nullptr},
        {"cells over", [](SpreadsheetLimits& l) { l.cells = 3; }, "mais de 3 células"},
        {"shared strings at the bound", [](SpreadsheetLimits& l) { l.sharedStrings = 2; }, nullptr},
        {"shared strings over", [](SpreadsheetLimits& l) { l.sharedStrings = 1; }, "mais de 1 textos compartilhados"},
        {"text at the bound", [](SpreadsheetLimits& l) { l.textCharacters = 17; }, nullptr},
        {"text over", [](SpreadsheetLimits& l) { l.textCharacters = 16; }, "mais de 16 caracteres de texto"},
        {"parts at the bound", [](SpreadsheetLimits& l) { l.entries = 7; }, nullptr},
        {"parts over", [](SpreadsheetLimits& l) { l.entries = 6; }, "o pacote tem mais de 6 partes"},
        {"file at the bound", [&](SpreadsheetLimits& l) { l.fileBytes = fileSize; }, nullptr},
        {"file over", [&](SpreadsheetLimits& l) { l.fileBytes = fileSize - 1; }, "o arquivo passa de"},
        {"parts' size at the bound", [&](SpreadsheetLimits& l) { l.partBytes = largestPart; }, nullptr},
        {"a part over", [&](SpreadsheetLimits& l) { l.partBytes = largestPart - 1; }, "descompactada"},
    };
    // A fresh SpreadsheetLimits per case, so only the bound being tested differs from the
    // defaults; each bound is tried at the measured value, which must read, and one lower, which
    // must refuse.
    for (const Case& c : cases) {
        SpreadsheetLimits limits;
        c.set(limits);
        const SpreadsheetReadResult r = SpreadsheetReader::read(path, 0, limits);
        if (!c.message) {
            EXPECT_TRUE(r.ok) << c.what << ": " << r.error.toStdString();
            EXPECT_EQ(r.table.cellCount(), 4) << c.what;
            continue;
        }
        EXPECT_FALSE(r.ok) << c.what;
        // Every refusal shares the "é grande demais para ser lida" opening, followed by the bound
        // that was crossed.
        EXPECT_TRUE(r.error.contains(QString("é grande demais para ser lida"))) << c.what;
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.message))) << c.what << ": " << r.error.toStdString();
        EXPECT_EQ(r.table.cellCount(), 0) << c.what;
    }
}

// ---- Workbooks saved by another program ------------------------------------------------------------------------

// planilha_animais.xls and .xlsx were saved by LibreOffice Calc from the same sheet: "Animais" with a title row,
// a SISBOV number typed as a number, date and date-time cells, a decimal with "#,##0.00", accented text, a
// SISBOV number typed as text, empty cells, two empty rows and one text cell alone in G6; then a sheet "Segunda".
TEST(SpreadsheetReaderFixtures, SameCellsFromXlsAndXlsx)
{
    struct Case {
        int row, column;
        QVariant value;
        const char* text;
    } cases[] = {
        {0, 0, QString("Nº Sisbov"), "Nº Sisbov"},
        {0, 4, QString("Raça"), "Raça"},
        {1, 0, qlonglong(105000123456789), "105000123456789"},
        {1, 1, QDate(2021, 3, 15), "15/03/2021"},
        {1, 2, QDateTime(QDate(2021, 3, 15), QTime(14, 30, 5)), "15/03/2021 14:30:05"},
        {1, 3, 350.5, "350,5"},
        {1, 4, QString("NELORE AÇÃO"), "NELORE AÇÃO"},
        {2, 0, QString("105000000000003"), "105000000000003"},
        {2, 1, QVariant(), ""},
        {2, 3, qlonglong(412), "412"},
        {2, 4, QString("Mestiço"), "Mestiço"},
        {3, 0, QVariant(), ""},
        {5, 6, QString("fim"), "fim"},
    };
    // The same cases must hold for both formats, so binary and XML reading agree on types: the
    // text-typed SISBOV stays a QString while the numeric one becomes qlonglong.
    for (const char* name : {"planilha_animais.xls", "planilha_animais.xlsx"}) {
        const SpreadsheetReadResult r = SpreadsheetReader::read(fixture(name));
        ASSERT_TRUE(r.ok) << name << ": " << r.error.toStdString();
        EXPECT_EQ(r.sheetNames, (QStringList{"Animais", "Segunda"})) << name;
        // G6 is the farthest cell: row index 5 and column index 6 give 6 rows and 7 columns.
        EXPECT_EQ(r.table.rowCount(), 6) << name;
        EXPECT_EQ(r.table.columnCount(), 7) << name;
        for (const Case& c : cases) {
            EXPECT_TRUE(sameCell(c.value, r.table.value(c.row, c.column)))
                << name << " row " << c.row << " column " << c.column;
            EXPECT_EQ(r.table.text(c.row, c.column), QString::fromUtf8(c.text))
                << name << " row " << c.row << " column " << c.column;
        }
        const SpreadsheetReadResult second = SpreadsheetReader::read(fixture(name), QString("Segunda"));
        ASSERT_TRUE(second.ok) << name;
        EXPECT_EQ(second.table.text(0, 0), QString("olá")) << name;
    }
}

TEST(SpreadsheetReaderFixtures, WorkbookUnderTheOtherExtension)
{
    // Users rename files; the content decides how a workbook is read.
    QTemporaryDir dir;
    // Each fixture is copied under the other format's extension, and both copies must still read.
    for (const auto& [from, to] : {std::pair{"planilha_animais.xls", "animais.xlsx"},
                                   std::pair{"planilha_animais.xlsx", "animais.xls"}}) {
        const QString copy = dir.filePath(to);
        ASSERT_TRUE(QFile::copy(fixture(from), copy));
        const SpreadsheetReadResult r = SpreadsheetReader::read(copy);
        ASSERT_TRUE(r.ok) << to << ": " << r.error.toStdString();
        // A2 holds the number 105000123456789, shown without decimals from either format.
        EXPECT_EQ(r.table.text(1, 0), QString("105000123456789")) << to;
    }
}

TEST(SpreadsheetFormats, DateFormatCodes)
{
    // Built-in ids 14, 22 and 21 are dates with no code given, while 0, 4 and 49 are not; for
    // custom id 164 the code decides.
    struct Case {
        int id;
        const char* code;
        bool date;
    } cases[] = {
        {14, "", true},
        {22, "", true},
        {21, "", true},
        {0, "", false},
        {4, "", false},
        {49, "", false},
        {164, "dd/mm/yyyy", true},
        {164, "hh:mm:ss", true},
        {164, "[h]:mm", true},
        {164, "mmm-yy", true},
        {164, "[$-416]dddd, d \"de\" mmmm \"de\" yyyy", true},
        {164, "#,##0.00", false},
        {164, "0.00%", false},
        {164, "\"Dia \"0", false},
        {164, "[Red]0.00;[Blue]-0.00", false},
        {164, "0.00E+00", false},
        {164, "@", false},
        {164, "General", false},
        {164, "_-* #,##0.00_-;\\-* #,##0.00_-", false},
    };
    // The cases require date and time letters to count only outside quoted text, with [h] counting
    // and colour sections like [Red] not, while exponent, @, General and accounting codes stay
    // non-dates.
    for (const Case& c : cases)
        EXPECT_EQ(SpreadsheetReader::isDateFormat(c.id, QString::fromUtf8(c.code)), c.date) << c.id << " " << c.code;
}
