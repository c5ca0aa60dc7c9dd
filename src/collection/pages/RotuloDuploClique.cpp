/*
 * A label that runs QLabel's own double-click handling and then emits duploClique.
 */
#include "RotuloDuploClique.h"
#include <QMouseEvent>

RotuloDuploClique::RotuloDuploClique(const QString& texto, QWidget* pai) : QLabel(texto, pai) {}

void RotuloDuploClique::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLabel::mouseDoubleClickEvent(e);
    Q_EMIT duploClique();
}
