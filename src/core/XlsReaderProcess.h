#pragma once
// Excel 97-2003 workbooks are read by a helper process of our own (app/xls_reader.cpp, "telva-xls-reader"):
// the .xls library can crash on a damaged or crafted file, and a crash there must not take the user's unsaved
// work with it. The helper runs with a memory and a time limit and hands the cells back as data
// (core/XlsStream.h), which is checked as it arrives.
#include "core/SpreadsheetReader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace XlsReaderProcess {

inline constexpr char kProgramName[] = "telva-xls-reader";

// The reader next to the program's executable, else the one of the build folder (tests and benchmarks run
// from there); empty when there is neither.
QString program();
// The same, looking first in `folder`.
QString programNextTo(const QString& folder);

// Reads a sheet through `readerProgram`. A reader that is missing, crashes, runs out of time or memory, or
// answers anything but a well-formed stream gives a message in the result; the program goes on.
SpreadsheetReadResult read(const QString& readerProgram, const QString& path, int sheetIndex,
                           const QString* sheetName, const SpreadsheetLimits& limits);

// The reader's whole answer as a result, with the checks `read` makes while it arrives.
SpreadsheetReadResult decode(const QByteArray& output, const QString& path, int sheetIndex, const QString* sheetName,
                             const SpreadsheetLimits& limits);

// Running an untrusted helper: its memory, processor time and wall-clock time are bounded, it gets no input
// and its error output is dropped. `onOutput` receives the standard output as it arrives and returns false to
// stop the helper at once.
struct Run {
    enum class Outcome { Finished, NotStarted, Crashed, TimedOut, Stopped };
    Outcome outcome = Outcome::NotStarted;
    int exitCode = 0;
};
Run run(const QString& program, const QStringList& arguments, int seconds, qint64 memoryBytes,
        const std::function<bool(const QByteArray& chunk)>& onOutput);

} // namespace XlsReaderProcess
