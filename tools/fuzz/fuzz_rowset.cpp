// The rowset XML reader (collection and extract packages, the older system's files).
#include "FuzzSupport.h"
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
    for (const bool emptyTextAsNull : {false, true}) {
        try {
            RowsetXml::ReadOptions options;
            options.emptyTextAsNull = emptyTextAsNull;
            RowsetXml::parse(xml, options);
        } catch (const RowsetXmlError&) {
            // Refused with a message: what a damaged file should get.
        }
    }
    return 0;
}
