#pragma once
#include "collection/module/TravaColeta.h"
#include <QString>
#include <QVariant>

class FbConnection;

// The writes of the collection grid's context operations that are not undos (DesfazerColeta): removing a row,
// a chip link or a weight, re-identifying an animal with a stock number, and the registration and rump numbers.
// Each is one transaction (joining the caller's when one is open) and throws DbError with a Portuguese sentence,
// leaving the database as it was; those of the collection take it first (TravaColeta::gravar), so they queue
// behind other stations' writes of it and refuse a collection another station cancelled or deleted. The caller then re-reads the row (TDM_Coleta::AposGravarLinha/AposExcluirLinha).
namespace ContextoColeta {

// Deletes the row from the collection and takes it out of the totals. False when it was no longer there.
bool excluir(FbConnection& conexao, const TravaColeta::Coleta& coleta, qint64 idLinha);

// "Desvincular Chip": the number's active chip links become inactive; their history stays. Returns how many.
int desvincularChips(FbConnection& conexao, qint64 nroSisbov);

// "Remover Chip": the newest link of `chip` with the selected number made in this collection becomes inactive,
// and keeps what it replaced (the chip's link on another animal, the animal's own chip). With `devolver` the chip
// goes back to the animal of its newest other link, through the linking routine, in this collection: the new link
// remembers the removed one. Cancelling the collection deletes both and leaves every link as before it.
struct RemocaoChip {
    bool removido = false;        // false: the number had no link of that chip in this collection
    qint64 devolvidoA = 0;        // the number the chip went back to (0: none)
};
RemocaoChip removerChip(FbConnection& conexao, const TravaColeta::Coleta& coleta, qint64 nroSisbov, const QString& chip,
                        bool devolver);

// Registration number ("REGISTRO") or rump number ("NRO_ANCA") of the animal; the text is stored upper-cased,
// an empty text as null.
enum class Campo { Registro, Anca };
void gravarNumero(FbConnection& conexao, qint64 nroSisbov, Campo campo, const QString& texto);

// Re-identifies the animal of the collection row `idLinha` with the stock number `novo` of the collection's farm
// and producer. The collection's re-identification batch is made at its first use. The new number takes the
// animal (breed, sex, birth date; included and identified on the collection's date, released 90 days later,
// entry type 3) with its lot, registration number, rump number and active chip link; the old number gets
// status 6. The collection row becomes the new number's in place (its weight, load, time and chip columns kept)
// flagged REIDENTIFICADO. Refusals as the user reads them: a number not in the stock, one in use or cancelled,
// a row already re-identified or registered.
void reidentificar(FbConnection& conexao, const TravaColeta::Coleta& coleta, qint64 idLinha, qint64 novo);

} // namespace ContextoColeta
