#pragma once
#include <QList>
#include <QRectF>
#include <QString>

namespace ReportBarcode {

// The bars of the Interleaved 2 of 5 symbol of a number, as fractions of the symbol's box (x across, y down),
// without human-readable text. An odd count of digits gets a leading zero, as the symbology needs pairs.
// Empty when the text is empty, holds anything but digits, or is too long for a symbol (error says why).
QList<QRectF> interleaved2of5(const QString& digits, QString* error = nullptr);

} // namespace ReportBarcode
