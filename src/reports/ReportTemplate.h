#pragma once
// What a printed document looks like: an A4 page with margins and bands of objects, read from a template
// file (JSON) under resources/relatorios. Positions and sizes are millimetres from the top left corner of
// the band (or of the column cell, in a band that lays records side by side).
#include <QColor>
#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

// A template or its data could not be used; the message is for the user.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

struct ReportFont {
    QString family = QStringLiteral("Arial");
    double size = 8;   // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QFont toFont() const;
    bool operator==(const ReportFont&) const = default;
};

enum class ReportObjectKind { Text, Line, Frame, Picture, Barcode };

// Sides of an object's frame.
enum ReportFrameSide { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

// How an object's height follows its contents.
enum class ReportStretch {
    None,
    Text,   // grows with its wrapped text; the objects below it move down as much
    Band,   // takes the band's final height (the cells of a row whose neighbour grew)
};

struct ReportObject {
    ReportObjectKind kind = ReportObjectKind::Text;
    QString name;                 // a run shows or hides objects by name
    QRectF rect;
    QString text;                 // literal text with [expressions]; the data of a picture or barcode
    ReportFont font;
    QColor color = Qt::black;
    QColor fill;                  // invalid: no fill
    int align = Qt::AlignLeft | Qt::AlignVCenter;
    int frame = FrameNone;
    double frameWidth = 0.2;      // millimetres; also the width of a line
    bool wordWrap = true;
    ReportStretch stretch = ReportStretch::None;
    bool hidden = false;          // hidden unless a run shows it
    QString format;               // display format of the fields in the text ("#,##0.00", "dd/mm/yyyy"); none: as stored
    int rotation = 0;             // text turned by 90 (reading upwards) or 270 degrees (downwards) inside its box
    bool shrink = false;          // a text its box cannot hold is drawn in a smaller font, down to kMinShrinkPoints,
                                  // so a long name stays whole in a form's fixed box
    static constexpr double kMinShrinkPoints = 3.5;
};

struct ReportBand {
    QString name;                 // a run shows or hides whole bands by name
    double height = 0;
    QList<ReportObject> objects;
    bool hidden = false;
};

// Rows of one dataset, one detail band per record, with the bands around them.
struct ReportSection {
    QString dataset;                       // alias the run binds a dataset to
    std::optional<ReportBand> header;      // before the first record
    bool repeatHeader = true;              // and again at the top of every page the records continue on
    ReportBand detail;
    int columns = 1;                       // records side by side, filled left to right
    int maxRowsPerPage = 0;                // rows of records on one page (0: as many as fit)
    QString maxRowsPerPageFrom;            // or an expression read from each record (a form's lines per page);
                                           // empty or not above 0: as many as fit
    QString groupBy;                       // expression: a record whose value differs opens a new group
    bool pagePerGroup = false;             // and each group after the first starts on a new page
    std::optional<ReportBand> groupHeader;
    std::optional<ReportBand> groupFooter;
    std::optional<ReportBand> footer;      // after the last record
};

// The table written by the spreadsheet export: fields of one dataset with their column titles.
struct ReportSheet {
    QString dataset;
    QStringList fields;
    QStringList titles;
};

struct ReportTemplate {
    QString name;
    QSizeF pageSize{210, 297};             // A4 portrait
    QMarginsF margins{5, 10, 5, 10};       // left, top, right, bottom
    QList<ReportBand> title;               // first page only, above the page header
    QList<ReportBand> pageHeader;          // top of every page
    QList<ReportSection> sections;         // one after the other
    QList<ReportBand> summary;             // once, after the last section
    QList<ReportBand> pageFooter;          // bottom of every page
    QList<ReportBand> overlay;             // over every page from its top margin, taking no room (a form's side
                                           // column beside the rows); reads the first record, as the footer does
    std::optional<ReportSheet> sheet;

    double contentWidth() const { return pageSize.width() - margins.left() - margins.right(); }

    // Reads a template. `fragment` gives the text of a shared block by name (objects placed into a band with
    // "bloco"); it throws ReportError for an unknown block. Throws ReportError for anything malformed.
    using FragmentSource = std::function<QByteArray(const QString& name)>;
    static ReportTemplate fromJson(const QByteArray& json, const FragmentSource& fragment = {});
    // The template of the program's resources: ":/relatorios/<name>.json", blocks from ":/relatorios/blocos/".
    static ReportTemplate load(const QString& name);
};
