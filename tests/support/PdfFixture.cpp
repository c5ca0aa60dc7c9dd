#include "PdfFixture.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

constexpr int kResolution = 300;

double mm(double millimetres)
{
    return millimetres / 25.4 * kResolution;
}

QFont fixtureFont(double pointSize)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(pointSize);
    f.setStyleStrategy(QFont::PreferNoShaping);
    f.setKerning(false);
    return f;
}

} // namespace

PdfFixture::PdfFixture() = default;

PdfFixture::PdfFixture(const Options& options) : m_options(options) {}

PdfFixture& PdfFixture::line(const QString& text)
{
    m_items.push_back({Item::Text, {text}, 0});
    return *this;
}

PdfFixture& PdfFixture::lines(const QStringList& texts)
{
    for (const QString& t : texts)
        line(t);
    return *this;
}

PdfFixture& PdfFixture::columns(const QStringList& cells, double gapMm)
{
    m_items.push_back({Item::Columns, cells, gapMm});
    return *this;
}

PdfFixture& PdfFixture::pageBreak()
{
    m_items.push_back({Item::Break, {}, 0});
    return *this;
}

bool PdfFixture::write(const QString& path, QString* error) const
{
    QFile::remove(path);
    QPdfWriter writer(path);
    writer.setResolution(kResolution);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(m_options.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator(QStringLiteral("PdfFixture"));
    QPainter p;
    if (!p.begin(&writer)) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    const QFont font = fixtureFont(m_options.pointSize);
    p.setFont(font);
    const QFontMetricsF fm(font, &writer);
    const double left = mm(15);
    const double top = mm(15) + fm.ascent();
    const double spacing = fm.lineSpacing();
    const double pageWidth = writer.width();

    auto startPage = [&] {
        p.resetTransform();
        if (m_options.sideways) {
            // The page's own frame turned a quarter: text runs from the top of the page down.
            p.translate(pageWidth, 0);
            p.rotate(90);
        }
    };
    startPage();
    int row = 0;
    auto nextPage = [&] {
        writer.newPage();
        startPage();
        row = 0;
    };

    for (const Item& item : m_items) {
        if (item.kind == Item::Break) {
            nextPage();
            continue;
        }
        if (row == m_options.linesPerPage)
            nextPage();
        const double y = top + row * spacing;
        if (item.kind == Item::Text) {
            p.drawText(QPointF(left, y), item.cells.value(0));
        } else {
            std::vector<double> xs;
            double x = left;
            for (const QString& cell : item.cells) {
                xs.push_back(x);
                x += fm.horizontalAdvance(cell) + mm(item.gapMm);
            }
            for (int i = int(item.cells.size()) - 1; i >= 0; --i)
                p.drawText(QPointF(xs[size_t(i)], y), item.cells.at(i));
        }
        ++row;
    }
    if (!p.end()) {
        if (error)
            *error = QStringLiteral("cannot finish %1").arg(path);
        return false;
    }
    return true;
}

bool PdfFixture::writeLines(const QString& path, const QStringList& lines, int linesPerPage)
{
    Options o;
    o.linesPerPage = linesPerPage;
    return PdfFixture(o).lines(lines).write(path);
}

bool PdfFixture::writeWithoutText(const QString& path)
{
    QFile::remove(path);
    QPdfWriter writer(path);
    writer.setResolution(kResolution);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter p;
    if (!p.begin(&writer))
        return false;
    p.setPen(QPen(Qt::black, 8));
    p.drawRect(QRectF(mm(20), mm(20), mm(120), mm(60)));
    p.drawLine(QPointF(mm(20), mm(20)), QPointF(mm(140), mm(80)));
    return p.end();
}
