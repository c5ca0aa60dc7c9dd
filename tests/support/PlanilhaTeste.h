#pragma once
// Reading back a spreadsheet the program wrote: each row as its cells' texts joined by " | ".
#include "core/SpreadsheetReader.h"
#include <QStringList>
#include <gtest/gtest.h>

inline QStringList linhasPlanilha(const QString& arquivo)
{
    const SpreadsheetReadResult lido = SpreadsheetReader::read(arquivo);
    if (!lido.ok) {
        ADD_FAILURE() << arquivo.toStdString() << ": " << lido.error.toStdString();
        return {};
    }
    QStringList linhas;
    for (int r = 0; r < lido.table.rowCount(); ++r) {
        QStringList celulas;
        for (int c = 0; c < lido.table.columnCount(); ++c)
            celulas << lido.table.text(r, c);
        linhas << celulas.join(" | ");
    }
    return linhas;
}
