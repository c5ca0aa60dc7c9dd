#pragma once
// A sheet as the workbook readers receive it, built from rows of cell values (row 0 first).
#include "core/SpreadsheetReader.h"
#include <QList>
#include <QVariantList>

inline SpreadsheetTable planilhaDe(const QList<QVariantList>& linhas)
{
    SpreadsheetTable t;
    for (int r = 0; r < linhas.size(); ++r)
        for (int c = 0; c < linhas[r].size(); ++c)
            t.setValue(r, c, linhas[r][c]);
    return t;
}
