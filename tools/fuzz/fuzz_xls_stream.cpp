// The program's side of the .xls reader process: whatever the reader answers is checked as data.
#include "FuzzSupport.h"
#include "core/XlsReaderProcess.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray answer(reinterpret_cast<const char*>(data), qsizetype(size));
    SpreadsheetLimits limits;
    limits.cells = 10000;
    limits.textCharacters = 100000;
    const QString segunda = QStringLiteral("Segunda");
    // The same answer is decoded twice, once with no sheet name and once asking for the sheet
    // "Segunda", so both ways of choosing a sheet meet every input.
    for (const QString* name : {static_cast<const QString*>(nullptr), &segunda}) {
        const SpreadsheetReadResult r = XlsReaderProcess::decode(answer, QStringLiteral("/tmp/x.xls"), 0, name, limits);
        // A result is ok exactly when its error is empty, a refused one holds no cells, and no
        // result holds more cells than the limit.
        if (r.ok == !r.error.isEmpty() || (!r.ok && r.table.cellCount() != 0) || r.table.cellCount() > limits.cells)
            std::abort();
    }
    return 0;
}
