// The extract package reader: a ZIP from another installation, with two rowset tables inside. Input that
// begins with "PK" is taken as a whole ZIP, damaged anywhere; any other input is two tables separated by the
// first "@", packed into a sound ZIP, so the mutations reach the table reader and the value checks.
#include "FuzzSupport.h"
#include "extracts/ArquivoZip.h"
#include "extracts/PacoteExtrato.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    PacoteExtrato::Limites limites;
    limites.zip.bytesEntrada = 8 << 20;   // the fuzzer's own memory limit is far below the program's
    try {
        if (bytes.startsWith("PK")) {
            PacoteExtrato::lerDados(bytes, QStringLiteral("1 - Produtor - A.zip"), limites);
        } else {
            const qsizetype arroba = bytes.indexOf('@');
            const QString zip = FuzzSupport::scratch({}, ".zip");
            ArquivoZip::gravar(zip, {{QStringLiteral("1 - Produtor - A.vtd"), bytes.left(arroba < 0 ? 0 : arroba)},
                                     {QStringLiteral("1 - Produtor - A-Animais.vtd"), bytes.mid(arroba + 1)}});
            PacoteExtrato::ler(zip, limites);
        }
    } catch (const DbError&) {
        // Refused with a message: what a damaged package should get.
    }
    return 0;
}
