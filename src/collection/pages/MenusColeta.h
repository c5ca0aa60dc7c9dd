#pragma once
#include <QHash>
#include <QList>
#include <QString>

class Dataset;
class QAction;
class QMenu;

// The context menus of the collection window as tables: each entry with its caption and the rule that enables
// it by the state of the selected rows. The pages build their menus from these tables and the window enables
// them through the same rules, so an entry is never offered where its operation would do nothing.
namespace MenusColeta {

// The rows the rules look at, each on its current row (a null or empty dataset: nothing selected there).
struct Selecao {
    const Dataset* grade = nullptr;             // the collection grid
    const Dataset* estoque = nullptr;           // the tag stock
    const Dataset* reidentificados = nullptr;   // the re-identified list
};

struct Entrada {
    const char* objeto;   // the action's object name
    const char* texto;    // its caption
    bool (*habilitada)(const Selecao&);
};

// "popMenuAnimaisGrid", "popMenuEstoqueBrincos", "popMenuReidentificacao".
const QList<Entrada>& grade();
const QList<Entrada>& estoque();
const QList<Entrada>& reidentificados();

// Adds the table's entries to the menu, named as the table says; returns them by object name.
QHash<QString, QAction*> montar(QMenu* menu, const QList<Entrada>& tabela);

// Whether each entry of the table is enabled for the selection (by object name).
QHash<QString, bool> habilitadas(const QList<Entrada>& tabela, const Selecao& selecao);
// The same, set on the actions.
void habilitar(const QHash<QString, QAction*>& acoes, const QList<Entrada>& tabela, const Selecao& selecao);

// Facts the rules and the operations share about the selected rows.
bool temLinha(const Dataset* d);
// A flag column of the collection grid's current row is 'S'.
bool marcada(const Dataset* grade, const char* coluna);
// The selected collection row may get a stock number: neither registered nor re-identified in this collection.
bool podeReidentificar(const Dataset* grade);
// The stock's current number is available ('CERT').
bool estoqueDisponivel(const Dataset* estoque);
// The stock's current number was registered in this collection (a grid row of it flagged CADASTRADO); -1 when
// not, else that row of the grid (the grid does not move).
int linhaCadastradaDoEstoque(const Dataset* grade, const Dataset* estoque);

} // namespace MenusColeta
