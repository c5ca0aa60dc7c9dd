// The age classes stored in a collection row (P_IDADES), which a collection package from another installation
// brings in unchanged.
#include "FuzzSupport.h"
#include "collection/module/FaixasIdades.h"
#include "data/RowsetXml.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray xml(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const QList<FaixasIdades::Faixa> faixas = FaixasIdades::lerXml(xml);
        if (faixas.size() > FaixasIdades::kMaximoFaixas)
            __builtin_trap();
        // What was read is written back and read again unchanged.
        if (FaixasIdades::lerXml(FaixasIdades::xml(faixas)) != faixas)
            __builtin_trap();
        FaixasIdades::lacuna(faixas);
    } catch (const RowsetXmlError&) {
        // Refused with a message: what a damaged row should get.
    }
    return 0;
}
