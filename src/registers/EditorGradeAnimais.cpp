#include "EditorGradeAnimais.h"
#include "data/DatasetModel.h"
#include "widgets/Caixas.h"
#include "widgets/Clock.h"
#include <QDateEdit>
#include <QLineEdit>

EditorGradeAnimais::EditorGradeAnimais(QObject* parent, Regra regra) : QStyledItemDelegate(parent), m_regra(std::move(regra))
{
}

QWidget* EditorGradeAnimais::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    const auto* model = qobject_cast<const DatasetModel*>(index.model());
    const Field* f = model ? model->fieldOfColumn(index.column()) : nullptr;
    if (f && f->dataType() == FieldType::Date) {
        auto* d = new QDateEdit(parent);
        d->setDisplayFormat("dd/MM/yyyy");
        d->setCalendarPopup(true);
        return d;
    }
    QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        if (!f || !m_regra || !m_regra(e, *f))
            Caixas::maiusculas(e, f ? f->size() : 0);
    return w;
}

void EditorGradeAnimais::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* d = qobject_cast<QDateEdit*>(editor)) {
        const QDate v = index.data(Qt::EditRole).toDate();
        d->setDate(v.isValid() ? v : Clock::today());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void EditorGradeAnimais::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* d = qobject_cast<QDateEdit*>(editor)) {
        model->setData(index, d->date(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
