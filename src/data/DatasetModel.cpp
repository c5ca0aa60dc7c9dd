#include "DatasetModel.h"
#include "Dataset.h"

DatasetModel::DatasetModel(Dataset* dataset, QObject* parent) : QAbstractTableModel(parent), m_ds(dataset)
{
    rebuildColumns();
    m_rows = dataset->active() ? dataset->recordCount() : 0;
    // New columns are taken at once even while the grids are suspended: the old field objects are gone.
    connect(dataset, &Dataset::fieldsChanged, this, &DatasetModel::reset);
    // While the dataset's grids are suspended the model keeps what it last showed and catches up once.
    connect(dataset, &Dataset::rowsReset, this, [this] {
        if (!suspended())
            reset();
    });
    connect(dataset, &Dataset::rowAboutToBeInserted, this, [this](int r) {
        if (!suspended())
            beginInsertRows({}, r, r);
    });
    connect(dataset, &Dataset::rowInserted, this, [this](int) {
        if (suspended())
            return;
        ++m_rows;
        endInsertRows();
    });
    connect(dataset, &Dataset::rowAboutToBeRemoved, this, [this](int r) {
        if (!suspended())
            beginRemoveRows({}, r, r);
    });
    connect(dataset, &Dataset::rowRemoved, this, [this](int) {
        if (suspended())
            return;
        --m_rows;
        endRemoveRows();
    });
    connect(dataset, &Dataset::rowChanged, this, [this](int r) {
        if (!suspended() && r >= 0 && r < m_rows && !m_fieldCols.isEmpty())
            Q_EMIT dataChanged(index(r, 0), index(r, int(m_fieldCols.size()) - 1));
    });
    connect(dataset, &Dataset::controlsEnabled, this, [this] {
        if (m_stale)
            reset();
    });
}

bool DatasetModel::suspended()
{
    if (!m_ds || !m_ds->controlsDisabled())
        return false;
    m_stale = true;
    return true;
}

void DatasetModel::reset()
{
    m_stale = false;
    beginResetModel();
    rebuildColumns();
    m_rows = m_ds && m_ds->active() ? m_ds->recordCount() : 0;
    endResetModel();
}

void DatasetModel::setColumns(const QList<Column>& columns)
{
    beginResetModel();
    m_columns = columns;
    rebuildColumns();
    endResetModel();
}

void DatasetModel::rebuildColumns()
{
    m_fieldCols.clear();
    if (!m_ds)
        return;
    if (m_columns.isEmpty()) {
        for (Field* f : m_ds->fields())
            if (f->visible)
                m_fieldCols << f;
        return;
    }
    for (const Column& c : m_columns)
        m_fieldCols << m_ds->findField(c.field);   // a missing field shows an empty column
}

Field* DatasetModel::fieldOfColumn(int column) const
{
    return column >= 0 && column < m_fieldCols.size() ? m_fieldCols[column] : nullptr;
}

int DatasetModel::columnOfField(const QString& field) const
{
    for (int i = 0; i < m_fieldCols.size(); ++i)
        if (m_fieldCols[i] && m_fieldCols[i]->fieldName().compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DatasetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }
int DatasetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_fieldCols.size()); }

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!m_ds || !index.isValid() || index.row() >= m_rows || index.row() >= m_ds->recordCount())
        return {};
    Field* f = fieldOfColumn(index.column());
    if (!f)
        return {};
    if (m_style) {
        const QVariant styled = m_style(index.row(), *f, role);
        if (styled.isValid())
            return styled;
    }
    switch (role) {
    case Qt::DisplayRole: return m_ds->displayTextAt(index.row(), f->index());
    case Qt::EditRole: {
        const QVariant v = m_ds->valueAt(index.row(), f->index());
        return v;
    }
    case Qt::TextAlignmentRole: return QVariant::fromValue(f->alignment());
    case Qt::BackgroundRole:
        if (!m_columns.isEmpty() && index.column() < m_columns.size() && m_columns[index.column()].background.isValid())
            return m_columns[index.column()].background;
        return {};
    default: return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (!m_columns.isEmpty() && section < m_columns.size() && !m_columns[section].title.isEmpty())
        return m_columns[section].title;
    if (Field* f = fieldOfColumn(section))
        return f->displayLabel();
    return m_columns.value(section).field;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    Field* f = fieldOfColumn(index.column());
    const bool colReadOnly = !m_columns.isEmpty() && index.column() < m_columns.size() && m_columns[index.column()].readOnly;
    if (editable && f && !f->readOnly && !colReadOnly)
        fl |= Qt::ItemIsEditable;
    return fl;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !m_ds || !(flags(index) & Qt::ItemIsEditable))
        return false;
    Field* f = fieldOfColumn(index.column());
    if (!f)
        return false;
    if (m_ds->row() != index.row())
        m_ds->setRow(index.row());
    if (m_ds->state() == Dataset::State::Browse)
        m_ds->edit();
    f->setValue(value);
    return true;
}
