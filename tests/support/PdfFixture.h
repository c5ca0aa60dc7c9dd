#pragma once
// Writes small PDF documents for tests: lines of text on A4 pages drawn with QPdfWriter, optionally
// with cells drawn far apart on one baseline (as report generators lay out columns) and pages printed
// sideways. Ligature shaping is off, so the text comes back letter by letter unless a test asks for a
// ligature character itself.
#include <QString>
#include <QStringList>
#include <vector>

class PdfFixture {
public:
    struct Options {
        int linesPerPage = 48;      // a new page starts after this many lines
        double pointSize = 9;
        bool sideways = false;      // every line drawn turned by 90 degrees (text runs down the page)
        bool landscape = false;     // A4 turned, for long lines
    };

    PdfFixture();
    explicit PdfFixture(const Options& options);

    // One line drawn as one text run.
    PdfFixture& line(const QString& text);
    PdfFixture& lines(const QStringList& texts);
    // One line whose cells are drawn separately, `gapMm` millimetres apart, right-most cell first, so
    // neither the drawing order nor the blank between cells comes from the PDF's own text.
    PdfFixture& columns(const QStringList& cells, double gapMm = 25);
    PdfFixture& pageBreak();

    // Writes the document; false with `error` set when the file cannot be written.
    bool write(const QString& path, QString* error = nullptr) const;

    // A document with these lines, 48 to a page.
    static bool writeLines(const QString& path, const QStringList& lines, int linesPerPage = 48);
    // A one-page document with a drawing and no text at all.
    static bool writeWithoutText(const QString& path);

private:
    struct Item {
        enum Kind { Text, Columns, Break } kind = Text;
        QStringList cells;
        double gapMm = 0;
    };
    Options m_options;
    std::vector<Item> m_items;
};
