#pragma once
#include <QDate>
#include <QLatin1String>
#include <QString>
#include <QStringView>
#include <QTime>
#include <QVariant>
#include <vector>

// One sheet as a rectangle of values: QString, double, qlonglong (numbers without a fraction), QDate, QDateTime,
// QTime, bool, or a null QVariant for an empty cell. Row 0 is the sheet's first row, column 0 its column A.
// Only the cells that hold a value are stored: one value far out (row 1,000,000 or column XFD) costs one cell.
class SpreadsheetTable {
public:
    int rowCount() const { return m_rowCount; }
    int columnCount() const { return m_columns; }
    // Null outside the rectangle.
    QVariant value(int row, int column) const;
    // The cell as a grid shows it: dates "dd/mm/yyyy", date-times "dd/mm/yyyy hh:mm:ss", times "hh:mm:ss",
    // whole numbers with all their digits (never an exponent), other numbers with a decimal comma,
    // booleans "Verdadeiro"/"Falso", empty cells "".
    QString text(int row, int column) const;
    bool isEmpty(int row, int column) const { return value(row, column).isNull(); }

    // Text of any value as `text` gives it.
    static QString displayText(const QVariant& value);

    // Cells that hold a value.
    qint64 cellCount() const { return m_cells; }

    // Building: an empty value (null or "") does not grow the rectangle. Given in the order of the sheet
    // (row by row, left to right) each cell is appended; other orders cost a search. A cell given again keeps
    // the last value.
    void setValue(int row, int column, const QVariant& value);

    // The same for a reader that knows what each cell holds, without a QVariant on the way.
    void setInteger(int row, int column, qint64 value);
    void setReal(int row, int column, double value);
    void setDate(int row, int column, const QDate& value);   // an invalid date stores nothing
    void setTime(int row, int column, const QTime& value);   // an invalid time stores nothing
    // The instant, shown at `offsetSeconds` from UTC (the offset the local time had then).
    void setDateTime(int row, int column, qint64 msecsSinceEpoch, int offsetSeconds);

    // Texts are kept together in the table, not one allocation each. addText stores a text once (at most
    // kMaxText characters; longer throws std::length_error) and gives a reference that any number of cells may
    // hold through setText: a workbook's shared strings are stored once for all the cells that show them.
    static constexpr qsizetype kMaxText = 65535;
    struct TextRef {
        qint64 at = 0;
        quint16 length = 0;   // 0: the empty text, which stores nothing
    };
    TextRef addText(QStringView text);
    TextRef addText(QLatin1String text);
    void setText(int row, int column, TextRef text);

    void clear();

private:
    // A cell in 16 bytes: numbers, dates, times, date-times and booleans in place; a text by its place among the
    // table's texts; anything else (texts beyond kMaxText, date-times of any other kind) by its place in
    // m_boxed. A big sheet holds millions of cells.
    enum class Kind : quint8 { Integer, Real, Date, Time, DateTime, Boolean, Text, Boxed };
    struct Cell {
        int column;
        Kind kind;
        quint16 extra;   // Text: its length; DateTime: the offset from UTC in minutes (as qint16)
        union {
            qint64 integer;   // Integer; Date (Julian day); Time (ms since midnight); DateTime (ms since the
                              // epoch); Boolean; Text (block << 32 | position); Boxed (place in m_boxed)
            double real;
        };
    };
    struct Row {
        int row;
        std::vector<Cell> cells;   // ascending by column
    };
    Cell* place(int row, int column);   // the cell to fill, new or given again
    void put(int row, int column, Kind kind, quint16 extra, qint64 integer);
    void putBoxed(int row, int column, const QVariant& value);
    QString& blockFor(qsizetype length, TextRef& ref);   // the block a new text of `length` goes to
    QVariant valueOf(const Cell& cell) const;

    std::vector<Row> m_rows;   // ascending by row; rows without a value are absent
    // The texts, end to end in blocks that are never moved once filled; a text never spans two blocks.
    std::vector<QString> m_texts;
    std::vector<QVariant> m_boxed;
    int m_rowCount = 0;
    int m_columns = 0;
    qint64 m_cells = 0;
};
