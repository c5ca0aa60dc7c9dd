#include "CoresTexto.h"
#include <array>
#include <utility>

namespace CoresTexto {

namespace {

// The named colours, with their numbers in blue-green-red order.
// The first name of a number is the one written; the later ones are other names of the same colour.
constexpr std::array<std::pair<const char*, quint32>, 22> kNomes{{
    {"clBlack", 0x000000},  {"clMaroon", 0x000080}, {"clGreen", 0x008000},      {"clOlive", 0x008080},
    {"clNavy", 0x800000},   {"clPurple", 0x800080}, {"clTeal", 0x808000},       {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF},    {"clLime", 0x00FF00},       {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},      {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
    {"clLtGray", 0xC0C0C0}, {"clDkGray", 0x808080},
}};

quint32 numero(const QColor& c) { return quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16; }

} // namespace

QColor doNumero(quint32 bgr) { return QColor(int(bgr & 0xFF), int(bgr >> 8 & 0xFF), int(bgr >> 16 & 0xFF)); }

QString texto(const QColor& cor)
{
    if (!cor.isValid())
        return {};
    const quint32 n = numero(cor);
    for (const auto& [nome, valor] : kNomes)
        if (valor == n)
            return QString::fromLatin1(nome);
    return QStringLiteral("$%1").arg(n, 8, 16, QLatin1Char('0')).toUpper();
}

QColor cor(const QString& textoCor)
{
    const QString t = textoCor.trimmed();
    if (t.isEmpty())
        return {};
    for (const auto& [nome, valor] : kNomes)
        if (t.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
            return doNumero(valor);
    bool ok = false;
    const qint64 n = t.startsWith('$') ? t.mid(1).toLongLong(&ok, 16) : t.toLongLong(&ok, 10);
    // Only plain colours: the system-colour and "none" values (negative or above 24 bits) have no
    // fixed colour to paint.
    if (!ok || n < 0 || n > 0xFFFFFF)
        return {};
    return doNumero(quint32(n));
}

} // namespace CoresTexto
