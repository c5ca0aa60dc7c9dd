// The older system's XML files as the legacy import reads them: the rowset, the columns each table takes and
// every value converted to its column's kind. The first byte picks which of the nine files the rest is.
#include "FuzzSupport.h"
#include "data/RowsetXml.h"
#include "tools/ArquivosAntigos.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QList<ArquivosAntigos::Arquivo>& arquivos = ArquivosAntigos::arquivos();
    const ArquivosAntigos::Arquivo& arquivo = arquivos[data[0] % arquivos.size()];
    const QByteArray xml(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    try {
        RowsetXml::ReadOptions opcoes;
        opcoes.emptyTextAsNull = true;
        const RowsetXml::Rowset rs = RowsetXml::parse(xml, opcoes);
        const ArquivosAntigos::Mapa mapa = ArquivosAntigos::mapear(arquivo, rs);
        for (size_t r = 0; r < rs.rows.size(); ++r) {
            try {
                ArquivosAntigos::converter(arquivo, mapa, rs.rows[r], qint64(r) + 1);
            } catch (const DbError&) {
                // A value refused with a message naming its row: what a damaged file should get.
            }
        }
    } catch (const DbError&) {
        // The file refused as a whole (not a rowset, too big, a required column missing).
    }
    return 0;
}
