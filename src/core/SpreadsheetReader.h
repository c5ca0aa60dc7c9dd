#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// One sheet as a rectangle of values: QString, double, qlonglong (numbers without a fraction), QDate, QDateTime,
// QTime, bool, or a null QVariant for an empty cell. Row 0 is the sheet's first row, column 0 its column A.
class SpreadsheetTable {
public:
    int rowCount() const { return int(m_rows.size()); }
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

    // Building: an empty value (null or "") does not grow the rectangle.
    void setValue(int row, int column, const QVariant& value);
    void clear();

private:
    std::vector<std::vector<QVariant>> m_rows;   // each row only as long as its last value
    int m_columns = 0;
};

struct SpreadsheetReadResult {
    bool ok = false;
    QString error;            // for the user, in Portuguese, when !ok
    QStringList sheetNames;   // every sheet of the workbook, in order (when the workbook could be opened)
    QString sheetName;        // the sheet that was read
    SpreadsheetTable table;
};

// Reads a sheet of an Excel workbook: .xlsx (Office Open XML) or .xls (Excel 97-2003). The format is told by the
// file's content, not its extension, so a workbook saved under the other extension is read too.
class SpreadsheetReader {
public:
    static SpreadsheetReadResult read(const QString& path, int sheetIndex = 0);
    static SpreadsheetReadResult read(const QString& path, const QString& sheetName);

    // Date of an Excel serial day number, in the 1900 system (with its phantom 29/02/1900) or the 1904 system.
    static QDate dateFromSerial(double serial, bool date1904 = false);
    static QDateTime dateTimeFromSerial(double serial, bool date1904 = false);

    // True when an Excel number format code shows a date or a time.
    static bool isDateFormat(int numFmtId, const QString& formatCode);
};
