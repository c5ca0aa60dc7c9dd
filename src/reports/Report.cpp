/*
 * Lays out a report template into a PreparedReport of pages, plus the rows of its spreadsheet
 * export, using the datasets, variables and visibility switches a Report holds. Report loads its
 * template on first use and builds a new ReportLayout for each call. The layout first measures the
 * page footer, opens the first page with its title and page header, then places each section's
 * records band by band, starting a new page when a band would pass the limit above the footer. It
 * then places the summary, writes footers and overlays on every page, and replaces the total-pages
 * placeholder once the count is known. m_alias and m_row name the record that field expressions
 * read, and they are saved and restored around page headers, repeated headers and row-count
 * evaluations.
 */
#include "Report.h"
#include "ReportBarcode.h"
#include "ReportPainter.h"
#include "core/DatasetSpreadsheetSource.h"
#include "data/Dataset.h"
#include "data/DisplayFormat.h"
#include "widgets/Clock.h"
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

Report::Report(const QString& templateName) : m_templateName(templateName) {}

// m_templateName is copied from layout.name before layout is moved into the shared pointer:
// members are initialised in declaration order, and m_templateName is declared before m_layout.
Report::Report(ReportTemplate layout)
    : m_templateName(layout.name), m_layout(std::make_shared<const ReportTemplate>(std::move(layout)))
{
}

const ReportTemplate& Report::layout() const
{
    // m_layout is mutable, so this const call caches the loaded template for later calls and runs.
    if (!m_layout)
        m_layout = std::make_shared<const ReportTemplate>(ReportTemplate::load(m_templateName));
    return *m_layout;
}

// A later call for the same alias replaces the earlier dataset. A null dataset still counts as
// given: its sections are skipped and its fields read no value.
void Report::setDataset(const QString& alias, const Dataset* dataset) { m_datasets.insert(alias, dataset); }

namespace {

// Stands for the page count in texts until the last page is known.
const QChar kTotalPages(0xE000);
// Pictures larger than this are not drawn: a photo of an ear tag is far smaller.
constexpr qsizetype kMaxPictureBytes = 32 * 1024 * 1024;
// Tolerance, in the page's units, used whenever a band's bottom is compared with the page limit or
// an object's top with a grown object's bottom.
constexpr double kEpsilon = 0.01;

// One token of a text: literal, a field of a dataset, or a value of the run.
struct Token {
    // Field tokens keep the field's index, looked up once when the text is compiled, so evaluating
    // a text never searches fields by name.
    enum Kind { Literal, Field, Page, TotalPages, Date, Time, Row, Name, Variable } kind = Literal;
    QString text;         // literal, variable name
    QString alias;        // Field
    int field = -1;       // Field: index in the dataset (-1 when the dataset is closed: empty text)
};

} // namespace

// A one-shot layout of a Report. It holds references to the Report and its template, so it must
// not outlive the call that builds it. prepare() moves its result out, so it is called once per
// instance.
class ReportLayout {
public:
    // An invalid print time becomes Clock::now(), which [Data] and [Hora] then read.
    ReportLayout(const Report& run, const QDateTime& printedAt)
        : m_run(run), m_t(run.layout()), m_printedAt(printedAt.isValid() ? printedAt : Clock::now())
    {
    }

    // The footer height is summed first because newPage() uses it to set the limit body bands may
    // reach. While m_alias is still empty, footer fields read record 0 of their datasets.
    PreparedReport prepare()
    {
        m_out.name = m_run.name;
        m_out.pageSize = m_t.pageSize;
        m_out.layout = m_run.m_layout;
        m_footerHeight = 0;
        for (const ReportBand& b : m_t.pageFooter)
            if (visible(b))
                m_footerHeight += make(b).height;
        newPage();
        for (const ReportSection& s : m_t.sections)
            section(s);
        // With no alias current, summary fields read record 0 of each dataset, since rowOf() gives
        // 0 for any alias but the current one.
        m_alias.clear();
        for (const ReportBand& b : m_t.summary)
            place(b);
        // Footers come after every body band, so the page count is final when the total-pages
        // placeholder is replaced.
        footers();
        sheet();
        return std::move(m_out);
    }

    // Estimates the count with every record as tall as record 0: m_alias and m_row are set so
    // make() measures the section's first record. The title band is not counted, and invisible
    // bands add 0 because make() returns an empty instance for them.
    int rowsPerPage(int index)
    {
        if (index < 0 || index >= m_t.sections.size())
            return 0;
        const ReportSection& s = m_t.sections[index];
        if (!hasRows(dataset(s.dataset)))
            return 0;
        double y = m_t.margins.top();
        for (const ReportBand& b : m_t.pageHeader)
            y += make(b).height;
        double footer = 0;
        for (const ReportBand& b : m_t.pageFooter)
            footer += make(b).height;
        m_alias = s.dataset;
        m_row = 0;
        if (s.header)
            y += make(*s.header).height;
        if (s.groupHeader)
            y += make(*s.groupHeader).height;
        const double row = make(s.detail).height;
        // A zero-height detail row never fills a page, so the count is unbounded.
        if (row <= 0)
            return std::numeric_limits<int>::max();
        // As the layout tests it: a row goes on while it ends within the page, to the same tolerance.
        const double room = m_t.pageSize.height() - m_t.margins.bottom() - footer - y;
        // Example: page height 297, margins 10 and 10, page header 20, footer 15, section header
        // 8, detail 6. Then y is 38, room is 297 - 10 - 15 - 38 = 234, and 234.01 / 6 gives 39. At
        // least 1, because placeInstance() puts a band on an empty page even when it overflows.
        return std::max(1, int(std::floor((room + kEpsilon) / row)));
    }

private:
    // A band laid out for one record: its height, possibly grown by stretched texts, and its items
    // relative to the band.
    struct Instance {
        double height = 0;
        QList<PreparedItem> items;   // positions from the band's top left corner
    };

    const Report& m_run;
    const ReportTemplate& m_t;
    QDateTime m_printedAt;
    PreparedReport m_out;
    // Texts are keyed by address, so only strings that stay in place for the layout's life, such
    // as the template's own members, are compiled here.
    QHash<const QString*, QList<Token>> m_compiled;   // by the address of the template's text
    // The next free y on the current page; body bands may reach down to m_limit.
    double m_y = 0;
    double m_limit = 0;
    double m_footerHeight = 0;
    // Whether a body band was placed since the last new page. A band that does not fit moves to a
    // new page only when this is set, so an oversized band overflows an empty page instead of
    // opening pages forever.
    bool m_bodyOnPage = false;
    // Lines of records placed on the current page, compared with the section's row limit.
    int m_rowsOnPage = 0;
    // The section whose header newPage() repeats while its records are laid out, and the record
    // that header reads.
    const ReportSection* m_repeating = nullptr;
    int m_repeatRow = 0;
    QString m_alias;      // the dataset the records being laid out come from
    int m_row = 0;        // their current record

    // ------------------------------------------------------------------ data

    const Dataset* dataset(const QString& alias) const
    {
        // An alias the run never gave throws. A dataset given as null is returned as null, and
        // callers check for it.
        const auto it = m_run.m_datasets.constFind(alias);
        if (it == m_run.m_datasets.cend())
            throw ReportError(QStringLiteral("O relatório \"%1\" lê os dados \"%2\", que não foram informados.")
                                  .arg(m_t.name, alias));
        return it.value();
    }

    static bool hasRows(const Dataset* d) { return d && d->active() && !d->isEmpty(); }

    // Splits the text at bracketed expressions: "Page [Pagina] of [TotalPaginas]" gives Literal,
    // Page, Literal, TotalPages. Brackets cannot nest, so in "[[x]]" only "[x]" is an expression.
    // A lone "[" stays literal. A text whose expression throws is not cached.
    const QList<Token>& compile(const QString& text)
    {
        auto it = m_compiled.constFind(&text);
        if (it != m_compiled.cend())
            return it.value();
        QList<Token> tokens;
        static const QRegularExpression expr(QStringLiteral("\\[([^\\[\\]]+)\\]"));
        qsizetype pos = 0;
        for (auto m = expr.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            if (match.capturedStart() > pos)
                tokens << Token{Token::Literal, text.mid(pos, match.capturedStart() - pos), {}, -1};
            tokens << token(match.captured(1).trimmed());
            pos = match.capturedEnd();
        }
        if (pos < text.size())
            tokens << Token{Token::Literal, text.mid(pos), {}, -1};
        return m_compiled.insert(&text, tokens).value();
    }

    // The reserved names are checked first. Anything else is split at its first dot, so "A.b.c"
    // reads field "b.c" of alias "A", and the alias "Var" is taken by variables. Field names are
    // checked only on an open dataset; a closed or null one gives index -1 and no error.
    Token token(const QString& e) const
    {
        static const QHash<QString, Token::Kind> names = {{"Pagina", Token::Page}, {"TotalPaginas", Token::TotalPages},
                                                          {"Data", Token::Date},   {"Hora", Token::Time},
                                                          {"Linha", Token::Row},   {"Nome", Token::Name}};
        if (names.contains(e))
            return Token{names.value(e), {}, {}, -1};
        const qsizetype dot = e.indexOf('.');
        if (dot <= 0)
            throw ReportError(QStringLiteral("Expressão \"[%1]\" desconhecida no relatório \"%2\".").arg(e, m_t.name));
        const QString alias = e.left(dot);
        const QString name = e.mid(dot + 1);
        if (alias == QLatin1String("Var"))
            return Token{Token::Variable, name, {}, -1};
        const Dataset* d = dataset(alias);
        int field = -1;
        if (d && d->active()) {
            const ::Field* f = d->findField(name);
            if (!f)
                throw ReportError(QStringLiteral("O campo \"%1\" não existe nos dados \"%2\" do relatório \"%3\".")
                                      .arg(name, alias, m_t.name));
            field = f->index();
        }
        return Token{Token::Field, {}, alias, field};
    }

    // Only the dataset being laid out moves through its records; every other alias, such as a
    // header dataset, reads record 0.
    int rowOf(const QString& alias) const { return alias == m_alias ? m_row : 0; }

    QVariant fieldValue(const Token& t) const
    {
        const Dataset* d = dataset(t.alias);
        if (t.field < 0 || !hasRows(d))
            return {};
        return d->valueAt(rowOf(t.alias), t.field);
    }

    // The text with its expressions replaced; fields through `format` when the object gives one.
    QString evaluate(const QString& text, const QString& format = {})
    {
        const QList<Token>& tokens = compile(text);
        QString r;
        for (const Token& t : tokens) {
            switch (t.kind) {
            case Token::Literal: r += t.text; break;
            case Token::Field:
                r += format.isEmpty() ? valueText(fieldValue(t)) : DisplayFormat::format(format, fieldValue(t));
                break;
            // Pages are appended as they are laid out, so the count so far is the current page's
            // number.
            case Token::Page: r += QString::number(m_out.pages.size()); break;
            // A placeholder that footers() replaces once every page exists.
            case Token::TotalPages: r += kTotalPages; break;
            case Token::Date: r += m_printedAt.date().toString("dd/MM/yyyy"); break;
            case Token::Time: r += m_printedAt.time().toString("HH:mm"); break;
            // Numbered from 1, from the current record whatever the expression's dataset.
            case Token::Row: r += QString::number(m_row + 1); break;
            case Token::Name: r += m_run.name; break;
            // An unknown variable prints as an empty text.
            case Token::Variable: r += m_run.m_variables.value(t.text); break;
            }
        }
        return r;
    }

    // The value of a one-expression text as it is stored (a picture's bytes).
    QVariant rawValue(const QString& text)
    {
        // Only a text that is exactly one field, with nothing around it, yields the stored value,
        // such as a picture's bytes. Any other text is evaluated to a string.
        const QList<Token>& tokens = compile(text);
        if (tokens.size() == 1 && tokens.first().kind == Token::Field)
            return fieldValue(tokens.first());
        return evaluate(text);
    }

    // ------------------------------------------------------------------ bands

    bool visible(const ReportBand& b) const { return b.name.isEmpty() || m_run.isVisible(b.name, !b.hidden); }
    // An unnamed band is always shown, whatever its hidden flag. An unnamed object follows its own
    // flag, and a named one may be switched by Report::setVisible with the flag as default.
    bool visible(const ReportObject& o) const
    {
        return o.name.isEmpty() ? !o.hidden : m_run.isVisible(o.name, !o.hidden);
    }

    // The band's objects with their data, stretched texts grown and the objects below them moved down.
    Instance make(const ReportBand& b)
    {
        // A hidden band gives height 0 and no items, and placeInstance() skips it.
        Instance inst;
        if (!visible(b))
            return inst;
        QList<const ReportObject*> objs;
        for (const ReportObject& o : b.objects)
            if (visible(o))
                objs << &o;
        // Sorted by top so the growth of higher objects is known before lower ones are positioned;
        // objects with equal tops keep the template's order.
        std::stable_sort(objs.begin(), objs.end(),
                         [](const ReportObject* a, const ReportObject* c) { return a->rect.top() < c->rect.top(); });
        QList<QPair<double, double>> grown;   // bottom before growing, and growth, of each stretched object
        double height = b.height;
        for (const ReportObject* o : objs) {
            double shift = 0;
            // An object moves down by the growth of every stretched object whose original bottom
            // is at or above its top, whether or not they overlap across. Example: a text at top 0
            // and height 5 grows to 12, which records (5, 7); an object at top 5 moves to 12, and
            // one at top 3 stays.
            for (const auto& g : grown)
                if (g.first <= o->rect.top() + kEpsilon)
                    shift += g.second;
            PreparedItem item;
            item.kind = o->kind;
            item.style = o;
            item.rect = o->rect.translated(0, shift);
            switch (o->kind) {
            case ReportObjectKind::Text:
                item.text = evaluate(o->text, o->format);
                // The font is only reduced, never enlarged, to fit the template's box. This is
                // measured before any stretching.
                if (o->shrink && !item.text.isEmpty()) {
                    const double pt = ReportPainter::fittingPointSize(item.text, *o, o->rect.size());
                    if (pt < o->font.size)
                        item.fontSize = pt;
                }
                // Growth is recorded against the original bottom, so later objects compare their
                // template tops with template bottoms.
                if (o->stretch == ReportStretch::Text) {
                    const double need = ReportPainter::textHeight(item.text, *o, o->rect.width());
                    if (need > o->rect.height() + kEpsilon) {
                        grown << qMakePair(o->rect.bottom(), need - o->rect.height());
                        item.rect.setHeight(need);
                    }
                }
                break;
            case ReportObjectKind::Picture: picture(item, rawValue(o->text)); break;
            case ReportObjectKind::Barcode: item.bars = ReportBarcode::interleaved2of5(evaluate(o->text)); break;
            case ReportObjectKind::Line:
            case ReportObjectKind::Frame: break;
            }
            // The band is as tall as its template height or the lowest item, so a grown text can
            // lengthen the band.
            height = std::max(height, item.rect.bottom());
            inst.items << item;
        }
        inst.height = height;
        // Band-stretched items reach the band's final height. section() calls this again with the
        // height of the tallest cell in a line.
        fitToHeight(inst, height);
        return inst;
    }

    // Objects that take the band's height follow it (the cells of a row whose neighbour grew).
    static void fitToHeight(Instance& inst, double height)
    {
        inst.height = height;
        for (PreparedItem& it : inst.items)
            if (it.style->stretch == ReportStretch::Band)
                it.rect.setBottom(height);
    }

    static void picture(PreparedItem& item, const QVariant& value)
    {
        // Empty, oversized or undecodable data leaves the item without an image, though it is
        // still placed.
        const QByteArray bytes = value.toByteArray();
        if (bytes.isEmpty() || bytes.size() > kMaxPictureBytes)
            return;
        QImage img = QImage::fromData(bytes);
        if (img.isNull())
            return;
        // Scaled into the box with its proportions kept, centred.
        QSizeF s = QSizeF(img.size()).scaled(item.rect.size(), Qt::KeepAspectRatio);
        item.rect = QRectF(item.rect.center().x() - s.width() / 2, item.rect.center().y() - s.height() / 2,
                           s.width(), s.height());
        item.image = std::move(img);
    }

    void put(const Instance& inst, double x, double y)
    {
        // Always adds to the newest page; prepare() opens the first page before anything is put.
        PreparedPage& page = m_out.pages.last();
        for (PreparedItem it : inst.items) {
            it.rect.translate(x, y);
            page.items << std::move(it);
        }
    }

    // ------------------------------------------------------------------ pages

    void newPage()
    {
        m_out.pages.append(PreparedPage{});
        m_y = m_t.margins.top();
        // The limit leaves room for the page footer, whose height prepare() measured before the
        // first page.
        m_limit = m_t.pageSize.height() - m_t.margins.bottom() - m_footerHeight;
        m_bodyOnPage = false;
        m_rowsOnPage = 0;
        const QString alias = m_alias;
        const int row = m_row;
        // Title and page header fields read record 0 of each dataset; the current alias and row
        // are restored afterwards.
        m_alias.clear();
        if (m_out.pages.size() == 1)
            for (const ReportBand& b : m_t.title)
                putHere(make(b));
        for (const ReportBand& b : m_t.pageHeader)
            putHere(make(b));
        m_alias = alias;
        m_row = row;
        // The repeated header reads m_repeatRow, the record that opened this stretch of records or
        // group, and not the record that overflowed.
        if (m_repeating) {
            const int keep = m_row;
            m_row = m_repeatRow;
            putHere(make(*m_repeating->header));
            m_row = keep;
        }
    }

    void putHere(const Instance& inst)
    {
        put(inst, m_t.margins.left(), m_y);
        m_y += inst.height;
    }

    // A band of the body: on the next page when it does not fit (unless the page holds nothing else yet).
    void placeInstance(const Instance& inst)
    {
        if (inst.height <= 0)
            return;
        // Example: with limit 272 and m_y 268, a band 5 tall ends at 273, beyond 272.01, and so
        // goes to a new page.
        if (m_y + inst.height > m_limit + kEpsilon && m_bodyOnPage)
            newPage();
        putHere(inst);
        m_bodyOnPage = true;
    }

    void place(const ReportBand& b) { placeInstance(make(b)); }

    // The rows of records a page of the section holds, as the record `r` gives it when the template reads
    // the count from the records; no limit when none is given.
    int rowsPerPage(const ReportSection& s, int r)
    {
        // A count read from the records is evaluated at record r. A blank or non-numeric text
        // converts to 0, which means no limit.
        int n = s.maxRowsPerPage;
        if (!s.maxRowsPerPageFrom.isEmpty()) {
            const int keep = m_row;
            m_row = r;
            n = evaluate(s.maxRowsPerPageFrom).trimmed().toInt();
            m_row = keep;
        }
        return n > 0 ? n : std::numeric_limits<int>::max();
    }

    void section(const ReportSection& s)
    {
        const Dataset* d = dataset(s.dataset);
        // A section with no records places nothing, not even its header or footer.
        const int n = hasRows(d) ? d->recordCount() : 0;
        if (n == 0)
            return;
        m_alias = s.dataset;
        m_row = 0;
        // Example: content width 190 with 2 columns gives cells 95 wide, cell c starting at the
        // left margin plus 95 c.
        const double cellWidth = m_t.contentWidth() / s.columns;
        if (s.header && visible(*s.header)) {
            const Instance header = make(*s.header);
            // The header is kept with the first record: both move to a new page when they do not
            // fit together.
            const double first = make(s.detail).height;
            if (m_y + header.height + first > m_limit + kEpsilon && m_bodyOnPage)
                newPage();
            putHere(header);
            // The header repeats only when it is shown, so newPage() can always rely on it
            // existing.
            if (s.repeatHeader) {
                m_repeating = &s;
                m_repeatRow = 0;
            }
        }
        m_rowsOnPage = 0;
        QString group;
        for (int r = 0; r < n;) {
            m_row = r;
            if (!s.groupBy.isEmpty()) {
                const QString value = evaluate(s.groupBy);
                if (r == 0 || value != group) {
                    // The group footer reads the group's last record. m_repeatRow is set to it
                    // too, so a header repeated before that footer reads the same group.
                    if (r > 0 && s.groupFooter) {
                        m_row = m_repeatRow = r - 1;
                        place(*s.groupFooter);
                        m_row = r;
                    }
                    // A header repeated at the top of a page reads the first record of that page.
                    m_repeatRow = r;
                    if (r > 0 && s.pagePerGroup && m_bodyOnPage)
                        newPage();
                    if (s.groupHeader)
                        place(*s.groupHeader);
                    group = value;
                }
            }
            m_repeatRow = r;
            // One line of records side by side; a new group starts a new line.
            QList<Instance> cells;
            double height = 0;
            int taken = 0;
            // Example: with 3 columns and groups A, A, B, B, B, the first line takes records 0 and
            // 1 and stops at record 2, so group B starts a new line.
            while (taken < s.columns && r + taken < n) {
                m_row = r + taken;
                if (taken > 0 && !s.groupBy.isEmpty() && evaluate(s.groupBy) != group)
                    break;
                cells << make(s.detail);
                height = std::max(height, cells.last().height);
                ++taken;
            }
            // The row limit counts lines, not records, and is evaluated at the line's first
            // record. The cells were built before this break, so moving to a new page does not
            // rebuild them.
            if ((m_rowsOnPage > 0 && m_rowsOnPage >= rowsPerPage(s, r)) ||
                (m_y + height > m_limit + kEpsilon && m_bodyOnPage))
                newPage();
            for (int c = 0; c < cells.size(); ++c) {
                fitToHeight(cells[c], height);
                put(cells[c], m_t.margins.left() + c * cellWidth, m_y);
            }
            m_y += height;
            m_bodyOnPage = true;
            ++m_rowsOnPage;
            r += taken;
        }
        // Group and section footers read the last record.
        m_row = n - 1;
        if (!s.groupBy.isEmpty() && s.groupFooter)
            place(*s.groupFooter);
        // Cleared before the section footer, so a footer that moves to a new page does not bring
        // the header with it.
        m_repeating = nullptr;
        if (s.footer)
            place(*s.footer);
    }

    void footers()
    {
        const int total = int(m_out.pages.size());
        // Pages are added back one at a time so [Pagina] in a footer reads that page's own number.
        QList<PreparedPage> pages = std::move(m_out.pages);
        m_out.pages.clear();
        for (int i = 0; i < total; ++i) {
            m_out.pages << std::move(pages[i]);   // [Pagina] reads the page count so far
            // Footers are stacked from the limit down, the same space newPage() kept free on every
            // page.
            double y = m_t.pageSize.height() - m_t.margins.bottom() - m_footerHeight;
            for (const ReportBand& b : m_t.pageFooter) {
                const Instance inst = make(b);
                put(inst, m_t.margins.left(), y);
                y += inst.height;
            }
            for (const ReportBand& b : m_t.overlay)
                put(make(b), m_t.margins.left(), m_t.margins.top());
        }
        // Example: with 3 pages, a footer reading "Page 2 of" and the placeholder becomes "Page 2
        // of 3". Only Text items are scanned.
        const QString count = QString::number(total);
        for (PreparedPage& p : m_out.pages)
            for (PreparedItem& it : p.items)
                if (it.kind == ReportObjectKind::Text && it.text.contains(kTotalPages))
                    it.text.replace(kTotalPages, count);
    }

    // The rows the spreadsheet export writes: the template's table, else every field of the first list.
    void sheet()
    {
        // The template's own sheet table wins. Otherwise every field of the first section's
        // dataset is exported, titled by its field name. A null or closed dataset exports nothing.
        QString alias;
        QStringList fields, titles;
        if (m_t.sheet) {
            alias = m_t.sheet->dataset;
            fields = m_t.sheet->fields;
            titles = m_t.sheet->titles;
        } else if (!m_t.sections.isEmpty()) {
            alias = m_t.sections.first().dataset;
        }
        if (alias.isEmpty())
            return;
        const Dataset* d = dataset(alias);
        if (!d || !d->active())
            return;
        if (fields.isEmpty())
            for (const ::Field* f : d->fields())
                fields << f->fieldName(), titles << f->fieldName();
        // Every named field must exist, or the whole preparation throws.
        for (const QString& f : fields)
            if (!d->findField(f))
                throw ReportError(QStringLiteral("O campo \"%1\" não existe nos dados \"%2\" do relatório \"%3\".")
                                      .arg(f, alias, m_t.name));
        const DatasetSpreadsheetSource source(*d, fields, titles);
        SpreadsheetMemorySource& out = m_out.sheet;
        for (int c = 0; c < source.columnCount(); ++c)
            out.addColumn(source.columnTitle(c), source.columnKind(c), source.columnFormat(c));
        for (int r = 0; r < source.rowCount(); ++r) {
            QVariantList row;
            row.reserve(source.columnCount());
            for (int c = 0; c < source.columnCount(); ++c)
                row << source.cell(r, c);
            out.addRow(std::move(row));
        }
    }
};

int Report::rowsPerPage(int section) const
{
    layout();
    // The print time does not affect the count; invalid here, it becomes Clock::now(). Each call
    // builds a new layout, so nothing is cached between calls.
    ReportLayout l(*this, {});
    return l.rowsPerPage(section);
}

PreparedReport Report::prepare(const QDateTime& printedAt) const
{
    layout();
    // A fresh layout per call: compiled texts and page state never carry over from an earlier run.
    ReportLayout l(*this, printedAt);
    return l.prepare();
}
