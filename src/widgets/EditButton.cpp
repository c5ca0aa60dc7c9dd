#include "EditButton.h"
#include <QAction>
#include <QStyle>
#include <QToolButton>

EditButton::EditButton(QWidget* parent) : QLineEdit(parent)
{
    m_button = addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    m_button->setObjectName("btnCaixa");
    connect(m_button, &QAction::triggered, this, &EditButton::buttonClicked);
    dizerBotao(QStringLiteral("Pesquisar"));
}

void EditButton::setButtonEnabled(bool on) { m_button->setEnabled(on); }

void EditButton::setButtonHint(const QString& hint)
{
    m_dicaPropria = true;
    dizerBotao(hint);
}

QString EditButton::buttonHint() const { return m_button->toolTip(); }

void EditButton::nomearBotaoPelaCaixa(const QString& nomeDaCaixa)
{
    if (!m_dicaPropria)
        dizerBotao(nomeDaCaixa.isEmpty() ? QStringLiteral("Pesquisar") : QStringLiteral("Pesquisar ") + nomeDaCaixa);
}

void EditButton::dizerBotao(const QString& dica)
{
    m_button->setToolTip(dica);
    // The button drawn inside the box shows an icon only: screen readers need its hint as its name.
    for (QObject* o : m_button->associatedObjects())
        if (auto* b = qobject_cast<QToolButton*>(o))
            b->setAccessibleName(dica);
}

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
