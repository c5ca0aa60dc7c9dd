#pragma once
#include <QString>
#include <QStyle>

class QDateEdit;
class QToolButton;
class QWidget;

// Small pieces the death screens share.
namespace ComponentesMortes {

// A picture button known by its hint (screen readers read the hint as its name).
QToolButton* botaoIcone(QWidget* pai, const QString& nome, QStyle::StandardPixmap icone, const QString& dica);

} // namespace ComponentesMortes
