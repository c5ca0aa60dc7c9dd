// The .xls reader process: reads one sheet of an Excel 97-2003 workbook with FreeXL and writes its cells on
// standard output (core/XlsStream.h). The program runs it with limits on memory and time, because a damaged
// or crafted workbook can crash the library; a crash here costs the user nothing but this one reading.
//
//   telva-xls-reader FILE --index N     the sheet at position N (from 0)
//   telva-xls-reader FILE --name NAME   the sheet named NAME (UTF-8)
#include "core/XlsStream.h"

#include <freexl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Every byte of the stream goes out through here. A write that falls short ends the process with
// code 2, the same code main returns when its final flush fails. Because stdout is fully buffered,
// a failure may only show up at a later call or at that flush.
void put(const void* data, size_t size)
{
    // A reader that stopped listening has given up on us: nothing is left to do.
    if (std::fwrite(data, 1, size, stdout) != size)
        std::exit(2);
}

void putByte(std::uint8_t b) { put(&b, 1); }

// Little-endian, low byte first: 0x01020304 goes out as 04 03 02 01.
void putU32(std::uint32_t v)
{
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    put(b, 4);
}

// The low half goes first, then the high half, so the 64-bit value is little-endian as a whole.
void putU64(std::uint64_t v)
{
    putU32(static_cast<std::uint32_t>(v));
    putU32(static_cast<std::uint32_t>(v >> 32));
}

// A 32-bit length, then the bytes with no terminating zero. A null pointer is written exactly like
// an empty string: a length of 0 and nothing after it.
void putText(const char* text)
{
    const size_t n = text ? std::strlen(text) : 0;
    putU32(static_cast<std::uint32_t>(n));
    if (n)
        put(text, n);
}

// A Failed tag, the failure and a detail word. The process then ends with code 0, because the
// failure is told inside the stream itself; code 2 is kept for a stream that could not be written.
[[noreturn]] void fail(XlsStream::Failure failure, std::uint32_t detail = 0)
{
    putByte(XlsStream::Failed);
    putU32(failure);
    putU32(detail);
    std::fflush(stdout);
    std::exit(0);
}

// Any FreeXL code not listed here becomes OpenFailed. The caller also sends the raw code as the
// detail.
XlsStream::Failure openFailure(int code)
{
    switch (code) {
    case FREEXL_INSUFFICIENT_MEMORY:
        return XlsStream::OutOfMemory;
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return XlsStream::NotAWorkbook;
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return XlsStream::UnsupportedCharset;
    default:
        return XlsStream::OpenFailed;
    }
}

// Writes a Cell tag, the row, the column, a kind byte and then the value. Cells of any other type
// write nothing at all, so gaps in the stream mean empty cells.
void putCell(unsigned int row, unsigned short column, const FreeXL_CellValue& cell)
{
    std::uint8_t kind = 0;
    switch (cell.type) {
    case FREEXL_CELL_INT:
        kind = XlsStream::Integer;
        break;
    case FREEXL_CELL_DOUBLE:
        kind = XlsStream::Double;
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        kind = XlsStream::Text;
        break;
    case FREEXL_CELL_DATE:
        kind = XlsStream::Date;
        break;
    case FREEXL_CELL_DATETIME:
        kind = XlsStream::DateTime;
        break;
    case FREEXL_CELL_TIME:
        kind = XlsStream::Time;
        break;
    default:
        return;   // empty cells are not written
    }
    putByte(XlsStream::Cell);
    putU32(row);
    putU32(column);
    putByte(kind);
    if (kind == XlsStream::Integer) {
        // The value is sign-extended before it is widened, so -1 goes out as 0xffffffffffffffff.
        putU64(static_cast<std::uint64_t>(static_cast<std::int64_t>(cell.value.int_value)));
    } else if (kind == XlsStream::Double) {
        std::uint64_t bits = 0;
        static_assert(sizeof bits == sizeof cell.value.double_value);
        // The double's bit pattern is copied exactly as it is, and the receiver rebuilds the same
        // value.
        std::memcpy(&bits, &cell.value.double_value, sizeof bits);
        putU64(bits);
    } else {
        // Both text kinds, and also dates, date-times and times, are sent as the text_value
        // string.
        putText(cell.value.text_value);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The buffer is static so that it outlives main: exit() and the return from main still flush
    // through it.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    // The magic is written before the arguments are checked, so even a failure stream starts with
    // it.
    put(XlsStream::kMagic, XlsStream::kMagicLength);

    if (argc != 4 || (std::strcmp(argv[2], "--index") != 0 && std::strcmp(argv[2], "--name") != 0))
        fail(XlsStream::BadArguments);
    const bool byName = std::strcmp(argv[2], "--name") == 0;
    long wanted = -1;
    // In index mode the sheet counts as found from the start. In name mode it counts as found only
    // when one of the listed names matches.
    bool found = !byName;
    if (!byName) {
        char* end = nullptr;
        // Input that is empty or has trailing characters, such as "3x", is rejected here. Negative
        // numbers pass this check and are caught by the range check below.
        wanted = std::strtol(argv[3], &end, 10);
        if (!end || *end || end == argv[3])
            fail(XlsStream::BadArguments);
    }

    const void* handle = nullptr;
    const int rc = freexl_open(argv[1], &handle);
    if (rc != FREEXL_OK)
        fail(openFailure(rc), static_cast<std::uint32_t>(rc));

    unsigned int info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        fail(XlsStream::Password);
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
        fail(XlsStream::SheetCount);
    // Every name is streamed, whichever sheet is wanted. The index stops at 0xFFFF because FreeXL
    // takes an unsigned short. With duplicate names the first match wins, because found stops
    // further matches.
    for (unsigned int i = 0; i < sheets && i <= 0xFFFF; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name) != FREEXL_OK)
            fail(XlsStream::SheetNameUnreadable);
        putByte(XlsStream::SheetName);
        putText(name);
        if (!found && name && std::strcmp(name, argv[3]) == 0) {
            wanted = long(i);
            found = true;
        }
    }
    if (!found)
        fail(XlsStream::NoSheetNamed);
    // The detail carries the sheet count. For example, 3 sheets and --index 3 give NoSheetNumber
    // with detail 3.
    if (wanted < 0 || wanted >= long(sheets) || wanted > 0xFFFF)
        fail(XlsStream::NoSheetNumber, sheets);
    if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(wanted)) != FREEXL_OK)
        fail(XlsStream::SheetUnreadable);
    putByte(XlsStream::ActiveSheet);
    putU32(static_cast<std::uint32_t>(wanted));

    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        fail(XlsStream::Dimensions);
    // Every cell is visited row by row, all columns of a row before the next row. A read error
    // stops everything and reports the row as the detail.
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK)
                fail(XlsStream::CellUnreadable, r);
            putCell(r, c, cell);
        }
    }
    freexl_close(handle);
    // End is written only after every cell. The result of the flush decides the exit code.
    putByte(XlsStream::End);
    return std::fflush(stdout) == 0 ? 0 : 2;
}
