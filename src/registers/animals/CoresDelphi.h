#pragma once
#include <QColor>
#include <QString>

// Colours stored as text the way the original tables keep them: a colour name ("clWhite", "clMaroon",
// "clMoneyGreen"...) or a number in blue-green-red order ("12632256", "$00C0C0C0").
namespace CoresDelphi {

// The colour of the text; an invalid colour when the text names none.
QColor cor(const QString& texto);

} // namespace CoresDelphi
