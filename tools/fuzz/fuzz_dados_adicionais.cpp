// The readers of additional data and chip workbooks: the input as the lines of a text file or a PDF, and as a
// sheet (lines are rows, tabs separate cells) for both workbook readers.
#include "FuzzSupport.h"
#include "core/SpreadsheetReader.h"
#include "tools/DadosAdicionais.h"
#include "tools/VincularChips.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    DadosAdicionais::lerTexto(linhas);

    SpreadsheetTable planilha;
    for (int r = 0; r < linhas.size() && r < 2000; ++r) {
        const QStringList celulas = linhas[r].split(QLatin1Char('\t'));
        for (int c = 0; c < celulas.size() && c < 64; ++c)
            planilha.setValue(r, c, celulas[c]);
    }
    DadosAdicionais::lerPlanilha(planilha);
    VincularChips::Leitura chips = VincularChips::lerPlanilha(planilha);
    QList<VincularChips::Linha> lista;
    for (const VincularChips::Linha& l : chips.linhas)
        VincularChips::acrescentar(lista, l);
    return 0;
}
