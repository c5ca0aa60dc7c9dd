#pragma once
#include <QString>

class DbError;
class FbConnection;

// Deleting a row of the product register or of one of its nine lookups.
namespace RegistrosTrato {

// Deletes the row of `tabela` (a TRAT_ lookup or TRAT_PRODUTO) with this ID in one transaction. A row that a
// product (or, for a product, a treatment) still uses stays, and the DbError says so in Portuguese; any other
// failure throws its DbError too. Returns false when no row had that ID (another user deleted it first).
bool excluir(FbConnection& conexao, const QString& tabela, qint64 id);

// True when the failure is the engine refusing to break a reference (a row still in use).
bool emUso(const DbError& e);

} // namespace RegistrosTrato
