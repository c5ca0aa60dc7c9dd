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

} // namespace ComponentesMortes
