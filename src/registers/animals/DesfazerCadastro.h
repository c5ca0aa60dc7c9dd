#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class FbConnection;

// Undoing a registration batch (a CADASTROS header with its CADASTROS_ANIMAIS rows, written by the
// registration screen or by a field collection): the numbers typed here and not confirmed by an
// imported registry extract go back to the tag stock.
namespace DesfazerCadastro {

// An animal that cannot go back to the stock, with the kinds of the operations recorded on it.
struct Pendencia {
    qint64 nroSisbov = 0;
    QStringList operacoes;   // "Movimentação", "Morte", ... each once
};

struct Resultado {
    // Not empty: nothing was changed, because these animals have operations after their registration.
    QList<Pendencia> recusados;
    bool cancelado = false;      // stopped by the user: nothing was changed
    int devolvidos = 0;          // numbers back in the stock
    int mantidos = 0;            // animals of the choice that stay (confirmed by an extract, or not typed here)
    bool cabecalhoApagado = false;   // nothing of the batch was left: the header went
    bool coletaApagada = false;      // ... and its collection, which held nothing else
};

using Progresso = std::function<void(int maximo, int posicao)>;
using Parar = std::function<bool()>;

// Undoes the batch `idCadastro`, or only the animals of it listed in `escolhidos` (when not empty;
// numbers of other batches are ignored), in one transaction.
//
// An animal goes back to the stock when its origin holds "S" (typed in this program) and no "E"
// (listed in an imported extract): its ANIMAIS row keeps its number, producer, farm, request, page and
// management number, loses the animal's data and returns to 'CERT'; its registration row, its row in
// the batch's collection, the lot link and the chip links made in that collection are deleted, and a
// chip such a link took from another animal is that animal's again (VinculoChip::desfazerDaColeta); any
// other active chip link of the number becomes inactive (devolverAoEstoque). Other animals stay.
// When nothing of the batch is left the header goes, and its collection too when nothing else is in
// it or refers to it; otherwise the collection stays, unlinked from the header, with its count and
// total weight brought up to date.
//
// An animal to be undone that has any other record (a data change, a re-identification, a death, a
// movement communication, a treatment, a collection other than the batch's, an ownership change, a
// disconnection or reconnection, a lot move, a registration in another batch) or whose tag was
// cancelled stops the whole undo: the result lists every such animal and nothing changes.
// The batch's collection is taken before anything is written (TravaColeta: stations reading animals into it queue
// behind the undo, and a conflict with one of them runs the undo again); its count and weight are counted in the
// same transaction. Database errors roll everything back and are thrown (DbError; TravaColeta::textoOcupada() when
// another station held the collection for longer than the wait).
Resultado desfazer(FbConnection& conexao, int idCadastro, const QList<qint64>& escolhidos = {},
                   const Progresso& progresso = {}, const Parar& parar = {});

// The numbers of the work table `tabela` (one column NRO_SISBOV) back in the tag stock, in the caller's
// transaction: each keeps its request, farm, producer, page and management number and nothing else of an
// animal ('CERT'), and its active chip links become inactive (a tag in stock holds no chip; the links stay
// as history). Two statements driven by the work table, whatever the size of the herd.
void devolverAoEstoque(FbConnection& conexao, const QString& tabela);

} // namespace DesfazerCadastro
