#pragma once
#include <QString>

class QWidget;
class SpreadsheetTable;

// The spreadsheet round trip of the animal lists (registration, deaths): one question chooses between
// writing the list and reading it back, the open dialog and the reading of the workbook, the columns found
// by their titles and the question asked when too few of them are there.
namespace PlanilhaAnimais {

enum class Escolha { Exportar, Importar, Nada };
// "<Sim> para Gerar ... <Não> para Importar ..." (Yes/No/Cancel, Cancel pre-selected, the screen's caption).
Escolha perguntar(QWidget* tela);
// Asks for a workbook (.xlsx or .xls) and reads its first sheet into `tabela`; false on cancel or when the
// file could not be read (the reason was shown, titled with the screen's caption).
bool abrir(QWidget* tela, SpreadsheetTable& tabela);
bool ler(QWidget* tela, const QString& arquivo, SpreadsheetTable& tabela);
// Position of the column whose title (first row) is exactly this text; the last one when several are; -1.
int coluna(const SpreadsheetTable& tabela, const QString& titulo);
// "Não há aparentemente colunas suficientes para importar, tentar assim mesmo?" (No pre-selected); true for Yes.
bool tentarAssimMesmo(QWidget* tela);

} // namespace PlanilhaAnimais
