#pragma once
// Small helpers the tests of the document tools share.
#include <QString>
#include <ostream>

// Texts as they read, in failure messages.
static inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

#include "SisbovTeste.h"
#include <QByteArray>
#include <QFile>
#include <zip.h>

// The registry number of serial n: "105", n in eleven digits, the check digit. Its management number is n
// (for n below a million).
inline qint64 numeroSerie(int n)
{
    return sisbovCompleto(10500000000000LL + n);
}

// One part of a workbook (an .xlsx is a ZIP package), empty when missing.
inline QByteArray parteDaPlanilha(const QString& xlsx, const char* nome)
{
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(xlsx).constData(), ZIP_RDONLY, &erro);
    if (!z)
        return {};
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(z, nome, 0, &st) == 0) {
        zip_file_t* f = zip_fopen(z, nome, 0);
        out.resize(qsizetype(st.size));
        zip_fread(f, out.data(), st.size);
        zip_fclose(f);
    }
    zip_discard(z);
    return out;
}
