// TDM's spreadsheet export: the writer with the status-bar progress, and the names the screens call for
// the grid export (ExportacaoGrade does the work).
#include "StringGridSource.h"
#include "TDM.h"

// Delegates to StringGridSource, so a cell's kind is chosen the same way as in the grid source.
SpreadsheetSource::Kind TDM::ExcelCellFormat(int GridRow, const QString& Value)
{
    return StringGridSource::cellFormat(GridRow, Value);
}

// Saves the status text, shows its own, and restores the old one afterwards. Progress is reported
// about 100 times: with 2500 rows progressEvery is 25, and with fewer than 100 rows it is 1.
SpreadsheetWriteResult TDM::ExportarPlanilha(const SpreadsheetSource& Fonte, const QString& Arquivo)
{
    const QString textoAnterior = m_textoStatus;
    TextoStatus(QStringLiteral("Exportando..."));
    ProgressoMaximoPosicao(100, 0);

    SpreadsheetWriteOptions opcoes;   // title row, "TELVA Eras", "Telva - Versão ERAS", Verdadeiro/Falso
    opcoes.progressEvery = std::max(1, Fonte.rowCount() / 100);
    // Always returns true, so the writer is never asked to stop.
    opcoes.progress = [this](int percent) {
        ProgressoPosicao(percent);
        return true;
    };
    const SpreadsheetWriteResult r = SpreadsheetWriter::write(Fonte, Arquivo, opcoes);

    // Empties the bar whatever the result.
    ProgressoPosicao(0);
    TextoStatus(textoAnterior);
    return r;
}

// The callback captures this, so it must not outlive the TDM.
ExportacaoGrade::Gravar TDM::gravador()
{
    return [this](const SpreadsheetSource& fonte, const QString& arquivo) { return ExportarPlanilha(fonte, arquivo); };
}

bool TDM::ExcelGrid(QWidget* Botao, const QString& NomeArquivo, const QString& Titulo, const QString& TextoException,
                    DBGrid* Grid, Dataset* Qry)
{
    // Appends ".xlsx" to the name and passes false as the sixth argument.
    return ExportacaoGrade::exportar(Botao, NomeArquivo + QStringLiteral(".xlsx"), Titulo, Grid, Qry, false, gravador());
}

bool TDM::ExcelDBGrid(QWidget* Botao, const QString& NomeArquivo, const QString& Titulo,
                      const QString& TextoException, DBGrid* Grid, Dataset* Qry)
{
    // Same call as ExcelGrid.
    return ExportacaoGrade::exportar(Botao, NomeArquivo + QStringLiteral(".xlsx"), Titulo, Grid, Qry, false, gravador());
}

bool TDM::ExcelTable(QWidget* Botao, const QString& NomeArquivo, const QString& Titulo,
                     const QString& TextoException, DBGrid* Grid, Dataset* Qry)
{
    // Uses the name as given and passes true as the sixth argument.
    return ExportacaoGrade::exportar(Botao, NomeArquivo, Titulo, Grid, Qry, true, gravador());
}
