#pragma once
// What the .xls reader process (app/xls_reader.cpp) writes on its standard output and the program reads back
// (XlsReaderProcess). The program trusts none of it: every length and position is checked when it is read.
//
//   "TELVA-XLS 1\n"                         once, first
//   'N' u32 length, bytes                   a sheet name (UTF-8), one per sheet, in the workbook's order
//   'A' u32 index                           the sheet whose cells follow
//   'C' u32 row, u32 column, u8 kind, ...   a cell that holds a value:
//        Integer: i64; Double: f64; Text, Date, DateTime, Time: u32 length, bytes (UTF-8; dates as the
//        reading library writes them: "yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss", "hh:mm:ss")
//   'F' u32 failure, u32 detail             the reading failed (see Failure); nothing follows
//   'Z'                                     the sheet was read whole; nothing follows
// Numbers are little-endian.
#include <cstdint>

namespace XlsStream {

inline constexpr char kMagic[] = "TELVA-XLS 1\n";
inline constexpr int kMagicLength = sizeof(kMagic) - 1;

enum Record : char {
    SheetName = 'N',
    ActiveSheet = 'A',
    Cell = 'C',
    Failed = 'F',
    End = 'Z',
};

enum Kind : std::uint8_t {
    Integer = 1,
    Double = 2,
    Text = 3,
    Date = 4,
    DateTime = 5,
    Time = 6,
};

enum Failure : std::uint32_t {
    OpenFailed = 1,        // detail: the reading library's error code (a negative number)
    NotAWorkbook = 2,      // no workbook stream: often a file protected by a password
    UnsupportedCharset = 3,
    Password = 4,
    SheetCount = 5,
    SheetNameUnreadable = 6,
    NoSheetNamed = 7,      // the sheet asked for by name does not exist
    NoSheetNumber = 8,     // the sheet asked for by position does not exist; detail: the sheet count
    SheetUnreadable = 9,
    Dimensions = 10,
    CellUnreadable = 11,   // detail: the row, from 0
    OutOfMemory = 12,
    BadArguments = 13,
};

} // namespace XlsStream
