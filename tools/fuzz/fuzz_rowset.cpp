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
            const RowsetXml::Rowset r = RowsetXml::parse(xml, options);
            // Every value was checked while the file was read: asking for one must never fail.
            for (size_t row = 0; row < r.rows.size(); ++row)
                for (int c = 0; c < r.columns.size(); ++c) {
                    try {
                        (void)r.rows.value(row, c);
                    } catch (const RowsetXmlError&) {
                        __builtin_trap();
                    }
                }
        } catch (const RowsetXmlError&) {
            // Refused with a message: what a damaged file should get.
        }
    }
    return 0;
}
