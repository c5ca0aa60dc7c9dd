#include "PlaceholderForm.h"
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PlaceholderForm::PlaceholderForm(const QString& className, const QString& caption, QWidget* parent)
    : QDialog(parent), m_class(className)
{
    setObjectName(className);
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Telva") : caption);
    auto* lay = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Esta tela ainda não está disponível nesta versão do Telva."), this);
    text->setWordWrap(true);
    lay->addWidget(text);
    auto* box = new QDialogButtonBox(this);
    QPushButton* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    lay->addWidget(box);
    resize(380, 120);
}
