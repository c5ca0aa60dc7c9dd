#pragma once
#include "SpreadsheetWriter.h"
#include <QList>

class Dataset;
class Field;

// The columns of a grid over a dataset, as the spreadsheet writer takes them: one column per listed field,
// in the listed order, with the listed titles, over every row of the dataset in its current order.
// Each column is stored by its field's kind: dates as dates, numbers as numbers (with the field's display
// format when it is a number format, so a management number keeps its leading zeros), booleans as
// "Verdadeiro"/"Falso", SISBOV numbers as the text of their 15 digits, texts as texts. A field whose
// text is computed for display is written as the grid shows it.
class DatasetSpreadsheetSource : public SpreadsheetSource {
public:
    // Unknown field names are skipped. Titles default to the fields' display labels.
    DatasetSpreadsheetSource(const Dataset& dataset, const QStringList& fields, const QStringList& titles = {});

    int columnCount() const override { return int(m_columns.size()); }
    QString columnTitle(int column) const override { return m_columns.at(column).title; }
    Kind columnKind(int column) const override { return m_columns.at(column).kind; }
    QString columnFormat(int column) const override { return m_columns.at(column).format; }
    int rowCount() const override;
    QVariant cell(int row, int column) const override;

    // How a field is written, and with which number format (for Decimal).
    static Kind kindOf(const Field& field, QString* format = nullptr);

private:
    struct Column {
        int field;
        QString title;
        Kind kind;
        QString format;
        bool displayText;
    };
    const Dataset& m_ds;
    QList<Column> m_columns;
};
