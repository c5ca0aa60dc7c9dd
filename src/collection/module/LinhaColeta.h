#pragma once
#include <QList>

class FbConnection;

// Rows of a collection rewritten in place after their animal's data changed (a change undone, a
// re-identification or its undo): the values kept of the animal at the collection's date (age, age class,
// Hilton quota, 90-day state) are worked out again from the animal as it is now, in the caller's transaction.
// The row keeps its ID, weight, load, time and chip columns.
namespace LinhaColeta {

void recalcular(FbConnection& conexao, int idColeta, const QList<qint64>& idsLinha);

} // namespace LinhaColeta
