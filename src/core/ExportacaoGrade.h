#pragma once
#include "SpreadsheetWriter.h"
#include <QString>
#include <functional>

class DBGrid;
class Dataset;
class QWidget;

// The spreadsheet export of a grid, as every search screen offers it: the save dialog at the Desktop
// ("Arquivo Excel|*.xlsx", titled by the screen), then the grid's visible columns in the order the user
// sees them over every row of its dataset (`qry` when the grid has none), and "Arquivo Exportado com
// Sucesso!" at the end (a failure is explained instead).
namespace ExportacaoGrade {

// Writes a source to a file (the data module's writer, which shows the progress in the status bar).
using Gravar = std::function<SpreadsheetWriteResult(const SpreadsheetSource& fonte, const QString& arquivo)>;

// `botao` (may be null) is disabled while the file is written. With `cortarExtensao` the chosen name is
// cut at its ".x..." extension before ".xlsx" goes on (SpreadsheetWriter::exportPath); otherwise ".xlsx"
// is added unless the name ends so. True when the file was written; false on cancel and on failure.
bool exportar(QWidget* botao, const QString& nomeSugerido, const QString& titulo, DBGrid* grid, Dataset* qry,
              bool cortarExtensao, const Gravar& gravar);

} // namespace ExportacaoGrade
