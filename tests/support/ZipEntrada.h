#pragma once
// One entry of a ZIP package read whole (an .xlsx is one: its styles, sheets and strings are entries).
#include <QByteArray>
#include <QFile>
#include <QString>
#include <zip.h>

// The entry's bytes; empty when the package or the entry is missing.
inline QByteArray zipEntry(const QString& pacote, const char* nome)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(pacote).constData(), ZIP_RDONLY, &err);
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
