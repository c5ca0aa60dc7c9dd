/*
 * Tests the reading of .xls workbooks through a separate reader program: on real fixture files, on
 * shell scripts that misbehave in set ways, and on hand-built answer streams given straight to the
 * decoder. Stream builds those answers record by record, and the fixture class writes executable
 * scripts into a temporary directory. The process tests check that a crash, garbage, a cut answer,
 * a failing exit or a timeout each ends as a failed result with a message and no cells. The
 * decoder tests check each record kind, each bound and each failure code, and how cells come back
 * as typed values.
 */
#include "CaminhosTeste.h"
#include "core/SpreadsheetReader.h"
#include "core/XlsReaderProcess.h"
#include "core/XlsStream.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTime>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

// Lets googletest print a QString as quoted UTF-8 text when an EXPECT_EQ on QString values fails,
// instead of its raw bytes.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// TELVA_TEST_DATA_DIR must be a string literal, since it is joined with the folder by literal
// concatenation before the file name is appended.
QString fixture(const char* name) { return QStringLiteral(TELVA_TEST_DATA_DIR "/core/fixtures/") + name; }

// A reader's answer, record by record.
struct Stream {
    // Every answer begins with the stream's magic bytes, so a default Stream is already a valid
    // prefix; a decoder given other leading bytes rejects the answer.
    QByteArray bytes = QByteArray(XlsStream::kMagic, XlsStream::kMagicLength);

    // Appends v as four bytes with the lowest first, so 0x01020304 becomes 04 03 02 01; each
    // builder returns *this so that records chain.
    Stream& u32(quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            bytes += char(v >> (8 * i));
        return *this;
    }
    // Writes the low 32 bits and then the high 32 bits, which keeps the whole 64-bit value in
    // little-endian order.
    Stream& u64(quint64 v) { return u32(quint32(v)).u32(quint32(v >> 32)); }
    // A sheet name record holds its tag, the byte length of the name and the name bytes; the
    // length counts UTF-8 bytes, not characters.
    Stream& name(const QByteArray& n)
    {
        bytes += XlsStream::SheetName;
        u32(quint32(n.size()));
        bytes += n;
        return *this;
    }
    Stream& active(quint32 index)
    {
        bytes += XlsStream::ActiveSheet;
        return u32(index);
    }
    // Writes only the common head of a cell record (row, column, one kind byte); the caller
    // appends the payload that the kind needs.
    Stream& cell(quint32 row, quint32 column, XlsStream::Kind kind)
    {
        bytes += XlsStream::Cell;
        u32(row).u32(column);
        bytes += char(kind);
        return *this;
    }
    Stream& integer(quint32 row, quint32 column, qint64 v) { return cell(row, column, XlsStream::Integer).u64(quint64(v)); }
    // The double's bit pattern is copied into an integer and sent as a u64, so the decoder has to
    // rebuild the exact same double.
    Stream& real(quint32 row, quint32 column, double v)
    {
        quint64 bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return cell(row, column, XlsStream::Double).u64(bits);
    }
    // The kind defaults to Text; dates and times are sent through this same length-and-bytes form
    // with a Date, DateTime or Time kind.
    Stream& text(quint32 row, quint32 column, const QByteArray& t, XlsStream::Kind kind = XlsStream::Text)
    {
        cell(row, column, kind).u32(quint32(t.size()));
        bytes += t;
        return *this;
    }
    // A failure record carries a code and one detail number, a zero-based sheet number or row for
    // some codes, a library error for others.
    Stream& failed(XlsStream::Failure f, quint32 detail = 0)
    {
        bytes += XlsStream::Failed;
        return u32(f).u32(detail);
    }
    Stream& end()
    {
        bytes += XlsStream::End;
        return *this;
    }
    // Appends bytes exactly as given, to build records that no typed builder would produce, such
    // as oversized lengths or unknown tags.
    Stream& raw(const QByteArray& b)
    {
        bytes += b;
        return *this;
    }
};

// Two sheet names and an active sheet are the prefix the decoder needs before cells; a cell that
// comes before the active record is rejected.
Stream twoSheets() { return Stream().name("Animais").name("Segunda").active(0); }

class XlsReaderProcessTest : public ::testing::Test {
protected:
    // Every test gets a fresh temporary directory, removed with its scripts when the test object
    // is destroyed.
    QTemporaryDir dir;

    // A stand-in for the reader: a shell script.
    QString script(const QString& name, const QByteArray& body)
    {
        // The script needs the shebang line and the owner-execute bit, or it cannot be started as
        // a program.
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body + "\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return f.fileName();
    }
    // A stand-in that answers with these bytes.
    QString answering(const QString& name, const QByteArray& answer)
    {
        // The answer is written to name.bin next to the script; later cases reuse bom.bin, so the
        // "bom" case must be built before them.
        QFile f(dir.filePath(name + ".bin"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(answer);
        f.close();
        // exec replaces the shell with cat, so the exit status the reader sees is cat's own.
        return script(name, "exec cat '" + QFile::encodeName(f.fileName()) + "'");
    }
};

} // namespace

// The sound workbook is read again after each damaged one in the same process, which shows that a
// crash ends only that one reading.
TEST(XlsReaderProcessFixtures, AWorkbookThatCrashesTheLibraryOnlyEndsTheReader)
{
    // Two copies of planilha_animais.xls with 2 and 11 bytes changed; each makes the .xls library crash (the
    // second by corrupting its heap). The reading fails with a message and the program reads on.
    for (const char* name : {"planilha_danificada_1.xls", "planilha_danificada_2.xls"}) {
        const SpreadsheetReadResult r = SpreadsheetReader::read(fixture(name));
        EXPECT_FALSE(r.ok) << name;
        EXPECT_TRUE(r.error.contains(QString("não pode ser lida"))) << name << ": " << r.error.toStdString();
        EXPECT_EQ(r.table.cellCount(), 0) << name;

        const SpreadsheetReadResult sound = SpreadsheetReader::read(fixture("planilha_animais.xls"));
        ASSERT_TRUE(sound.ok) << sound.error.toStdString();
        EXPECT_EQ(sound.table.text(1, 0), QString("105000123456789"));
    }
}

// Index 1 and the name "Segunda" must both yield the second sheet; the failing cases must still
// list both sheet names.
TEST(XlsReaderProcessFixtures, SheetsByNameAndPositionThroughTheReader)
{
    const QString path = fixture("planilha_animais.xls");
    struct Case {
        std::function<SpreadsheetReadResult()> read;
        const char* textOrMessage;
        bool ok;
    } cases[] = {
        {[&] { return SpreadsheetReader::read(path, 1); }, "olá", true},
        {[&] { return SpreadsheetReader::read(path, QString("Segunda")); }, "olá", true},
        {[&] { return SpreadsheetReader::read(path, QString("Vendas")); }, "não tem a aba \"Vendas\"", false},
        {[&] { return SpreadsheetReader::read(path, 2); }, "não tem a aba de número 3", false},
        {[&] { return SpreadsheetReader::read(path, -1); }, "não tem a aba de número 0", false},
    };
    // Sheet numbers in messages count from one: index 2 reads as "número 3" and index -1 as
    // "número 0".
    for (const Case& c : cases) {
        const SpreadsheetReadResult r = c.read();
        EXPECT_EQ(r.ok, c.ok) << c.textOrMessage << ": " << r.error.toStdString();
        EXPECT_EQ(r.sheetNames, (QStringList{"Animais", "Segunda"})) << c.textOrMessage;
        if (c.ok)
            EXPECT_EQ(r.table.text(0, 0), QString::fromUtf8(c.textOrMessage));
        else
            EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.textOrMessage))) << r.error.toStdString();
    }
}

// The process cases run in order through the full reader path, with a two-second limit so the
// sleeping script gets cut off fast.
TEST_F(XlsReaderProcessTest, ReadersThatFailGiveAMessage)
{
    const QString xls = fixture("planilha_animais.xls");
    SpreadsheetLimits limits;
    limits.xlsSeconds = 2;
    const QByteArray sound = twoSheets().text(0, 0, "Nº").integer(1, 0, 105000123456789).end().bytes;
    // An empty file without the execute bit, used to check that a failure to start is told apart
    // from a missing reader.
    QFile notAProgram(dir.filePath("texto.txt"));
    ASSERT_TRUE(notAProgram.open(QIODevice::WriteOnly));
    notAProgram.close();

    struct Case {
        const char* what;
        QString program;
        // The cases are built in array order, so bom.bin exists before the "pedacos" and "saida"
        // scripts refer to it.
        const char* message;   // null: read
    } cases[] = {
        {"a sound answer", answering("bom", sound), nullptr},
        // Pauses inside the second name and inside the first cell: records arrive split.
        {"a sound answer split in three",
         script("pedacos", "f='" + QFile::encodeName(dir.filePath("bom.bin")) +
                               "'; head -c 30 \"$f\"; sleep 0.2; head -c 47 \"$f\" | tail -c +31; sleep 0.2; "
                               "tail -c +48 \"$f\""),
         nullptr},
        {"crashes", script("trava", "kill -SEGV $$"), "está danificada e não pode ser lida (o leitor de planilhas .xls "
                                                      "parou sem concluir a leitura)"},
        {"aborts halfway", script("metade", "printf 'TELVA-XLS 1\\nN\\007\\000\\000\\000Anim'; kill -ABRT $$"),
         "parou sem concluir"},
        {"prints garbage", answering("lixo", "PK\x03\x04 nada disso"), "parou sem concluir"},
        {"endless garbage", script("zeros", "exec cat /dev/zero"), "parou sem concluir"},
        {"answer cut short", answering("cortada", sound.left(sound.size() - 3)), "parou sem concluir"},
        {"whole answer, then a failing exit", script("saida", "cat '" + QFile::encodeName(dir.filePath("bom.bin")) +
                                                                 "'; exit 3"),
         "parou sem concluir"},
        {"never ends", script("dorme", "exec sleep 30"), "a leitura passou de 2 segundos e foi interrompida"},
        {"missing", QString(), "não foi encontrado junto ao programa"},
        {"not a program", notAProgram.fileName(), "não foi possível iniciar o leitor"},
    };
    for (const Case& c : cases) {
        // An empty program path is the "missing" case and must give the not-found message rather
        // than a failure to start.
        const SpreadsheetReadResult r = XlsReaderProcess::read(c.program, xls, 0, nullptr, limits);
        // On success both cells must come through whole, including the multibyte "Nº" and a
        // 15-digit integer.
        if (!c.message) {
            ASSERT_TRUE(r.ok) << c.what << ": " << r.error.toStdString();
            EXPECT_EQ(r.table.text(0, 0), QString("Nº")) << c.what;
            EXPECT_EQ(r.table.text(1, 0), QString("105000123456789")) << c.what;
            continue;
        }
        // Each failure must leave the table empty, so a partial answer never yields part of a
        // sheet.
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.message))) << c.what << ": " << r.error.toStdString();
        EXPECT_EQ(r.table.cellCount(), 0) << c.what;
    }
}

// The address-space limit is passed in bytes and shown by ulimit -v in kilobytes: 256 × 1024 ×
// 1024 bytes is 262144 KB. The processor limit is 7 seconds and the core file size is 0.
TEST_F(XlsReaderProcessTest, TheReaderRunsWithinItsLimits)
{
    // The reader's own view of its limits: address space in kilobytes, processor seconds, core file size.
    QByteArray seen;
    // The callback gets the output chunk by chunk and returns true on each, and the script's
    // output is collected into seen.
    const XlsReaderProcess::Run run =
        XlsReaderProcess::run(script("limites", "ulimit -v; ulimit -t; ulimit -c; cat"), {}, 7,
                              qint64(256) * 1024 * 1024, [&](const QByteArray& chunk) {
                                  seen += chunk;
                                  return true;
                              });
    EXPECT_EQ(run.outcome, XlsReaderProcess::Run::Outcome::Finished);
    EXPECT_EQ(run.exitCode, 0);
    // "cat" reads an empty input: the reader gets nothing on its standard input.
    EXPECT_EQ(seen, QByteArray("262144\n7\n0\n"));
}

// program() must give an executable named kProgramName; programNextTo falls back to it until a
// file of that name is placed in the folder.
TEST_F(XlsReaderProcessTest, TheReaderIsFoundNextToTheProgramFirst)
{
    const QString built = XlsReaderProcess::program();
    ASSERT_FALSE(built.isEmpty());
    EXPECT_TRUE(QFileInfo(built).isExecutable());
    EXPECT_EQ(QFileInfo(built).fileName(), QString(XlsReaderProcess::kProgramName));

    EXPECT_EQ(XlsReaderProcess::programNextTo(dir.path()), built);   // nothing installed there
    const QString installed = script(XlsReaderProcess::kProgramName, "exit 0");
    EXPECT_EQ(XlsReaderProcess::programNextTo(dir.path()), installed);
}

// These cases call decode directly on byte strings with no process, so each malformed record can
// be checked on its own.
TEST(XlsReaderStream, EveryRecordIsChecked)
{
    const QString path = QStringLiteral("/tmp/p.xls");
    const QString segunda = QStringLiteral("Segunda");
    SpreadsheetLimits limits;
    // A limit of three cells and ten text characters keeps the overflow cases small: four integers
    // pass three cells, and texts of 6 and 5 characters make 11.
    limits.cells = 3;
    limits.textCharacters = 10;

    struct Case {
        const char* what;
        QByteArray answer;
        int sheetIndex;
        const QString* sheetName;
        const char* message;   // null: read
    } cases[] = {
        {"a sound answer", twoSheets().integer(0, 0, 7).text(0, 1, "Raça").end().bytes, 0, nullptr, nullptr},
        {"a sheet asked by name", Stream().name("Animais").name("Segunda").active(1).end().bytes, 0, &segunda,
         nullptr},
        {"nothing at all", QByteArray(), 0, nullptr, "parou sem concluir"},
        {"another program's output", QByteArray("TELVA-XLS 2\n"), 0, nullptr, "parou sem concluir"},
        {"names only", Stream().name("Animais").bytes, 0, nullptr, "parou sem concluir"},
        {"a cell before the sheet", Stream().name("Animais").integer(0, 0, 1).bytes, 0, nullptr, "parou sem concluir"},
        {"a name claiming 4 GB", Stream().raw("N\xff\xff\xff\xff").bytes, 0, nullptr, "parou sem concluir"},
        {"a text claiming 4 GB", twoSheets().cell(0, 0, XlsStream::Text).raw("\xff\xff\xff\xff").bytes, 0, nullptr,
         "parou sem concluir"},
        {"a text over Excel's limit", twoSheets().text(0, 0, QByteArray(32768, 'a')).end().bytes, 0, nullptr,
         "parou sem concluir"},
        {"a row beyond Excel's", twoSheets().integer(1048576, 0, 1).end().bytes, 0, nullptr, "parou sem concluir"},
        {"a column beyond Excel's", twoSheets().integer(0, 16384, 1).end().bytes, 0, nullptr, "parou sem concluir"},
        {"an unknown kind", twoSheets().cell(0, 0, XlsStream::Kind(9)).u64(0).end().bytes, 0, nullptr,
         "parou sem concluir"},
        {"another sheet than asked", Stream().name("Animais").name("Segunda").active(1).end().bytes, 0, nullptr,
         "parou sem concluir"},
        {"bytes after the end", twoSheets().end().raw("C").bytes, 0, nullptr, "parou sem concluir"},
        {"an unknown record", twoSheets().raw("Q").end().bytes, 0, nullptr, "parou sem concluir"},
        {"more cells than allowed",
         twoSheets().integer(0, 0, 1).integer(0, 1, 1).integer(0, 2, 1).integer(0, 3, 1).end().bytes, 0, nullptr,
         "é grande demais para ser lida (a planilha tem mais de 3 células)"},
        {"more text than allowed", twoSheets().text(0, 0, "123456").text(1, 0, "12345").end().bytes, 0, nullptr,
         "mais de 10 caracteres de texto"},
        {"password", Stream().failed(XlsStream::Password).bytes, 0, nullptr, "está protegida por senha"},
        {"no such sheet", Stream().name("Animais").name("Segunda").failed(XlsStream::NoSheetNumber, 2).bytes, 2,
         nullptr, "não tem a aba de número 3"},
        {"no sheet so named", Stream().name("Animais").failed(XlsStream::NoSheetNamed).bytes, 0, &segunda,
         "não tem a aba \"Segunda\""},
        {"an unreadable cell", twoSheets().failed(XlsStream::CellUnreadable, 4).bytes, 0, nullptr,
         "célula ilegível na linha 5"},
        {"the library's own error", Stream().failed(XlsStream::OpenFailed, quint32(-3)).bytes, 0, nullptr,
         "erro -3 do leitor de planilhas"},
        {"an unknown failure", Stream().failed(XlsStream::Failure(99)).bytes, 0, nullptr, "parou sem concluir"},
    };
    for (const Case& c : cases) {
        // Detail numbers are turned into readable values: sheet detail 2 gives "número 3", row 4
        // gives "linha 5", and quint32(-3) is read back as the signed error -3.
        const SpreadsheetReadResult r = XlsReaderProcess::decode(c.answer, path, c.sheetIndex, c.sheetName, limits);
        if (!c.message) {
            EXPECT_TRUE(r.ok) << c.what << ": " << r.error.toStdString();
            continue;
        }
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.message))) << c.what << ": " << r.error.toStdString();
        EXPECT_EQ(r.table.cellCount(), 0) << c.what;
    }
}

TEST(XlsReaderStream, CellsComeBackAsTheReaderSentThem)
{
    // Excel's bounds are 32767 text characters, 1048576 rows and 16384 columns, so 32768
    // characters, row 1048576 or column 16384 must each fail.
    const QByteArray answer = twoSheets()
                                  .text(0, 0, "Raça")
                                  .integer(1, 0, 105000123456789)
                                  .real(1, 1, 350.5)
                                  .real(1, 2, 412.0)   // a whole number is an integer, as in an .xlsx
                                  .text(1, 3, "2021-03-15", XlsStream::Date)
                                  .text(1, 4, "2021-03-15 14:30:05", XlsStream::DateTime)
                                  .text(1, 5, "18:00:00", XlsStream::Time)
                                  .text(7, 300, "longe")
                                  .end()
                                  .bytes;
    // Default limits are used, so column 300 and a 15-digit integer fall well inside them.
    const SpreadsheetReadResult whole = XlsReaderProcess::decode(answer, "/tmp/p.xls", 0, nullptr, {});
    ASSERT_TRUE(whole.ok) << whole.error.toStdString();
    EXPECT_EQ(whole.sheetName, QString("Animais"));
    struct Case {
        int row, column;
        QVariant value;
    } cases[] = {
        {0, 0, QString("Raça")},
        {1, 0, qlonglong(105000123456789)},
        {1, 1, 350.5},
        {1, 2, qlonglong(412)},
        {1, 3, QDate(2021, 3, 15)},
        {1, 4, QDateTime(QDate(2021, 3, 15), QTime(14, 30, 5))},
        {1, 5, QTime(18, 0)},
        {7, 300, QString("longe")},
        {7, 299, QVariant()},
    };
    for (const Case& c : cases) {
        const QVariant v = whole.table.value(c.row, c.column);
        // The type is compared as well as the value, so 412.0 must come back as qlonglong and not
        // as a double that merely compares equal.
        EXPECT_EQ(v.typeId(), c.value.typeId()) << c.row << "," << c.column;
        EXPECT_EQ(v, c.value) << c.row << "," << c.column;
    }
    // Eight cells were sent; the empty neighbour at (7, 299) gives an invalid QVariant and does
    // not count.
    EXPECT_EQ(whole.table.cellCount(), 8);
}
