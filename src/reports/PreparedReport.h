#pragma once
// A report laid out into pages: what the preview shows, the printer prints and the PDF holds. Every
// position is in millimetres from the page's top left corner.
#include "ReportTemplate.h"
#include "core/SpreadsheetWriter.h"
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>

struct PreparedItem {
    ReportObjectKind kind = ReportObjectKind::Text;
    QRectF rect;
    QString text;                 // Text: the final text
    const ReportObject* style = nullptr;   // font, colours, alignment, frame (owned by the report's template)
    double fontSize = 0;          // Text: points, when the text was shrunk to fit its box; 0: the style's
    QImage image;                 // Picture: the picture, drawn into `rect`
    QList<QRectF> bars;           // Barcode: the bars, as fractions of `rect`
};

struct PreparedPage {
    QList<PreparedItem> items;
};

struct PreparedReport {
    QString name;                 // the report's name: title of the preview, name of the exported files
    QSizeF pageSize{210, 297};
    QList<PreparedPage> pages;
    SpreadsheetMemorySource sheet;   // the detail rows, as the spreadsheet export writes them
    std::shared_ptr<const ReportTemplate> layout;   // keeps the styles the items point to alive
};
