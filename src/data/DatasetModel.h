#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <functional>
#include "Dataset.h"

class Field;

// Shows a Dataset in a view: one column per visible field (or per listed column), titles from the
// display labels, texts through the display formats. In-place editing writes through the dataset.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        Column(const QString& field_ = {}, const QString& title_ = {}, int width_ = 0, const QColor& background_ = {},
               bool readOnly_ = false)
            : field(field_), title(title_), width(width_), background(background_), readOnly(readOnly_)
        {
        }
        QString field;
        QString title;           // empty: the field's display label
        int width;
        QColor background;       // column colour (invalid: the view's)
        bool readOnly;
    };

    explicit DatasetModel(Dataset* dataset, QObject* parent = nullptr);
    Dataset* dataset() const { return m_ds; }

    void setColumns(const QList<Column>& columns);   // empty list: every visible field
    const QList<Column>& columns() const { return m_columns; }
    Field* fieldOfColumn(int column) const;
    int columnOfField(const QString& field) const;

    bool editable = false;
    // Cell colours and fonts decided by the screen (row of the current order, field of the column).
    using CellStyle = std::function<QVariant(int row, const Field& field, int role)>;
    void setCellStyle(CellStyle style) { m_style = std::move(style); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    QPointer<Dataset> m_ds;
    QList<Column> m_columns;
    QList<Field*> m_fieldCols;
    int m_rows = 0;
    CellStyle m_style;
    bool m_stale = false;   // rows changed while the dataset's grids were suspended

    // True while the dataset's grids are suspended (and remembers that the model must catch up).
    bool suspended();

    void rebuildColumns();
    void reset();
};
