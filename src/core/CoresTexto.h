#pragma once
#include <QColor>
#include <QString>

// Colours kept as text in the in-memory tables, the way the grids' colour columns have always held
// them: a colour name ("clSilver", "clMoneyGreen"...), or a number in blue-green-red order, decimal
// ("12632256") or hexadecimal ("$00C0C0C0").
namespace CoresTexto {

// The text of a colour: its name when it has one, else "$00BBGGRR".
QString texto(const QColor& cor);

// The colour of a text; an invalid colour when the text names none.
QColor cor(const QString& texto);

// A colour from its number in blue-green-red order (12632256 is silver).
QColor doNumero(quint32 bgr);

} // namespace CoresTexto
