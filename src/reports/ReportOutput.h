#pragma once
// Writing a prepared report: PDF files, printers and the spreadsheet of its rows. Each returns false
// (or a failed result) with the reason in Portuguese; nothing here asks the user anything.
#include "PreparedReport.h"
#include <QList>

class QPrinter;

namespace ReportOutput {

// A PDF with the text kept as text and the fonts embedded. The file appears at `path` only when it is
// complete: an earlier file there stays as it was when writing fails.
bool writePdf(const PreparedReport& report, const QString& path, QString* error);

// Prints the pages (indexes from 0; all when empty) on the printer as it was set up, A4, from the
// paper's corner.
bool print(const PreparedReport& report, QPrinter& printer, const QList<int>& pages, QString* error);

// The report's rows as an XLSX sheet.
SpreadsheetWriteResult writeSheet(const PreparedReport& report, const QString& path);

// A name that can be a file name: characters the file systems refuse become "-".
QString fileName(const QString& reportName);

} // namespace ReportOutput
