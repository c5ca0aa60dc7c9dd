// The .xlsx reader on whole files: a ZIP package as it comes, damaged anywhere.
#include "FuzzSupport.h"
#include "core/SpreadsheetReader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path =
        FuzzSupport::scratch(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), ".xlsx");
    // Small bounds keep each run short; the bounds themselves are what is exercised.
    SpreadsheetLimits limits;
    limits.partBytes = 8 * 1024 * 1024;
    limits.cells = 100000;
    const SpreadsheetReadResult r = SpreadsheetReader::read(path, 0, limits);
    // A refused workbook always says why and keeps nothing.
    if (!r.ok && (r.error.isEmpty() || r.table.cellCount() != 0))
        std::abort();
    return 0;
}
