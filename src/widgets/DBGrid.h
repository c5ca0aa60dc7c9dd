#pragma once
#include "data/DatasetModel.h"
#include <QTableView>
#include <memory>

class Dataset;
class QLabel;
class QLineEdit;

// A grid bound to a Dataset: its columns (fields and titles), the current row kept in step with the
// dataset both ways, double-click and Enter as signals, read-only unless made editable.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    void setDataset(Dataset* ds);
    Dataset* dataset() const { return m_ds; }
    DatasetModel* datasetModel() const { return m_model.get(); }
    // Columns shown (field, title, width, colour); empty: every visible field.
    void setColumns(const QList<DatasetModel::Column>& columns);
    QList<DatasetModel::Column> columns() const;
    // Field names and titles of the visible columns, in the order shown.
    QStringList visibleFields() const;
    QStringList visibleTitles() const;
    void setEditable(bool on);
    void setCellStyle(DatasetModel::CellStyle style);
    // Clicking a title orders the rows by that column (again: descending).
    void setSortOnTitleClick(bool on) { m_sortOnClick = on; }

    // How the widths of the columns without a fixed width follow the rows. OnReset (the default): measured
    // again whenever all the rows are replaced. OnRequest: kept as they are until fitColumns(); for grids
    // whose rows are replaced often, measured once when they are shown.
    enum class ColumnFit { OnReset, OnRequest };
    void setColumnFit(ColumnFit fit) { m_fit = fit; }
    // Measures the columns without a fixed width over the title and the first rows.
    void fitColumns();
    // Rows appended or changed one at a time widen the columns their cells no longer fit (never narrower),
    // measuring those rows only: a grid that starts empty and grows row by row keeps readable columns.
    void setWidenForNewRows(bool on);
    // Fixed column widths (given with the columns or by the fields) are multiplied by this factor: a window
    // scaled to the screen scales its grids' columns with its fonts. 1 by default.
    void setWidthScale(qreal scale);
    qreal widthScale() const { return m_widthScale; }

Q_SIGNALS:
    void rowDoubleClicked();
    void enterPressed();
    void keyPressed(int key);
    void columnEntered(int column);
    // The dataset's suspension ended and the grid shows its rows again.
    void resumed();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    Dataset* m_ds = nullptr;
    std::unique_ptr<DatasetModel> m_model;
    bool m_sortOnClick = false;
    DatasetModel::CellStyle m_style;
    QList<DatasetModel::Column> m_columns;
    bool m_syncing = false;
    bool m_followScheduled = false;
    QString m_sortField;
    bool m_sortDesc = false;
    ColumnFit m_fit = ColumnFit::OnReset;
    bool m_widen = false;
    qreal m_widthScale = 1.0;
    int m_widenFirst = -1;   // rows waiting to be measured (coalesced until the window's messages run)
    int m_widenLast = -1;
    void followDataset(int row);
    void applyWidths(bool measure);
    bool hasFixedWidth(int column) const;
    void widenPending();
};

// A grid with a search line above it and the number of rows below it (the choosers' grid).
class GridPanel : public QWidget {
    Q_OBJECT
public:
    explicit GridPanel(QWidget* parent = nullptr);
    DBGrid* grid() const { return m_grid; }
    QLineEdit* searchLine() const { return m_search; }
    QLabel* countLabel() const { return m_count; }
    // Rows whose visible columns contain the searched text (ignoring case) stay; the others are hidden.
    void applySearch(const QString& text);
    void updateCount();

private:
    DBGrid* m_grid;
    QLineEdit* m_search;
    QLabel* m_count;
    void nomearBusca();
};
