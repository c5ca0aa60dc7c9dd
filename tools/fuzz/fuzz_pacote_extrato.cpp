// The extract package reader: a ZIP from another installation, with two rowset tables inside.
#include "FuzzSupport.h"
#include "extracts/PacoteExtrato.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray zip(reinterpret_cast<const char*>(data), qsizetype(size));
    PacoteExtrato::Limites limites;
    limites.zip.bytesEntrada = 8 << 20;   // the fuzzer's own memory limit is far below the program's
    try {
        PacoteExtrato::lerDados(zip, QStringLiteral("1 - Produtor - A.zip"), limites);
    } catch (const DbError&) {
        // Refused with a message: what a damaged package should get.
    }
    return 0;
}
