#pragma once
#include "SpreadsheetTable.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

struct SpreadsheetReadResult {
    bool ok = false;
    QString error;            // for the user, in Portuguese, when !ok
    QStringList sheetNames;   // every sheet of the workbook, in order (when the workbook could be opened)
    QString sheetName;        // the sheet that was read
    SpreadsheetTable table;
};

// What one workbook may make the program hold or spend. The defaults lie far above the program's largest sheets
// (every animal of a big herd, a few dozen columns); a workbook beyond them is refused with a message instead of
// taking the program's memory or time. A cell's text is always bounded by Excel's own 32,767 characters.
struct SpreadsheetLimits {
    qint64 fileBytes = qint64(512) * 1024 * 1024;
    qint64 partBytes = qint64(512) * 1024 * 1024;   // the uncompressed XML of one part of an .xlsx
    int entries = 10000;                             // parts of an .xlsx package
    qint64 cells = 4000000;                          // cells that hold a value
    qint64 sharedStrings = 4000000;
    qint64 textCharacters = qint64(64) * 1024 * 1024;   // every text kept, shared or in cells
    // An .xls is read by a helper process of our own, which may crash on a damaged file without harm.
    int xlsSeconds = 30;
    qint64 xlsMemoryBytes = qint64(1) * 1024 * 1024 * 1024;
};

// Reads a sheet of an Excel workbook: .xlsx (Office Open XML) or .xls (Excel 97-2003). The format is told by the
// file's content, not its extension, so a workbook saved under the other extension is read too.
class SpreadsheetReader {
public:
    static SpreadsheetReadResult read(const QString& path, int sheetIndex = 0);
    static SpreadsheetReadResult read(const QString& path, const QString& sheetName);
    static SpreadsheetReadResult read(const QString& path, int sheetIndex, const SpreadsheetLimits& limits);
    static SpreadsheetReadResult read(const QString& path, const QString& sheetName, const SpreadsheetLimits& limits);

    // Date of an Excel serial day number, in the 1900 system (with its phantom 29/02/1900) or the 1904 system.
    static QDate dateFromSerial(double serial, bool date1904 = false);
    static QDateTime dateTimeFromSerial(double serial, bool date1904 = false);

    // True when an Excel number format code shows a date or a time.
    static bool isDateFormat(int numFmtId, const QString& formatCode);
};
