#pragma once
#include <QStyledItemDelegate>
#include <functional>

class Field;
class QLineEdit;

// The cell editors of the animal lists: dates in a date box (today for an empty cell), text in capitals
// within the field's width. A screen may give some columns a rule of its own (true: the rule set the box).
class EditorGradeAnimais : public QStyledItemDelegate {
public:
    using Regra = std::function<bool(QLineEdit* caixa, const Field& campo)>;
    explicit EditorGradeAnimais(QObject* parent, Regra regra = {});
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    Regra m_regra;
};
