#pragma once
// Draws prepared pages on any device (screen picture, printer, PDF) and measures texts for the layout.
#include "PreparedReport.h"
#include <QSizeF>

class QPainter;

namespace ReportPainter {

// Draws one page; `pixelsPerMm` maps the page's millimetres to the device (the painter's origin is the
// page's top left corner).
void paintPage(QPainter& painter, const PreparedPage& page, double pixelsPerMm);

// Height in millimetres that the text needs in a box of the object's width, font and wrapping.
double textHeight(const QString& text, const ReportObject& style, double widthMm);
// Width and height in millimetres that the text takes in a box `widthMm` wide (a word longer than the box
// makes it wider): a box smaller than this cuts the text. A turned text's box is measured along its height.
QSizeF textSize(const QString& text, const ReportObject& style, double widthMm, double pointSize = 0);
// The largest font size, in points, up to the style's, at which the text fits a box of `sizeMm` (a turned text
// along its height), in steps of a quarter point and not below ReportObject::kMinShrinkPoints.
double fittingPointSize(const QString& text, const ReportObject& style, QSizeF sizeMm);

// The page drawn on a picture of `dpi` dots per inch, white behind.
QImage renderPage(const PreparedReport& report, int page, double dpi);

} // namespace ReportPainter
