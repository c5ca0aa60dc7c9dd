#pragma once
#include <QHash>
#include <QString>
#include <QVariant>

class Dataset;

// How the collection grid shows its rows: the colours of a cell (alternating greens, the number coloured by
// what the collection did to the animal, light weights, quota, sex, 90-day state and withdrawal), and which
// context-menu entries the selected row allows.
namespace CoresColeta {

// Qt::BackgroundRole or Qt::ForegroundRole of a cell of the unselected row `linha` (view order) of the grid;
// null for the grid's own colour. `pesoMedio`: the collection's average weight.
QVariant celula(const Dataset& grade, int linha, const QString& campo, int papel, double pesoMedio);

// Qt::ForegroundRole of a cell of the changed animals' grid: red in both columns of an old and new pair whose
// values differ; null otherwise.
QVariant celulaAlterada(const Dataset& grade, int linha, const QString& campo, int papel);

// The entries of the grid's menu (by object name) enabled for the selected row, by the rules of
// MenusColeta::grade(); empty for an empty grid (the grid then has no menu).
QHash<QString, bool> menu(const Dataset& grade);

} // namespace CoresColeta
