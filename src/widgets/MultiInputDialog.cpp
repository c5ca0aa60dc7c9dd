#include "MultiInputDialog.h"
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

MultiInputDialog::MultiInputDialog(const QString& caption, const QList<Item>& items, QWidget* parent)
    : QDialog(parent), m_items(items)
{
    setWindowTitle(caption);
    auto* form = new QFormLayout(this);
    for (const Item& it : items) {
        auto* e = new QLineEdit(it.value, this);
        e->setObjectName(it.name);
        e->setToolTip(it.hint);
        e->setPlaceholderText(it.hint);
        if (!it.allowed.isEmpty())
            e->setValidator(new QRegularExpressionValidator(
                QRegularExpression("[" + QRegularExpression::escape(it.allowed) + "]*"), e));
        form->addRow(it.label, e);
        m_edits << e;
    }
    auto* box = new QDialogButtonBox(this);
    QPushButton* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(box);
}

QString MultiInputDialog::value(const QString& name) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].name == name)
            return m_edits[i]->text();
    return {};
}

QVariantMap MultiInputDialog::values() const
{
    QVariantMap m;
    for (int i = 0; i < m_items.size(); ++i)
        m.insert(m_items[i].name, m_edits[i]->text());
    return m;
}

void MultiInputDialog::setValue(const QString& name, const QString& value)
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].name == name)
            m_edits[i]->setText(value);
}
