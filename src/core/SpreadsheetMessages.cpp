/*
 * Builds the Portuguese sentences that the spreadsheet readers show the user. Each sentence names
 * the file with the platform's native separators, so backslashes appear on Windows.
 */
#include "SpreadsheetMessages.h"
#include <QDir>
#include <QLocale>

static QString native(const QString& path) { return QDir::toNativeSeparators(path); }

QString SpreadsheetMessages::damaged(const QString& path, const QString& reason)
{
    return QStringLiteral("A planilha \"%1\" está danificada e não pode ser lida (%2).").arg(native(path), reason);
}

QString SpreadsheetMessages::tooBig(const QString& path, const QString& reason)
{
    return QStringLiteral("A planilha \"%1\" é grande demais para ser lida (%2).").arg(native(path), reason);
}

QString SpreadsheetMessages::missingSheet(const QString& path, int sheetCount, int sheetIndex)
{
    if (sheetCount == 0)
        return QStringLiteral("A planilha \"%1\" não tem nenhuma aba.").arg(native(path));
    // sheetIndex is zero-based and shown from one: index 2 reads as "aba de número 3".
    return QStringLiteral("A planilha \"%1\" não tem a aba de número %2.").arg(native(path)).arg(sheetIndex + 1);
}

QString SpreadsheetMessages::noSheetNamed(const QString& path, const QString& sheetName)
{
    return QStringLiteral("A planilha \"%1\" não tem a aba \"%2\".").arg(native(path), sheetName);
}

QString SpreadsheetMessages::passwordProtected(const QString& path)
{
    return QStringLiteral("A planilha \"%1\" está protegida por senha e não pode ser lida.").arg(native(path));
}

// Brazilian Portuguese groups digits with dots, so 4000000 becomes "4.000.000".
QString SpreadsheetMessages::thousands(qint64 n) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n); }
