// The text lists of the collection's list import: any bytes, in any encoding the reader recognises, become
// lines within the limits or a refusal with a message; each line's digits and a weight read from it stay bounded.
#include "FuzzSupport.h"
#include "collection/search/ListaColeta.h"
#include "core/RotinasSisbov.h"
#include "data/DbError.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ListaColeta::LimitesTexto limites;
    limites.bytes = 64 * 1024;
    limites.linhas = 2000;
    limites.caracteresPorLinha = 200;
    try {
        const QStringList linhas = ListaColeta::linhasDoTexto(bytes, QStringLiteral("fuzz.txt"), limites);
        if (linhas.size() > limites.linhas)
            __builtin_trap();
        for (const QString& l : linhas) {
            if (l.size() > limites.caracteresPorLinha)
                __builtin_trap();
            RotinasSisbov::SoNumeros(l);
            const int peso = ListaColeta::pesoDaCelula(l);
            if (peso < -1 || peso >= 100000)
                __builtin_trap();
        }
    } catch (const DbError&) {
        // Refused with a message: what a file beyond the limits should get.
    }
    return 0;
}
