#include "EditButton.h"
#include <QAction>
#include <QStyle>

EditButton::EditButton(QWidget* parent) : QLineEdit(parent)
{
    m_button = addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    m_button->setObjectName("btnCaixa");
    connect(m_button, &QAction::triggered, this, &EditButton::buttonClicked);
}

void EditButton::setButtonEnabled(bool on) { m_button->setEnabled(on); }
void EditButton::setButtonHint(const QString& hint) { m_button->setToolTip(hint); }

void EditButton::clickButton()
{
    if (m_button->isEnabled())
        Q_EMIT buttonClicked();
}

void EditButton::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    clickButton();
}
