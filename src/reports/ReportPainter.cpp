/*
 * Draws prepared report pages on any QPainter device and measures texts for the layout. Measuring
 * and drawing use the same inset box and alignment flags, so a height from textSize matches what
 * paintPage later draws. Geometry stays in millimetres and is scaled by a pixels-per-millimetre
 * factor k only at the moment of measuring or drawing. paintPage handles the items in page order:
 * fill, then the content for the item's kind, then the frame. renderPage wraps this in a white
 * QImage at a given dpi.
 */
#include "ReportPainter.h"
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <optional>

namespace ReportPainter {

namespace {

// Room between a text and its box, so framed cells do not touch their text.
constexpr double kInsetX = 0.6;
// Insets are in millimetres on each side, so textSize adds twice each one back onto the measured
// text.
constexpr double kInsetY = 0.2;
// Texts are measured at printer resolution, where rounding to whole pixels costs nothing.
constexpr double kMeasureDpi = 1200;

// Measuring always asks for wrapping when the object wraps. drawFlags may drop it for texts
// without blanks.
int textFlags(const ReportObject& o) { return o.align | (o.wordWrap ? Qt::TextWordWrap : 0); }

// A text without blanks has nowhere to break: drawing it without line breaking gives the same page, faster.
int drawFlags(const ReportObject& o, const QString& text)
{
    const bool breaks = o.wordWrap && std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
    return o.align | (breaks ? Qt::TextWordWrap : 0);
}

// Pen changes are written into the PDF as they happen: only change what differs.
void usePen(QPainter& p, const QColor& color, double widthPx)
{
    // The pen is compared field by field, so repeated items of one colour and width set it only
    // once.
    const QPen& current = p.pen();
    if (current.color() != color || current.widthF() != widthPx || current.capStyle() != Qt::SquareCap) {
        QPen pen(color, widthPx);
        pen.setCapStyle(Qt::SquareCap);
        p.setPen(pen);
    }
}

QRectF textBox(const QRectF& r) { return r.adjusted(kInsetX, kInsetY, -kInsetX, -kInsetY); }

// Scales millimetres to device pixels. At 96 dpi k is 96 / 25.4 ≈ 3.78, so a 10 mm box becomes
// about 37.8 px.
QRectF toDevice(const QRectF& r, double k) { return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k); }

// `sides` is a bit set. FrameAll is drawn as one rectangle, and any other combination as one line
// per flagged side. The pen width is floored at 0.5 device pixels.
void drawFrame(QPainter& p, const QRectF& r, int sides, double widthPx, const QColor& color)
{
    if (!sides)
        return;
    usePen(p, color, std::max(widthPx, 0.5));
    p.setBrush(Qt::NoBrush);
    if (sides == FrameAll) {
        p.drawRect(r);
        return;
    }
    if (sides & FrameLeft)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (sides & FrameTop)
        p.drawLine(r.topLeft(), r.topRight());
    if (sides & FrameRight)
        p.drawLine(r.topRight(), r.bottomRight());
    if (sides & FrameBottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

} // namespace

QSizeF textSize(const QString& text, const ReportObject& style, double widthMm, double pointSize)
{
    // A 1×1 image whose dots per metre say 1200 dpi (1200 / 0.0254 ≈ 47244 dpm). Font metrics
    // taken against it use that resolution and not the screen's. It is built once, on first use.
    static const QImage reference = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        const int dpm = int(kMeasureDpi / 0.0254 + 0.5);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    const double k = kMeasureDpi / 25.4;
    ReportFont font = style.font;
    if (pointSize > 0)
        font.size = pointSize;
    const QFontMetricsF fm(font.toFont(), &reference);
    // A box 1e5 mm tall is in effect unbounded, so only the width limits the wrapping.
    const QRectF box = textBox(QRectF(0, 0, widthMm, 1e5));
    const QRectF used = fm.boundingRect(toDevice(box, k), textFlags(style), text);
    // Back to millimetres with the insets added. With k ≈ 47.24 px/mm, 236 px of text height
    // becomes about 5.0 mm, plus 0.4 mm, giving 5.4 mm.
    return QSizeF(used.width() / k + 2 * kInsetX, used.height() / k + 2 * kInsetY);
}

double textHeight(const QString& text, const ReportObject& style, double widthMm)
{
    return textSize(text, style, widthMm).height();
}

double fittingPointSize(const QString& text, const ReportObject& style, QSizeF sizeMm)
{
    // A turned text runs along the box's height, so width and height swap before fitting.
    if (style.rotation != 0)
        sizeMm.transpose();
    auto fits = [&](double pt) {
        const QSizeF need = textSize(text, style, sizeMm.width(), pt);
        return need.width() <= sizeMm.width() + 0.01 && need.height() <= sizeMm.height() + 0.01;
    };
    double pt = style.font.size;
    // Steps down a quarter point at a time, allowing 0.01 mm for rounding. A 10 pt text that first
    // fits at 9.5 pt takes two steps. The loop stops at kMinShrinkPoints whether or not the text
    // fits there, and a style already at or below that size is returned unchanged.
    while (pt > ReportObject::kMinShrinkPoints && !fits(pt))
        pt = std::max(ReportObject::kMinShrinkPoints, pt - 0.25);
    return pt;
}

void paintPage(QPainter& p, const PreparedPage& page, double k)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // Remembers the last font set, so setFont runs only when an item's font differs.
    std::optional<ReportFont> lastFont;
    for (const PreparedItem& it : page.items) {
        const ReportObject& o = *it.style;
        const QRectF r = toDevice(it.rect, k);
        // The fill goes under the content. Lines never get one.
        if (o.fill.isValid() && o.kind != ReportObjectKind::Line)
            p.fillRect(r, o.fill);
        switch (it.kind) {
        case ReportObjectKind::Text:
            if (!it.text.isEmpty()) {
                ReportFont font = o.font;
                if (it.fontSize > 0)
                    font.size = it.fontSize;
                if (!lastFont || !(*lastFont == font)) {
                    p.setFont(font.toFont());
                    lastFont = font;
                }
                // Text takes only the pen's colour: a frame's pen of that colour serves as it is.
                if (p.pen().color() != o.color)
                    usePen(p, o.color, 0);
                if (o.rotation == 0) {
                    p.drawText(toDevice(textBox(it.rect), k), drawFlags(o, it.text), it.text);
                } else {
                    // Turned about the box's centre: the text runs along the box's height and wraps across
                    // its width.
                    const QRectF turned(-it.rect.height() / 2, -it.rect.width() / 2, it.rect.height(), it.rect.width());
                    p.save();
                    p.translate(r.center());
                    p.rotate(-o.rotation);
                    p.drawText(toDevice(textBox(turned), k), drawFlags(o, it.text), it.text);
                    p.restore();
                }
            }
            break;
        case ReportObjectKind::Line:
            usePen(p, o.color, std::max(o.frameWidth * k, 0.5));
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ReportObjectKind::Picture:
            if (!it.image.isNull())
                p.drawImage(r, it.image);
            break;
        case ReportObjectKind::Barcode:
            // Bars are fractions of the item's box. A bar at x 0.5, 0.02 wide, in a 40 px box
            // starts 20 px in and is 0.8 px wide.
            for (const QRectF& bar : it.bars)
                p.fillRect(QRectF(r.x() + bar.x() * r.width(), r.y() + bar.y() * r.height(), bar.width() * r.width(),
                                  bar.height() * r.height()),
                           o.color);
            break;
        case ReportObjectKind::Frame: break;
        }
        // A frame object with neither sides nor fill gets all four sides, so it still shows.
        // Frames are always black, whatever the object's colour.
        const int sides = it.kind == ReportObjectKind::Frame && o.frame == FrameNone && !o.fill.isValid() ? FrameAll
                                                                                                          : o.frame;
        if (it.kind != ReportObjectKind::Line)
            drawFrame(p, r, sides, o.frameWidth * k, Qt::black);
    }
    p.restore();
}

// The image size is rounded to whole pixels. A4's 210 mm at 96 dpi gives 793.7 + 0.5, which
// becomes 794 px. A page index out of range yields a blank white page of that size.
QImage renderPage(const PreparedReport& report, int page, double dpi)
{
    const double k = dpi / 25.4;
    QImage img(QSize(int(report.pageSize.width() * k + 0.5), int(report.pageSize.height() * k + 0.5)),
               QImage::Format_RGB32);
    const int dpm = int(dpi / 0.0254 + 0.5);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    if (page < 0 || page >= report.pages.size())
        return img;
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintPage(p, report.pages[page], k);
    return img;
}

} // namespace ReportPainter
