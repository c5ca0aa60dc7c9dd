#include "ComponentesMortes.h"
#include <QDateEdit>
#include <QToolButton>

namespace ComponentesMortes {

QToolButton* botaoIcone(QWidget* pai, const QString& nome, QStyle::StandardPixmap icone, const QString& dica)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setIcon(pai->style()->standardIcon(icone));
    b->setToolTip(dica);
    b->setAccessibleName(dica);
    return b;
}

QDateEdit* novaData(QWidget* pai, const QString& nome)
{
    auto* d = new QDateEdit(pai);
    d->setObjectName(nome);
    d->setDisplayFormat("dd/MM/yyyy");
    d->setCalendarPopup(true);
    return d;
}

} // namespace ComponentesMortes
