#pragma once
// The sentences the spreadsheet readers give the user, shared by the .xlsx and .xls paths.
#include <QString>

namespace SpreadsheetMessages {

// "A planilha ... está danificada e não pode ser lida (reason)."
QString damaged(const QString& path, const QString& reason);
// "A planilha ... é grande demais para ser lida (reason)."
QString tooBig(const QString& path, const QString& reason);
QString missingSheet(const QString& path, int sheetCount, int sheetIndex);
QString noSheetNamed(const QString& path, const QString& sheetName);
QString passwordProtected(const QString& path);
// A count as the user reads it: "4.000.000".
QString thousands(qint64 n);

} // namespace SpreadsheetMessages
