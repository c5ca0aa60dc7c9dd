#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

// What a grid, a dataset or an item model offers to the spreadsheet writer: a title per column, a kind per
// column that tells how its values are stored in the sheet, and the cell values row by row.
class SpreadsheetSource {
public:
    enum class Kind {
        Auto,        // taken from each value's type (item models, string grids)
        Text,
        Integer,     // 32-bit
        BigInteger,  // 64-bit
        Decimal,     // number with the column's display format ("#,##0.00" unless it says otherwise)
        Date,        // "dd/mm/yyyy"
        DateTime,    // "dd/mm/yyyy hh:mm:ss"
        Time,        // "hh:mm:ss"
        Boolean,     // "Verdadeiro" / "Falso"
        Sisbov,      // always the text of its digits, never a number Excel would round or show as 1.05E+14
    };

    virtual ~SpreadsheetSource() = default;
    virtual int columnCount() const = 0;
    virtual QString columnTitle(int column) const = 0;
    virtual Kind columnKind(int column) const = 0;
    // Excel number format for Decimal columns (Excel's own notation: "," thousands, "." decimals).
    virtual QString columnFormat(int column) const { return {}; }
    virtual int rowCount() const = 0;
    virtual QVariant cell(int row, int column) const = 0;
    // A string grid decides per cell (a date typed in a text column); everything else keeps the column's kind.
    virtual Kind cellKind(int row, int column) const { return columnKind(column); }
};

// A source held in memory: a thin base for writers filled cell by cell, and handy in tests.
class SpreadsheetMemorySource : public SpreadsheetSource {
public:
    struct Column {
        QString title;
        Kind kind = Kind::Text;
        QString format;
    };
    SpreadsheetMemorySource() = default;
    explicit SpreadsheetMemorySource(std::vector<Column> columns) : m_columns(std::move(columns)) {}
    void addColumn(const QString& title, Kind kind, const QString& format = {});
    void addRow(QVariantList values);
    void setCell(int row, int column, const QVariant& value);   // grows the table as needed

    int columnCount() const override { return int(m_columns.size()); }
    QString columnTitle(int column) const override { return m_columns.at(column).title; }
    Kind columnKind(int column) const override { return m_columns.at(column).kind; }
    QString columnFormat(int column) const override { return m_columns.at(column).format; }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant cell(int row, int column) const override;

private:
    std::vector<Column> m_columns;
    std::vector<QVariantList> m_rows;
};

struct SpreadsheetWriteOptions {
    QString sheetName = QStringLiteral("Planilha1");
    bool titleRow = true;
    QString author = QStringLiteral("TELVA Eras");
    QString comments = QStringLiteral("Telva - Versão ERAS");
    QString trueText = QStringLiteral("Verdadeiro");
    QString falseText = QStringLiteral("Falso");
    // Called every `progressEvery` rows and at the end with the percentage written; returning false cancels.
    std::function<bool(int percent)> progress;
    int progressEvery = 1000;
};

struct SpreadsheetWriteResult {
    enum class Status { Written, Cancelled, Failed };
    Status status = Status::Failed;
    QString error;   // Portuguese, for the user, when Failed
    bool ok() const { return status == Status::Written; }
};

// One sheet of a workbook: what it shows and the name asked for its tab.
struct SpreadsheetSheet {
    const SpreadsheetSource* source = nullptr;
    QString name;
};

class SpreadsheetWriter {
public:
    // Writes one sheet: the title row, then one row per source row. The file appears at `path` only when it is
    // complete: it is built under a temporary name in the same folder and renamed over the target at the end,
    // so a failure or a cancel leaves any earlier file at `path` untouched.
    static SpreadsheetWriteResult write(const SpreadsheetSource& source, const QString& path,
                                        const SpreadsheetWriteOptions& options = {});
    // The same for several sheets, in the order given, into one new workbook (options.sheetName is not used;
    // progress counts the rows of all sheets). Nothing is written when the list is empty.
    static SpreadsheetWriteResult writeSheets(const std::vector<SpreadsheetSheet>& sheets, const QString& path,
                                              const SpreadsheetWriteOptions& options = {});
    // The tab names the writer gives: each name made valid (characters Excel refuses dropped, at most 31
    // characters, "Planilha1" for an empty one), and a name already taken, ignoring case, followed by
    // " (2)", " (3)", ... within the 31 characters.
    static QStringList sheetNames(const QStringList& wanted);

    // The path an export saves to, from the path chosen in the save dialog: a name whose extension starts with
    // ".x" (".xlsx", ".xlsx.xlsx", ".xlsm", ...) is cut there and gets ".xlsx"; any other name, including one
    // ending in ".xls", gets ".xlsx" appended. Only the file name is looked at, never the folders above it.
    static QString exportPath(const QString& chosenPath);

    // Excel's serial day number of a date in the 1900 date system (with its phantom 29/02/1900), or -1 for
    // dates Excel cannot hold (before 01/01/1900 or after 31/12/9999).
    static double excelSerial(const QDate& date);
};
