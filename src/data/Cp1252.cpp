#include "Cp1252.h"
#include <algorithm>

namespace Cp1252 {

// Code points of the bytes 0x80..0x9F; zero where Windows-1252 leaves the byte undefined.
static const char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// The Windows-1252 byte of a UTF-16 unit; -1 when there is none.
static int byteOf(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int k = 0; k < 32; ++k)
        if (kHigh[k] != 0 && kHigh[k] == c)
            return 0x80 + k;
    return -1;
}

bool encode(const QString& text, QByteArray& out, QChar* bad)
{
    out.resize(text.size());
    char* p = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = byteOf(text.at(i).unicode());
        if (b < 0) {
            if (bad)
                *bad = text.at(i);
            out.clear();
            return false;
        }
        p[i] = char(b);
    }
    return true;
}

QStringList unencodable(const QString& text)
{
    QStringList out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (byteOf(text.at(i).unicode()) >= 0)
            continue;
        // A surrogate pair is one character to the user.
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const QString c = text.mid(i, pair ? 2 : 1);
        if (pair)
            ++i;
        if (!out.contains(c))
            out << c;
    }
    return out;
}

// The character of a byte (an undefined byte keeps its own value).
static char16_t charOf(char byte)
{
    const unsigned char b = static_cast<unsigned char>(byte);
    return (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0) ? kHigh[b - 0x80] : char16_t(b);
}

QString decode(const char* data, int length)
{
    QString s(length, Qt::Uninitialized);
    QChar* d = s.data();
    for (int i = 0; i < length; ++i)
        d[i] = QChar(charOf(data[i]));
    return s;
}

// The byte a character sorts as (a character without one sorts after every byte).
static int sortByte(QChar c)
{
    const int b = byteOf(c.unicode());
    return b >= 0 ? b : 0x100 + c.unicode();
}

int compare(const QString& a, const QString& b)
{
    if (a.constData() == b.constData() && a.size() == b.size())   // one shared text
        return 0;
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue;
        return sortByte(a[i]) - sortByte(b[i]);
    }
    // The rest of the longer text against the blanks the shorter one is padded with.
    const QString& longer = a.size() > b.size() ? a : b;
    const int sign = a.size() > b.size() ? 1 : -1;
    for (qsizetype i = n; i < longer.size(); ++i) {
        const int d = sortByte(longer[i]) - ' ';
        if (d != 0)
            return sign * d;
    }
    return 0;
}

bool equals(const QString& text, const char* data, int length)
{
    if (text.size() != length)
        return false;
    const QChar* t = text.constData();
    // Codes and numbers of one length tend to differ at their end: looked at first.
    if (length > 0 && t[length - 1].unicode() != charOf(data[length - 1]))
        return false;
    for (int i = 0; i < length; ++i)
        if (t[i].unicode() != charOf(data[i]))
            return false;
    return true;
}

} // namespace Cp1252
