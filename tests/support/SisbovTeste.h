#pragma once
#include <QString>

// The registry's check digit, written out for the tests on its own, so fixtures do not lean on the code
// under test.
inline QString sisbovComDigito(const QString& base14)
{
    static const int pesos[14] = {7, 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    int soma = 0;
    for (int i = 0; i < 14; ++i)
        soma += base14.at(i).digitValue() * pesos[i];
    const int d = 11 - soma % 11;
    return base14 + QString::number(d >= 10 ? 0 : d);
}

// The 15-digit number of a 14-digit base.
inline qint64 sisbovCompleto(qint64 base14) { return sisbovComDigito(QString::number(base14)).toLongLong(); }
