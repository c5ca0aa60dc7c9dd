#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>

// Display formats as the screens write them: number masks ("#,##0.00", "00  00  0000  000000 - 0") and
// date masks ("dd/mm/yyyy hh:mm:ss", where "mm" after hours means minutes). Brazilian separators:
// "." for thousands, "," for decimals.
namespace DisplayFormat {

QString formatFloat(const QString& format, double value);
QString formatInteger(const QString& format, qint64 value);   // exact for 64-bit values
QString formatDateTime(const QString& format, const QDateTime& value);

// Text of a value without a display format, the way the grids show it.
QString defaultText(const QVariant& value);
// A value with a format: numbers through formatFloat/formatInteger, dates through formatDateTime.
QString format(const QString& format, const QVariant& value);

} // namespace DisplayFormat
