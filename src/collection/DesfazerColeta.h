#pragma once
#include "ColetaGravacao.h"

class FbConnection;

// Undoing the registrations, data changes and re-identifications a collection made, when the whole
// collection is cancelled.
namespace DesfazerColeta {

// The batches among `lotes` that hold rows (each named as the user knows it: "cadastros nº 12"); empty when
// there is nothing to undo.
QStringList lotesComAnimais(FbConnection& conexao, const ColetaGravacao::LotesDaColeta& lotes);

// Undoes the collection's batches inside the caller's transaction. Undoing batches that hold animals is not
// built yet: such a collection is refused with a DbError naming them, and nothing changes.
void desfazerLotes(FbConnection& conexao, int idColeta, const ColetaGravacao::LotesDaColeta& lotes);

} // namespace DesfazerColeta
