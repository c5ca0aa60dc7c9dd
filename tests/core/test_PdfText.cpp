/*
 * Tests for PdfText, which turns PDF files into lines of text: the whole document at once, page by
 * page, or from word boxes through linesFromWords. Source PDFs are made by PdfFixture, or byte by
 * byte by pdfFromObjects for structures the fixture cannot produce. Each test writes its files
 * into the fixture's temporary directory. The tests check line order, how cells on one baseline
 * merge, ligature folding, sideways pages, refusal messages for unreadable files, progress calls
 * and cancellation. The static read returns a Document with lines, a page count, an error and a
 * cancelled flag. The error matches what open reports for the same file.
 */
#include "PdfFixture.h"
#include "core/PdfText.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Lets gtest print QString values as quoted text in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Each test gets its own temporary directory, which QTemporaryDir removes when the test object is
// destroyed.
class PdfTextTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// A PDF assembled from its objects with a correct cross-reference table.
QByteArray pdfFromObjects(const QList<QByteArray>& objects, const QByteArray& trailerExtra)
{
    // Object i is numbered i + 1 and its byte offset is recorded before it is written, so the
    // cross-reference table points at each "N 0 obj" line.
    QByteArray out = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    // Entry 0 is the free-list head with generation 65535. Each object entry is a 10-digit
    // zero-padded offset with generation 0.
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype o : offsets)
        out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    // The trailer names object 1 as the root, so the first object passed must be the catalog.
    // Extra trailer keys are appended as given.
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R " + trailerExtra
        + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Fails when the file cannot be opened or when fewer bytes were written than given.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A word box given by its left, top, right and bottom edges. spaceAfter says whether a blank
// follows the word in the text.
PdfText::Word word(double left, double top, double right, double bottom, const QString& text, bool spaceAfter = true)
{
    PdfText::Word w;
    w.left = left;
    w.top = top;
    w.right = right;
    w.bottom = bottom;
    w.text = text;
    w.spaceAfter = spaceAfter;
    return w;
}

} // namespace

// Lines written on several pages come back one per printed line, in order, accents and the
// ordinal signs as printed.
TEST_F(PdfTextTest, LinesComeBackAsPrintedAcrossPages)
{
    const QStringList lines = {
        "Entidade Certificadora: CERTIFICADORA BRASILEIRA LTDA",
        "Propriedade: FAZENDA SÃO JOÃO Nirf / Incra: 12345678 Cód. Propriedade: 1234567",
        "Município: SÃO JOSÉ DO RIO CLARO UF: MT",
        "Nº Sisbov Data Nasc. Raça Sexo Data Inclusão Invent.",
        "105150012781618 01/02/2020 Nelore Fêmea 03/04/2020 1ª",
        "105510433142820 11/12/2019 Aberdeen Angus Macho 03/04/2020 2º",
        "Total Fêmea: 1 Total Macho: 1",
        "Ação à vista: ÁÉÍÓÚ áéíóú âêô ãõ ç Ç ü",
        "Página 1 de 3",
    };
    QStringList many;
    // Four copies of the nine lines give 36 lines, enough to fill 6 pages.
    for (int i = 0; i < 4; ++i)
        many += lines;
    const QString path = file("linhas.pdf");
    ASSERT_TRUE(PdfFixture::writeLines(path, many, 7));

    const PdfText::Document doc = PdfText::read(path);
    EXPECT_TRUE(doc.error.isEmpty()) << doc.error.toStdString();
    EXPECT_EQ(doc.pages, 6);
    // Lines come back across page breaks as one list, identical to what was written.
    EXPECT_EQ(doc.lines, many);
}

// The page-by-page reading gives each page's own lines.
TEST_F(PdfTextTest, PageByPage)
{
    const QString path = file("paginas.pdf");
    ASSERT_TRUE(PdfFixture()
                    .line("primeira página, linha 1")
                    .line("primeira página, linha 2")
                    .pageBreak()
                    .line("segunda página")
                    .pageBreak()
                    .line("terceira página")
                    .write(path));
    PdfText pdf;
    ASSERT_TRUE(pdf.open(path)) << pdf.errorMessage().toStdString();
    // Each pageBreak ends a page, so two breaks give three pages.
    ASSERT_EQ(pdf.pageCount(), 3);
    EXPECT_EQ(pdf.pageLines(0), QStringList({"primeira página, linha 1", "primeira página, linha 2"}));
    EXPECT_EQ(pdf.pageLines(1), QStringList({"segunda página"}));
    EXPECT_EQ(pdf.pageLines(2), QStringList({"terceira página"}));
    // A page index past the last gives an empty list rather than an error.
    EXPECT_TRUE(pdf.pageLines(3).isEmpty());
}

// Cells that a report draws far apart on one baseline, in any drawing order, are one line with
// single blanks between them.
TEST_F(PdfTextTest, ColumnsDrawnApartAreOneLine)
{
    const QString path = file("colunas.pdf");
    ASSERT_TRUE(PdfFixture()
                    .columns({"Propriedade: FAZENDA BOA VISTA", "Nirf / Incra: 12345678", "Cód. Propriedade: 1234567"}, 12)
                    .columns({"Nome: JOSÉ DA SILVA", "CPF/CNPJ: 123.456.789-00"}, 50)
                    .columns({"105150012781618", "01/02/2020", "Nelore", "Fêmea", "03/04/2020"}, 8)
                    .line("linha comum")
                    .write(path));
    const PdfText::Document doc = PdfText::read(path);
    // Each columns call becomes one line, with a single blank between cells however far apart they
    // were drawn.
    EXPECT_EQ(doc.lines, QStringList({
                             "Propriedade: FAZENDA BOA VISTA Nirf / Incra: 12345678 Cód. Propriedade: 1234567",
                             "Nome: JOSÉ DA SILVA CPF/CNPJ: 123.456.789-00",
                             "105150012781618 01/02/2020 Nelore Fêmea 03/04/2020",
                             "linha comum",
                         }));
}

// Ligature characters in the text come back as their letters.
TEST_F(PdfTextTest, LigaturesAreFolded)
{
    const QString path = file("ligaduras.pdf");
    ASSERT_TRUE(PdfFixture::writeLines(path, {QString("Certi\uFB01cadora A\uFB00onso \uFB02or \uFB03 \uFB04 \uFB06")}));
    const PdfText::Document doc = PdfText::read(path);
    // Both the PDF path and the direct call fold the ligatures.
    EXPECT_EQ(doc.lines, QStringList({"Certificadora Affonso flor ffi ffl st"}));

    struct Case {
        QString in, out;
    } cases[] = {
        {QString("\uFB00"), "ff"}, {QString("\uFB01"), "fi"}, {QString("\uFB02"), "fl"},
        {QString("\uFB03"), "ffi"}, {QString("\uFB04"), "ffl"}, {QString("\uFB05"), "st"},
        {QString("\uFB06"), "st"}, {"Fêmea", "Fêmea"}, {"Nº 1ª", "Nº 1ª"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PdfText::foldLigatures(c.in), c.out) << c.in.toStdString();
}

// A page printed sideways still reads line by line, top line first.
TEST_F(PdfTextTest, SidewaysPageReadsInOrder)
{
    PdfFixture::Options o;
    // The same lines on a sideways page must still come back top line first.
    o.sideways = true;
    const QString path = file("deitada.pdf");
    const QStringList lines = {"Município: CAMPO GRANDE UF: MS", "105150012781618 01/02/2020 Nelore Fêmea 03/04/2020",
                               "Total Fêmea: 1 Total Macho: 0"};
    ASSERT_TRUE(PdfFixture(o).lines(lines).columns({"Cód. Propriedade:", "1234567"}).write(path));
    // The two-cell columns row comes back as one line after the plain lines.
    EXPECT_EQ(PdfText::read(path).lines, lines + QStringList({"Cód. Propriedade: 1234567"}));
}

// Grouping of word boxes into lines.
TEST(PdfTextWords, GroupingIntoLines)
{
    struct Case {
        const char* what;
        std::vector<PdfText::Word> words;
        QStringList lines;
    };
    const Case cases[] = {
        {"baselines a little off still make one line, ordered by x",
         {word(200, 101, 240, 111, "C"), word(10, 100, 50, 110, "A"), word(100, 99, 140, 109, "B")},
         {"A B C"}},
        {"lines whose boxes touch or overlap a little stay apart",
         {word(10, 100, 50, 111, "um"), word(10, 109, 50, 120, "dois"), word(10, 118, 50, 129, "três")},
         {"um", "dois", "três"}},
        {"a raised small sign joins its line",
         {word(10, 100, 30, 110, "Nº"), word(31, 98, 34, 104, "a", false), word(40, 100, 60, 110, "1")},
         {"Nº a 1"}},
        {"pieces of one word without space between them are joined",
         {word(10, 100, 30, 110, "Fê", false), word(30.2, 100, 50, 110, "mea"), word(60, 100, 90, 110, "Macho")},
         {"Fêmea Macho"}},
        {"a word without space but far from the next gets a blank",
         {word(10, 100, 30, 110, "Propriedade:", false), word(300, 100, 340, 110, "1234567", false)},
         {"Propriedade: 1234567"}},
        {"a tall word does not pull the next line in",
         {word(10, 90, 60, 125, "GRANDE"), word(70, 100, 90, 110, "x"), word(10, 126, 40, 136, "abaixo")},
         {"GRANDE x", "abaixo"}},
        {"empty page", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PdfText::linesFromWords(c.words), c.lines) << c.what;
}

// Files that cannot give text are refused with a message saying why; no lines come back.
TEST_F(PdfTextTest, UnreadableFilesAreRefusedWithAReason)
{
    // A valid file whose bytes are cut later for the damaged-file case.
    const QString good = file("bom.pdf");
    ASSERT_TRUE(PdfFixture::writeLines(good, {"um texto qualquer"}));
    QFile g(good);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QByteArray goodBytes = g.readAll();

    // Standard security handler with a user password: nothing can be read without it.
    const QByteArray encrypted = pdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
         "<< /Filter /Standard /V 1 /R 2 /P -44 /O <" + QByteArray(64, 'a') + "> /U <" + QByteArray(64, 'b') + "> >>"},
        "/Encrypt 4 0 R /ID [<0123456789abcdef0123456789abcdef> <0123456789abcdef0123456789abcdef>]");

    struct Case {
        const char* name;
        QByteArray bytes;   // not written when null: the file is missing
        const char* reason;
    };
    // Missing, empty, plain text, a PDF header followed by junk bytes, and password protected.
    const Case cases[] = {
        {"faltando.pdf", QByteArray(), "não foi encontrado"},
        {"vazio.pdf", QByteArray(""), "não é um documento PDF"},
        {"texto.pdf", "Nº Sisbov;Raça\n105150012781618;Nelore\n", "não é um documento PDF"},
        {"lixo.pdf", "%PDF-1.4\n" + QByteArray(3000, '\x07'), "está danificado"},
        {"protegido.pdf", encrypted, "protegido por senha"},
    };
    for (const Case& c : cases) {
        const QString path = file(QString::fromUtf8(c.name));
        // QByteArray() is null, so that file is never written. QByteArray("") is empty but not
        // null, so vazio.pdf is written with zero bytes.
        if (!c.bytes.isNull()) {
            ASSERT_TRUE(writeBytes(path, c.bytes));
        }
        PdfText pdf;
        EXPECT_FALSE(pdf.open(path)) << c.name;
        EXPECT_TRUE(pdf.errorMessage().contains(QString::fromUtf8(c.reason))) << c.name << ": " << pdf.errorMessage().toStdString();
        const PdfText::Document doc = PdfText::read(path);
        EXPECT_TRUE(doc.lines.isEmpty()) << c.name;
        // The static read reports the same message that open gives for the same file.
        EXPECT_EQ(doc.error, pdf.errorMessage()) << c.name;
    }
    // A good file cut short keeps whatever poppler can still rebuild, or says it is damaged.
    const QString cut = file("cortado.pdf");
    // The first third of a good file. Either the line is rebuilt in full or the file is reported
    // damaged with no lines.
    ASSERT_TRUE(writeBytes(cut, goodBytes.left(goodBytes.size() / 3)));
    const PdfText::Document cutDoc = PdfText::read(cut);
    EXPECT_TRUE(cutDoc.error.isEmpty() ? cutDoc.lines == QStringList({"um texto qualquer"}) : cutDoc.lines.isEmpty())
        << cutDoc.error.toStdString();
}

// A PDF made of drawings only (a scanned page, a blank form) has no text to give.
TEST_F(PdfTextTest, DocumentWithoutTextIsAnError)
{
    const QString path = file("desenho.pdf");
    ASSERT_TRUE(PdfFixture::writeWithoutText(path));
    PdfText pdf;
    // The file opens without error. The missing text is reported only when the lines are read.
    EXPECT_TRUE(pdf.open(path));
    const PdfText::Document doc = PdfText::read(path);
    EXPECT_TRUE(doc.lines.isEmpty());
    EXPECT_TRUE(doc.error.contains("não contém texto")) << doc.error.toStdString();
}

// Progress goes from 0 to the page count; the cancel flag, set while progress lets the window
// work, stops the reading after the page in hand.
TEST_F(PdfTextTest, ProgressAndCancel)
{
    const QString path = file("cinco.pdf");
    PdfFixture f;
    // One line per page, with a break after each page but the last, gives five pages.
    for (int p = 1; p <= 5; ++p) {
        f.line(QStringLiteral("página %1").arg(p));
        if (p < 5)
            f.pageBreak();
    }
    ASSERT_TRUE(f.write(path));

    std::vector<std::pair<int, int>> steps;
    PdfText::Document all = PdfText::read(path, [&](int m, int p) { steps.push_back({m, p}); });
    // The callback gets the page count and the number of pages done, starting at 0 before the
    // first page and ending at 5.
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{5, 0}, {5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}}));
    EXPECT_FALSE(all.cancelled);

    std::atomic<bool> cancel{false};
    // The flag is set while page 2 is being reported, so reading stops after that page, with its
    // lines kept and no error.
    PdfText::Document part = PdfText::read(path, [&](int, int p) { if (p == 2) cancel = true; }, &cancel);
    EXPECT_TRUE(part.cancelled);
    EXPECT_TRUE(part.error.isEmpty());
    EXPECT_EQ(part.lines, QStringList({"página 1", "página 2"}));
}
