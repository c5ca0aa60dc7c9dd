#pragma once
// Plain text of PDF documents: one string per printed line, in reading order, the words of a line
// joined by one blank. Lines are built from the page's word boxes, so cells that a report draws far
// apart on one baseline come back as one line.
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace poppler {
class document;
}

class PdfText {
public:
    PdfText();
    ~PdfText();
    PdfText(const PdfText&) = delete;
    PdfText& operator=(const PdfText&) = delete;

    // Opens the document. False when it cannot be read: missing, not a PDF, damaged or protected by a
    // password; errorMessage() then says why, in Portuguese.
    bool open(const QString& path);
    void close();
    bool isOpen() const;
    QString errorMessage() const;
    int pageCount() const;
    // The lines of one page (index from 0); empty when the page has no text.
    QStringList pageLines(int index) const;

    // The page's text as poppler lays it out: Physical keeps the columns where they stand on the page, Raw
    // gives the text in the order the document draws it, Flow in poppler's own reading order. Lines end in
    // "\n"; empty for a page without text or an index outside the document.
    enum class Layout { Physical, Raw, Flow };
    QString pageText(int index, Layout layout) const;

    // The text boxes of one page (a word each, as the document draws them), in page points with the origin
    // at the top left, with their font and the box of each of their glyphs.
    struct Box {
        QString text;
        double left = 0, top = 0, right = 0, bottom = 0;
        int rotation = 0;        // quarter turns of the text
        QString font;            // "" when the document does not name it
        double fontSize = 0;
        bool spaceAfter = false;
        struct Glyph {
            double left = 0, top = 0, right = 0, bottom = 0;
        };
        std::vector<Glyph> glyphs;   // one per character of `text`, as far as the document gives them
    };
    std::vector<Box> pageBoxes(int index) const;

    // The whole document, page after page. `progress` is called with (page count, 0) before the first
    // page and (page count, pages done) after each page; the reading stops when `cancel` is set.
    // A document without any text is an error, as are the failures of open().
    struct Document {
        QStringList lines;
        int pages = 0;
        bool cancelled = false;
        QString error;   // empty when the text was read
    };
    static Document read(const QString& path,
                         const std::function<void(int maximum, int position)>& progress = {},
                         const std::atomic<bool>* cancel = nullptr);

    // A word as found on the page, in reading coordinates: x grows along the line, y down the page.
    struct Word {
        double left = 0, top = 0, right = 0, bottom = 0;
        QString text;
        bool spaceAfter = true;   // the PDF has a space between this word and the next
    };
    // Groups words whose boxes overlap vertically into lines, orders each line by x and the lines
    // from top to bottom.
    static QStringList linesFromWords(std::vector<Word> words);
    // The typographic ligatures U+FB00 to U+FB06 written out as their letters.
    static QString foldLigatures(const QString& text);

private:
    std::unique_ptr<poppler::document> m_doc;
    QString m_path;
    QString m_error;
};
