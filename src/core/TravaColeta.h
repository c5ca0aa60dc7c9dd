#pragma once
#include "data/FbConnection.h"
#include "data/Retry.h"
#include <QList>
#include <QString>
#include <QVariantList>
#include <type_traits>

// Several stations may work one collection through one server. Every write of a collection (its row, the rows of
// its animals and what they carry with them, in whatever part of the program it lives) begins by taking the
// collection's row, in one statement, before it touches any other row: the writes of one collection then queue
// behind each other for the few milliseconds each takes, where meeting half-way (on the collection's totals, say)
// failed one of them with a conflict; and a write of several collections takes them in the order of their
// numbers, so two such writes never wait for each other. The same statement tells whether the collection is still
// there, and still open. A station waits for the collection a few seconds at most (kEsperaSegundos): one that holds
// it longer (a large undo, a computer that stalls) leaves the others told so, with nothing written, instead of
// standing still for the connection's whole lock wait.
namespace TravaColeta {

// How long a write waits for another station that holds the collection.
constexpr int kEsperaSegundos = 5;

// The collection a write is for, as the station opened it.
struct Coleta {
    Coleta(int idColeta = 0, bool cancelada = false) : id(idColeta), abertaCancelada(cancelada) {}
    int id;
    // Opened while cancelled (reopened from the search, to be saved again): its 'C' is then what the station
    // works on, not a cancel made by another computer.
    bool abertaCancelada;
};

// What a write needs of the collection besides its row.
enum class Exige {
    Aberta,    // not cancelled since the station opened it: rows are written into it
    Existir,   // any status: its settings, its cancel and reactivation, its date, its deletion
};

// What the operator reads when the collection went away, or was cancelled, since the station opened it; and when
// another station held it for longer than the wait.
QString textoExcluida();
QString textoCancelada();
QString textoOcupada();

// Takes the collection's row for the caller's transaction, waiting behind the station that holds it, and returns
// the columns `colunas` (a select list; "" for none) read with it. DbError textoExcluida() when the collection no
// longer exists; with Exige::Aberta, textoCancelada() when it was cancelled since the station opened it;
// textoOcupada() when the wait ran out.
QVariantList travar(FbConnection& conexao, const Coleta& coleta, Exige exige = Exige::Aberta,
                    const QString& colunas = {});
// Several collections, in the order of their numbers (0 stands for none).
void travarEmOrdem(FbConnection& conexao, QList<int> ids, Exige exige = Exige::Existir);
// Every collection, in the order of their numbers: a maintenance that writes the rows or totals of all of them.
void travarTodas(FbConnection& conexao);

// A write that takes its collections itself (travar, travarEmOrdem) at the start of the transaction it opens:
// that transaction waits for rows at most kEsperaSegundos, and the write is run again from its start when another
// station's commit made it fail (retryOnConflict); inside a caller's transaction it joins it, with its wait.
template <class F>
auto escrever(FbConnection& conexao, F&& escrita)
{
    const LockWaitLimit espera(conexao, kEsperaSegundos);
    return retryOnConflict(conexao, std::forward<F>(escrita));
}

// A write of one collection: one transaction that takes the collection first (travar), as escrever.
// `escrita` asks the operator nothing; with `colunas` it gets them, read with the lock, as a QVariantList.
template <class F>
auto gravar(FbConnection& conexao, const Coleta& coleta, Exige exige, const QString& colunas, F&& escrita)
{
    return escrever(conexao, [&] {
        Transaction tx(conexao);
        const QVariantList linha = travar(conexao, coleta, exige, colunas);
        using R = std::invoke_result_t<F&, const QVariantList&>;
        if constexpr (std::is_void_v<R>) {
            escrita(linha);
            tx.commit();
        } else {
            R r = escrita(linha);
            tx.commit();
            return r;
        }
    });
}

template <class F>
auto gravar(FbConnection& conexao, const Coleta& coleta, Exige exige, F&& escrita)
{
    return gravar(conexao, coleta, exige, QString(), [&](const QVariantList&) { return escrita(); });
}

// The collection's totals from its rows: QTD the rows, PESOTOTAL the sum of their weights. In the caller's
// transaction when there is one, which took the collection.
void contarTotais(FbConnection& conexao, int idColeta);

// What a write of the collection's rows adds to its totals (a row inserted: 1 and its weight; deleted: -1 and
// minus its weight; a weight changed: 0 and the difference), in the caller's transaction that took the collection:
// one row updated by its key, where counting the rows again would visit every row of the collection.
void ajustarTotais(FbConnection& conexao, int idColeta, int animais, int peso);

} // namespace TravaColeta
