/*
 * Helps screens send an animal list out to a spreadsheet and read an edited one back. perguntar
 * asks whether to export, import or do nothing. abrir lets the user pick a file, starting from the
 * desktop, and reads it through ler. coluna finds a column by its title in row 0, and
 * tentarAssimMesmo asks whether to go on when the columns seem too few. Every message is titled
 * with the calling window's title.
 */
#include "PlanilhaAnimais.h"
#include "core/SpreadsheetReader.h"
#include "platform/SpecialFolders.h"
#include "widgets/FileDialogs.h"
#include "widgets/Prompt.h"
#include <QWidget>

namespace PlanilhaAnimais {

Escolha perguntar(QWidget* tela)
{
    Prompt::Request r;
    r.kind = Prompt::Kind::Question;
    r.title = tela->windowTitle();
    r.text = QString::fromUtf8("<Sim> para Gerar um Arquivo Excel com os Animais abaixo listados\r\n"
                               "<Não> para Importar a mesma lista editada manualmente");
    r.buttons = Prompt::Yes | Prompt::No | Prompt::Cancel;
    // Cancel is the default, and any answer other than Yes or No, Cancel included, becomes
    // Escolha::Nada.
    r.defaultButton = Prompt::Cancel;
    switch (Prompt::show(r, tela)) {
    case Prompt::Yes: return Escolha::Exportar;
    case Prompt::No: return Escolha::Importar;
    default: return Escolha::Nada;
    }
}

bool abrir(QWidget* tela, SpreadsheetTable& tabela)
{
    const QString arquivo = FileDialogs::openFile(QStringLiteral("Importar Cadastro de Animais"), SpecialFolders::desktop(),
                                                  QStringLiteral("Arquivo do Excel (*.xlsx *.xls)"), tela);
    // An empty name, as from a cancelled dialog, returns false without reading anything.
    return !arquivo.isEmpty() && ler(tela, arquivo, tabela);
}

bool ler(QWidget* tela, const QString& arquivo, SpreadsheetTable& tabela)
{
    const SpreadsheetReadResult lido = SpreadsheetReader::read(arquivo);
    if (!lido.ok) {
        Prompt::error(tela->windowTitle(), lido.error, tela);
        return false;
    }
    // The table is replaced only after a good read; on a failure it is left as it was.
    tabela = lido.table;
    return true;
}

int coluna(const SpreadsheetTable& t, const QString& titulo)
{
    // The result is the last column whose row-0 text equals titulo exactly, or -1 when none does:
    // for the titles "Nome", "Sisbov", "Nome" a search for "Nome" gives 2.
    int pos = -1;
    for (int c = 0; c < t.columnCount(); ++c)
        if (t.text(0, c) == titulo)
            pos = c;
    return pos;
}

bool tentarAssimMesmo(QWidget* tela)
{
    Prompt::Request r;
    r.kind = Prompt::Kind::Question;
    r.title = tela->windowTitle();
    r.text = QString::fromUtf8("Não há aparentemente colunas suficientes para importar, tentar assim mesmo?");
    r.buttons = Prompt::Yes | Prompt::No;
    // No is the default, so Enter alone does not start an import the columns may not support.
    r.defaultButton = Prompt::No;
    return Prompt::show(r, tela) == Prompt::Yes;
}

} // namespace PlanilhaAnimais
