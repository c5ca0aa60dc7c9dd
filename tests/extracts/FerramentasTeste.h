#pragma once
// Small helpers the tests of the document tools share.
#include <QString>
#include <ostream>

// Texts as they read, in failure messages.
static inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
