#pragma once
#include <QColor>
#include <QString>

// Colours stored as text in the lookup tables (LISTA_STATUS): a colour name ("clWhite", "clMaroon",
// "clMoneyGreen"...) or a number in blue-green-red order ("12632256", "$00C0C0C0").
namespace CoresTexto {

// The colour of the text; an invalid colour when the text names none.
QColor cor(const QString& texto);

} // namespace CoresTexto
