#include "DBGrid.h"
#include "data/Dataset.h"
#include <QHeaderView>
#include <algorithm>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kMeasuredRows = 200;
constexpr int kMinWidth = 40;
constexpr int kMaxWidth = 360;

} // namespace

DBGrid::DBGrid(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setHighlightSections(false);
    // Measuring a column visits this many rows (the vertical header's setting is the one a column's width reads).
    verticalHeader()->setResizeContentsPrecision(kMeasuredRows);
    horizontalHeader()->setStretchLastSection(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (!m_sortOnClick || !m_ds || !m_model)
            return;
        Field* f = m_model->fieldOfColumn(section);
        if (!f)
            return;
        m_sortDesc = (m_sortField == f->fieldName()) ? !m_sortDesc : false;
        m_sortField = f->fieldName();
        m_ds->setIndexFieldNames(m_sortField + (m_sortDesc ? " DESC" : ""));
    });
}

DBGrid::~DBGrid()
{
    setModel(nullptr);
}

void DBGrid::setDataset(Dataset* ds)
{
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    m_ds = ds;
    // The view lets go of the old model before it is destroyed.
    setModel(nullptr);
    m_model = ds ? std::make_unique<DatasetModel>(ds) : nullptr;
    setModel(m_model.get());
    if (!ds)
        return;
    // Columns, colours and editing chosen before the dataset was bound carry over.
    if (m_style)
        m_model->setCellStyle(m_style);
    if (!m_columns.isEmpty())
        m_model->setColumns(m_columns);
    m_model->editable = editTriggers() != QAbstractItemView::NoEditTriggers;
    connect(ds, &Dataset::currentChanged, this, &DBGrid::followDataset);
    connect(m_model.get(), &QAbstractItemModel::modelReset, this, [this] {
        m_widenFirst = m_widenLast = -1;
        applyWidths(m_fit == ColumnFit::OnReset);
        followDataset(m_ds->row());
    });
    auto widen = [this](int first, int last) {
        if (!m_widen)
            return;
        const bool scheduled = m_widenFirst >= 0;
        m_widenFirst = scheduled ? std::min(m_widenFirst, first) : first;
        m_widenLast = scheduled ? std::max(m_widenLast, last) : last;
        if (!scheduled)
            QMetaObject::invokeMethod(this, &DBGrid::widenPending, Qt::QueuedConnection);
    };
    connect(m_model.get(), &QAbstractItemModel::rowsInserted, this,
            [widen](const QModelIndex&, int first, int last) { widen(first, last); });
    connect(m_model.get(), &QAbstractItemModel::dataChanged, this,
            [widen](const QModelIndex& a, const QModelIndex& b) { widen(a.row(), b.row()); });
    // Rows appended one after another (a screen filling the grid in a loop) are followed once, when the
    // loop lets the window's messages through: moving and scrolling to every new row costs far more
    // than appending it.
    connect(m_model.get(), &QAbstractItemModel::rowsInserted, this, [this] {
        if (m_followScheduled)
            return;
        m_followScheduled = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_followScheduled = false;
                if (m_ds)
                    followDataset(m_ds->row());
            },
            Qt::QueuedConnection);
    });
    connect(ds, &Dataset::controlsEnabled, this, [this] {
        followDataset(m_ds->row());
        Q_EMIT resumed();
    });
    applyWidths(true);
    followDataset(ds->row());
}

void DBGrid::setColumns(const QList<DatasetModel::Column>& columns)
{
    m_columns = columns;
    if (m_model)
        m_model->setColumns(columns);
    applyWidths(true);
}

QList<DatasetModel::Column> DBGrid::columns() const { return m_model ? m_model->columns() : QList<DatasetModel::Column>(); }

QStringList DBGrid::visibleFields() const
{
    QStringList out;
    if (!m_model)
        return out;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        if (Field* f = m_model->fieldOfColumn(c))
            out << f->fieldName();
    }
    return out;
}

QStringList DBGrid::visibleTitles() const
{
    QStringList out;
    if (!m_model)
        return out;
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!isColumnHidden(c) && m_model->fieldOfColumn(c))
            out << m_model->headerData(c, Qt::Horizontal).toString();
    return out;
}

void DBGrid::setEditable(bool on)
{
    if (m_model)
        m_model->editable = on;
    setEditTriggers(on ? (QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed)
                       : QAbstractItemView::NoEditTriggers);
}

void DBGrid::setCellStyle(DatasetModel::CellStyle style)
{
    m_style = style;
    if (m_model)
        m_model->setCellStyle(std::move(style));
}

bool DBGrid::hasFixedWidth(int c) const
{
    const auto& cols = m_model->columns();
    if (c < cols.size() && cols[c].width > 0)
        return true;
    const Field* f = m_model->fieldOfColumn(c);
    return f && f->displayWidth > 0;
}

void DBGrid::applyWidths(bool measure)
{
    if (!m_model)
        return;
    const auto cols = m_model->columns();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        int w = c < cols.size() ? cols[c].width : 0;
        if (w <= 0)
            if (Field* f = m_model->fieldOfColumn(c))
                w = f->displayWidth > 0 ? f->displayWidth * 8 : 0;
        if (w > 0) {
            setColumnWidth(c, qRound(w * m_widthScale));
        } else if (measure) {
            // Wide enough for the title and the first rows, within reason.
            resizeColumnToContents(c);
            setColumnWidth(c, std::clamp(columnWidth(c) + 8, kMinWidth, kMaxWidth));
        }
    }
}

void DBGrid::fitColumns() { applyWidths(true); }

void DBGrid::setWidthScale(qreal scale)
{
    m_widthScale = scale > 0 ? scale : 1.0;
    applyWidths(true);
}

void DBGrid::setWidenForNewRows(bool on)
{
    m_widen = on;
    if (!on)
        m_widenFirst = m_widenLast = -1;
}

void DBGrid::widenPending()
{
    const int first = m_widenFirst, rows = m_model ? m_model->rowCount() : 0;
    // A long burst of rows is measured as a reset measures: its first rows only.
    const int last = std::min({m_widenLast, rows - 1, first + kMeasuredRows - 1});
    m_widenFirst = m_widenLast = -1;
    if (!m_model || !m_widen || first < 0 || first > last)
        return;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (isColumnHidden(c) || hasFixedWidth(c))
            continue;
        int w = columnWidth(c);
        for (int r = first; r <= last; ++r)
            w = std::max(w, std::min(sizeHintForIndex(m_model->index(r, c)).width() + (showGrid() ? 1 : 0) + 8, kMaxWidth));
        if (w > columnWidth(c))
            setColumnWidth(c, w);
    }
}

void DBGrid::followDataset(int row)
{
    // Suspended or about to follow an appended row: the current row is taken when that happens.
    if (m_syncing || !m_model || m_followScheduled || (m_ds && m_ds->controlsDisabled()))
        return;
    m_syncing = true;
    if (row >= 0 && row < m_model->rowCount()) {
        const int col = currentIndex().isValid() ? currentIndex().column() : 0;
        const QModelIndex idx = m_model->index(row, std::max(0, std::min(col, m_model->columnCount() - 1)));
        setCurrentIndex(idx);
        scrollTo(idx);
    } else {
        clearSelection();
    }
    m_syncing = false;
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid() && previous.isValid() && current.column() != previous.column())
        Q_EMIT columnEntered(current.column());
    if (m_syncing || !m_ds || !current.isValid())
        return;
    if (current.row() != m_ds->row()) {
        m_syncing = true;
        m_ds->setRow(current.row());
        m_syncing = false;
    }
}

void DBGrid::keyPressEvent(QKeyEvent* e)
{
    Q_EMIT keyPressed(e->key());
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && state() != QAbstractItemView::EditingState) {
        Q_EMIT enterPressed();
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QModelIndex idx = indexAt(e->pos());
    if (idx.isValid() && (!m_model || !m_model->editable || !(m_model->flags(idx) & Qt::ItemIsEditable))) {
        Q_EMIT rowDoubleClicked();
        return;
    }
    QTableView::mouseDoubleClickEvent(e);
}

GridPanel::GridPanel(QWidget* parent) : QWidget(parent)
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit(this);
    m_search->setObjectName("edtBusca");
    m_search->setPlaceholderText("Pesquisar...");
    m_search->setAccessibleName("Pesquisar");
    m_search->setClearButtonEnabled(true);
    nomearBusca();
    m_grid = new DBGrid(this);
    m_grid->setSortOnTitleClick(true);
    m_count = new QLabel(this);
    m_count->setObjectName("lblRegistros");
    lay->addWidget(m_search);
    lay->addWidget(m_grid, 1);
    lay->addWidget(m_count);
    connect(m_search, &QLineEdit::textChanged, this, &GridPanel::applySearch);
    connect(m_grid, &DBGrid::resumed, this, &GridPanel::updateCount);
}

void GridPanel::nomearBusca()
{
    m_search->setAccessibleName(QStringLiteral("Pesquisar"));
    // The clear button inside the line shows an icon only.
    for (QToolButton* b : m_search->findChildren<QToolButton*>()) {
        b->setAccessibleName(QStringLiteral("Limpar Pesquisa"));
        b->setToolTip(QStringLiteral("Limpar Pesquisa"));
    }
}

void GridPanel::applySearch(const QString& text)
{
    Dataset* ds = m_grid->dataset();
    if (!ds)
        return;
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        ds->setFiltered(false);
    } else {
        const QStringList fields = m_grid->visibleFields();
        ds->setFilter([fields, t](const Dataset& d, int storageRow) {
            for (const QString& f : fields)
                if (d.fieldByName(f).displayTextOf(d.storageValue(storageRow, f)).contains(t, Qt::CaseInsensitive))
                    return true;
            return false;
        });
        ds->setFiltered(true);
    }
    updateCount();
}

void GridPanel::updateCount()
{
    Dataset* ds = m_grid->dataset();
    if (ds && ds->controlsDisabled())
        return;   // counted once when the grid is shown again
    const int n = ds && ds->active() ? ds->recordCount() : 0;
    m_count->setText(QString("%1 registro(s)").arg(n));
}
