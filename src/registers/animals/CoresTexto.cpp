/*
 * Reads a colour stored as text into a QColor. The text is either a name from a fixed table,
 * matched case-insensitively, or a decimal or '$'-prefixed hex number, and both are read as
 * blue-green-red.
 */
#include "CoresTexto.h"
#include <QHash>

namespace CoresTexto {

namespace {
// The low byte is red: 0x0000FF gives red 255.
QColor deBgr(quint32 v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }
} // namespace

QColor cor(const QString& texto)
{
    static const QHash<QString, quint32> nomes = {
        {"clblack", 0x000000},      {"clmaroon", 0x000080}, {"clgreen", 0x008000},   {"clolive", 0x008080},
        {"clnavy", 0x800000},       {"clpurple", 0x800080}, {"clteal", 0x808000},    {"clgray", 0x808080},
        {"clsilver", 0xC0C0C0},     {"clred", 0x0000FF},    {"cllime", 0x00FF00},    {"clyellow", 0x00FFFF},
        {"clblue", 0xFF0000},       {"clfuchsia", 0xFF00FF}, {"claqua", 0xFFFF00},   {"clwhite", 0xFFFFFF},
        {"clmoneygreen", 0xC0DCC0}, {"clskyblue", 0xF0CAA6}, {"clcream", 0xF0FBFF}, {"clmedgray", 0xA4A0A0},
        {"clltgray", 0xC0C0C0},     {"cldkgray", 0x808080},
    };
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    const auto it = nomes.constFind(t.toLower());
    if (it != nomes.constEnd())
        return deBgr(*it);
    bool ok = false;
    const qlonglong n = t.startsWith('$') ? t.mid(1).toLongLong(&ok, 16) : t.toLongLong(&ok);
    // Only 0 to 0xFFFFFF is accepted: "$00C0C0C0" gives 0xC0C0C0, while a negative number, a
    // larger one or bad digits give an invalid colour.
    if (!ok || n < 0 || n > 0xFFFFFF)
        return {};
    return deBgr(quint32(n));
}

} // namespace CoresTexto
