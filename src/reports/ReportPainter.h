#pragma once
// Draws prepared pages on any device (screen picture, printer, PDF) and measures texts for the layout.
#include "PreparedReport.h"

class QPainter;

namespace ReportPainter {

// Draws one page; `pixelsPerMm` maps the page's millimetres to the device (the painter's origin is the
// page's top left corner).
void paintPage(QPainter& painter, const PreparedPage& page, double pixelsPerMm);

// Height in millimetres that the text needs in a box of the object's width, font and wrapping.
double textHeight(const QString& text, const ReportObject& style, double widthMm);

// The page drawn on a picture of `dpi` dots per inch, white behind.
QImage renderPage(const PreparedReport& report, int page, double dpi);

} // namespace ReportPainter
