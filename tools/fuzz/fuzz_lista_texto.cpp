// The text lists from outside (the collection's list import, the animal search's and the treatment's number
// files): any bytes, in any encoding the reader recognises, become lines within the limits or a refusal with a
// message; each line is a number of one kind, with its digits, or refused; a weight read from it stays bounded.
#include "FuzzSupport.h"
#include "collection/search/ListaColeta.h"
#include "data/DbError.h"
#include "data/TextoLista.h"
#include "registers/animals/ListaNumeros.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TextoLista::Limites limites;
    limites.bytes = 64 * 1024;
    limites.linhas = 2000;
    limites.caracteresPorLinha = 200;
    try {
        const QStringList linhas = TextoLista::linhas(bytes, QStringLiteral("fuzz.txt"), limites);
        if (linhas.size() > limites.linhas)
            __builtin_trap();
        for (const QString& l : linhas) {
            if (l.size() > limites.caracteresPorLinha)
                __builtin_trap();
            const ListaNumeros::LinhaLida lida = ListaNumeros::lerLinha(l);
            using T = ListaNumeros::Tipo;
            const qsizetype n = lida.digitos.size();
            const bool numero = lida.tipo != T::Vazia && lida.tipo != T::Recusada;
            // A number's digits are all the line holds besides its separators; a refused line gives none.
            if (numero != (n > 0) || n > 15 || ((lida.tipo == T::Sisbov || lida.tipo == T::Chip) != (n == 15)) ||
                (lida.tipo == T::Manejo) != (n == 6))
                __builtin_trap();
            for (QChar ch : lida.digitos)
                if (ch < u'0' || ch > u'9')
                    __builtin_trap();
            if (numero && n < 15 && l.trimmed() != lida.digitos)
                __builtin_trap();
            const int peso = ListaColeta::pesoDaCelula(l);
            if (peso < -1 || peso >= 100000)
                __builtin_trap();
        }
    } catch (const DbError&) {
        // Refused with a message: what a file beyond the limits should get.
    }
    return 0;
}
