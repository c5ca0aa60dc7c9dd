#include "core/PdfText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <mutex>

namespace {

// poppler writes its complaints about damaged files to stderr; the caller gets our own message.
void quietPoppler()
{
    static std::once_flag once;
    std::call_once(once, [] { poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr); });
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString fromUstring(const poppler::ustring& s)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(s.data()), qsizetype(s.size()));
}

// True when the text needs its decomposed accents put back together.
bool hasCombiningMark(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x0300 && c.unicode() <= 0x036F)
            return true;
    return false;
}

} // namespace

PdfText::PdfText() = default;
PdfText::~PdfText() = default;

bool PdfText::open(const QString& path)
{
    close();
    m_path = path;
    QFile file(path);
    if (!QFileInfo(path).isFile()) {
        m_error = QStringLiteral("O arquivo \"%1\" não foi encontrado.").arg(shown(path));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("Não foi possível abrir o arquivo \"%1\".").arg(shown(path));
        return false;
    }
    // A PDF announces itself in its first kilobyte; anything else is refused before the parser sees it.
    if (!file.read(1024).contains("%PDF-")) {
        m_error = QStringLiteral("O arquivo \"%1\" não é um documento PDF.").arg(shown(path));
        return false;
    }
    file.close();

    quietPoppler();
    m_doc.reset(poppler::document::load_from_file(QFile::encodeName(path).toStdString()));
    if (!m_doc) {
        m_error = QStringLiteral("O arquivo PDF \"%1\" está danificado e não pode ser lido.").arg(shown(path));
        return false;
    }
    if (m_doc->is_locked()) {
        m_doc.reset();
        m_error = QStringLiteral("O arquivo PDF \"%1\" está protegido por senha e não pode ser lido.").arg(shown(path));
        return false;
    }
    if (m_doc->pages() <= 0) {
        m_doc.reset();
        m_error = QStringLiteral("O arquivo PDF \"%1\" está danificado e não pode ser lido.").arg(shown(path));
        return false;
    }
    return true;
}

void PdfText::close()
{
    m_doc.reset();
    m_error.clear();
}

bool PdfText::isOpen() const
{
    return bool(m_doc);
}

QString PdfText::errorMessage() const
{
    return m_error;
}

int PdfText::pageCount() const
{
    return m_doc ? m_doc->pages() : 0;
}

QStringList PdfText::pageLines(int index) const
{
    if (!m_doc || index < 0 || index >= m_doc->pages())
        return {};
    std::unique_ptr<poppler::page> page(m_doc->create_page(index));
    if (!page)
        return {};
    const std::vector<poppler::text_box> boxes = page->text_list();
    std::vector<Word> words;
    words.reserve(boxes.size());
    for (const poppler::text_box& box : boxes) {
        Word w;
        w.text = fromUstring(box.text());
        if (w.text.trimmed().isEmpty())
            continue;
        w.spaceAfter = box.has_space_after();
        // Map the box into the coordinates of its own reading direction, so a page printed
        // sideways still reads line by line.
        const poppler::rectf r = box.bbox();
        const double x0 = r.x(), y0 = r.y(), x1 = r.x() + r.width(), y1 = r.y() + r.height();
        switch (box.rotation()) {
        case 1: w.left = y0; w.right = y1; w.top = -x1; w.bottom = -x0; break;
        case 2: w.left = -x1; w.right = -x0; w.top = -y1; w.bottom = -y0; break;
        case 3: w.left = -y1; w.right = -y0; w.top = x0; w.bottom = x1; break;
        default: w.left = x0; w.right = x1; w.top = y0; w.bottom = y1; break;
        }
        words.push_back(std::move(w));
    }
    return linesFromWords(std::move(words));
}

QString PdfText::pageText(int index, Layout layout) const
{
    if (!m_doc || index < 0 || index >= m_doc->pages())
        return {};
    std::unique_ptr<poppler::page> page(m_doc->create_page(index));
    if (!page)
        return {};
    const poppler::page::text_layout_enum modo = layout == Layout::Physical ? poppler::page::physical_layout
        : layout == Layout::Raw                                             ? poppler::page::raw_order_layout
                                                                            : poppler::page::non_raw_non_physical_layout;
    QString text = foldLigatures(fromUstring(page->text(poppler::rectf(), modo)));
    text.replace(QLatin1Char('\f'), QString());
    if (hasCombiningMark(text))
        text = text.normalized(QString::NormalizationForm_C);
    return text;
}

std::vector<PdfText::Box> PdfText::pageBoxes(int index) const
{
    std::vector<Box> out;
    if (!m_doc || index < 0 || index >= m_doc->pages())
        return out;
    std::unique_ptr<poppler::page> page(m_doc->create_page(index));
    if (!page)
        return out;
    const std::vector<poppler::text_box> boxes = page->text_list(poppler::page::text_list_include_font);
    out.reserve(boxes.size());
    for (const poppler::text_box& box : boxes) {
        Box b;
        b.text = fromUstring(box.text());
        const poppler::rectf r = box.bbox();
        b.left = r.x();
        b.top = r.y();
        b.right = r.x() + r.width();
        b.bottom = r.y() + r.height();
        b.rotation = box.rotation();
        b.spaceAfter = box.has_space_after();
        if (box.has_font_info()) {
            b.font = QString::fromUtf8(box.get_font_name().c_str());
            b.fontSize = box.get_font_size();
        }
        const qsizetype n = b.text.toUcs4().size();
        b.glyphs.reserve(size_t(n));
        for (qsizetype i = 0; i < n; ++i) {
            const poppler::rectf g = box.char_bbox(size_t(i));
            b.glyphs.push_back({g.x(), g.y(), g.x() + g.width(), g.y() + g.height()});
        }
        out.push_back(std::move(b));
    }
    return out;
}

PdfText::Document PdfText::read(const QString& path, const std::function<void(int, int)>& progress,
                                const std::atomic<bool>* cancel)
{
    Document result;
    PdfText pdf;
    if (!pdf.open(path)) {
        result.error = pdf.errorMessage();
        return result;
    }
    result.pages = pdf.pageCount();
    if (progress)
        progress(result.pages, 0);
    for (int i = 0; i < result.pages; ++i) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            result.cancelled = true;
            break;
        }
        result.lines += pdf.pageLines(i);
        if (progress)
            progress(result.pages, i + 1);
    }
    if (!result.cancelled && result.lines.isEmpty()) {
        result.error = QStringLiteral("O arquivo PDF \"%1\" não contém texto que possa ser lido "
                                      "(pode ser uma imagem digitalizada).")
                           .arg(shown(path));
    }
    return result;
}

QStringList PdfText::linesFromWords(std::vector<Word> words)
{
    std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
        return a.top + a.bottom < b.top + b.bottom;
    });

    // Sweep down the page: a word joins the line above when their boxes share at least half the
    // height of the smaller one. The band of a line is that of its first word, so a tall word
    // cannot stretch a line over its neighbours.
    struct Line {
        double top, bottom;
        std::vector<const Word*> words;
    };
    std::vector<Line> lines;
    for (const Word& w : words) {
        if (!lines.empty()) {
            Line& l = lines.back();
            const double overlap = std::min(l.bottom, w.bottom) - std::max(l.top, w.top);
            const double height = std::min(l.bottom - l.top, w.bottom - w.top);
            if (overlap > 0 && overlap >= 0.5 * height) {
                l.words.push_back(&w);
                continue;
            }
        }
        lines.push_back({w.top, w.bottom, {&w}});
    }

    QStringList out;
    out.reserve(int(lines.size()));
    for (Line& l : lines) {
        std::stable_sort(l.words.begin(), l.words.end(),
                         [](const Word* a, const Word* b) { return a->left < b->left; });
        QString text;
        const Word* previous = nullptr;
        for (const Word* w : l.words) {
            if (previous) {
                // Pieces of one word (a change of font inside it) touch and have no space between them.
                const double gap = w->left - previous->right;
                const double height = previous->bottom - previous->top;
                if (previous->spaceAfter || gap > 0.15 * height)
                    text += u' ';
            }
            text += w->text.trimmed();
            previous = w;
        }
        text = foldLigatures(text);
        if (hasCombiningMark(text))
            text = text.normalized(QString::NormalizationForm_C);
        out += text.simplified();
    }
    return out;
}

QString PdfText::foldLigatures(const QString& text)
{
    bool any = false;
    for (QChar c : text)
        if (c.unicode() >= 0xFB00 && c.unicode() <= 0xFB06) {
            any = true;
            break;
        }
    if (!any)
        return text;
    static const char* const letters[] = {"ff", "fi", "fl", "ffi", "ffl", "st", "st"};
    QString r;
    r.reserve(text.size() + 8);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0xFB00 && u <= 0xFB06)
            r += QLatin1StringView(letters[u - 0xFB00]);
        else
            r += c;
    }
    return r;
}
