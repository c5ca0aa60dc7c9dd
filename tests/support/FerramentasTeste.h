#pragma once
// Small helpers the tests of the document tools share.
#include "SisbovTeste.h"
#include <QString>
#include <ostream>

// Texts as they read, in failure messages.
static inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// The registry number of serial n: "105", n in eleven digits, the check digit. Its management number is n
// (for n below a million).
inline qint64 numeroSerie(int n)
{
    return sisbovCompleto(10500000000000LL + n);
}
