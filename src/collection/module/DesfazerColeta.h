#pragma once
#include "collection/module/ColetaGravacao.h"
#include <QList>
#include <QStringList>

class FbConnection;

// Undoing what a collection did to the animal records: its registrations (numbers back to the tag stock), its
// data changes (the animals' values from before the change), its re-identifications (the old number alive
// again, the new one back in stock) and its lot moves (each animal back in its lot from before). A chip link
// undone gives the chip back to the animal it was taken from. Each undo is one transaction (joining the
// caller's when one is open): it first selects everything it will undo in a few statements read through
// indexes, then writes with a few statements driven by a work table of the numbers; its cost grows with what
// it undoes, not with the herd, the stock or the farm's other collections.
//
// An undo refuses animals that later records depend on (a movement, a death, a treatment, another collection,
// a later change, ...): nothing changes and the refusal names each animal with what it has.
namespace DesfazerColeta {

struct Pendencia {
    qint64 nroSisbov = 0;
    QStringList operacoes;   // "Morte", "Movimentação", ... each once
};

// The refusal as a sentence for the user (every animal, with its records).
QString mensagemRecusa(const QList<Pendencia>& recusados);

// Makes the work table the undos write through, in a transaction of its own (the first time on a database it is
// a change of the schema, which a write transaction cannot use before it ends). Each undo below calls it; a
// caller that opens its own transaction around an undo calls it first.
void prepararTrabalho(FbConnection& conexao);

// The registrations of the batch `idCadastro` made in collection `idColeta`, or only those of `numeros` when
// not empty: each number goes back to stock (its animal data, lot and origin emptied, 'CERT'), its
// registration row, its collection row, its lot moves and its chip links made in the collection are deleted; a
// chip one of those links took from another animal goes back to it (VinculoChip::desfazerDaColeta); any other
// active chip link of the number becomes inactive. Empty when done, with the numbers a chip went back to in
// `chipDevolvidoA` (their grid rows show it again); else the refused animals, and nothing changed. A refusal
// leaves a caller's transaction usable.
QList<Pendencia> cancelarCadastros(FbConnection& conexao, int idColeta, const QVariant& idCadastro,
                                   const QList<qint64>& numeros = {}, QList<qint64>* chipDevolvidoA = nullptr);

// The data changes of the batch `idAlteracao` (or of `numeros`): the animal gets its breed, sex, birth and
// identification dates (and its registration number and entry type when the change altered them) back, the
// change row is deleted, and the animal's collection row is worked out again in place (ALTERADO 'N').
QList<Pendencia> cancelarAlteracoes(FbConnection& conexao, int idColeta, const QVariant& idAlteracao,
                                    const QList<qint64>& numeros = {});

// The re-identifications of the batch `idReidentificacao` (or of the new numbers `novos`): the old number is
// alive again (status 1) with the registration number, rump number and chip link the new number took, and its
// lot: the one the new number had before its first lot move in the collection (the moves are deleted), else
// the new number's. The new number goes back to stock. With `antigoVoltaParaColeta` the collection row of the
// new number becomes the old number's again in place (its weight, load, time and chip columns kept); without
// it the row is deleted. A chip link of the new number written before links remembered what they replaced
// gives its chip back to the old number's newest link of that chip. The new number keeps no active chip link.
// `chipDevolvidoA` as for registrations.
QList<Pendencia> cancelarReidentificacoes(FbConnection& conexao, int idColeta, const QVariant& idReidentificacao,
                                          const QList<qint64>& novos = {}, bool antigoVoltaParaColeta = true,
                                          QList<qint64>* chipDevolvidoA = nullptr);

// The batches among `lotes` that hold rows (each named as the user knows it: "cadastros nº 12"); empty when
// there is nothing to undo.
QStringList lotesComAnimais(FbConnection& conexao, const ColetaGravacao::LotesDaColeta& lotes);

// The lot moves made in the collection (LOTE_ANIMAIS.ID_COLETA), in the caller's transaction: each animal goes
// back to the lot it had before its first move in the collection and the moves are deleted. An animal moved
// again outside the collection after it is refused ("Movimentação de lote"): nothing changes, and the refused
// animals are returned.
QList<Pendencia> desfazerMovimentosLote(FbConnection& conexao, int idColeta);

// Undoes every batch of the collection inside the caller's transaction (re-identifications, then changes,
// then registrations, then the lot moves left, then every chip link the collection made, on whatever number:
// each chip back where it was before the collection) and deletes the batch headers. Refused animals of any
// batch or move stop it all: DbError naming them, and nothing changes.
void desfazerLotes(FbConnection& conexao, int idColeta, const ColetaGravacao::LotesDaColeta& lotes);

} // namespace DesfazerColeta
