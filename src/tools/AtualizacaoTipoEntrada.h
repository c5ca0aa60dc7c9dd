#pragma once
#include <QString>
#include <QStringList>

class FbConnection;

// The entry type of every animal in a range of SISBOV numbers, whatever its farm, producer, status or tag state.
namespace AtualizacaoTipoEntrada {

// The types in the order of the list the user picks from; a type is stored as its position + 1.
const QStringList& tipos();

// Sets the type of the animals from `inicial` to `final_` (either order) in one statement; returns how many
// animals changed. A type outside 1 to 4 is refused (DbError).
qint64 atualizar(FbConnection& c, qint64 inicial, qint64 final_, int tipo);

} // namespace AtualizacaoTipoEntrada
