#pragma once
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/Retry.h"
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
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
// Several collections, in the order of their numbers. Every number is a collection, 0 included (an older
// database's, or one typed in the database tool): a caller with none passes none.
void travarEmOrdem(FbConnection& conexao, QList<int> ids, Exige exige = Exige::Existir);

// The collections a write finds as it goes (those holding a number, a batch's collection, every collection), taken
// in the order of their numbers over the runs of the write (escreverEmOrdem). A write never waits for a
// collection while it holds a higher one: when a look finds a collection below one it holds, it gives back what it
// holds (Recomecar ends its transaction) and runs again, taking every collection found so far first, in order. A
// collection found gone has nothing left to write and is passed by.
class EmOrdem {
public:
    // Thrown to start the write again; escreverEmOrdem catches it.
    struct Recomecar {};

    // `recomecar`: whether the write can give back what it holds (false inside a caller's transaction, which is
    // what would have to start again: there the collections are only taken in the order they are found).
    explicit EmOrdem(bool recomecar = true) : m_recomecar(recomecar) {}

    // A new run of the write (its transaction begins): nothing is held yet.
    void novaVez();
    // Takes those of `ids` not yet held or passed by in this run. The first call of a run takes them with every
    // collection found in earlier runs, in order; a later one takes them in order after those held when all are
    // above them, and throws Recomecar otherwise.
    // Any status will do (Exige::Existir).
    void travar(FbConnection& conexao, const QList<int>& ids);
    // Whether the collection was taken or passed by in this run.
    bool vista(int id) const { return m_vistas.contains(id); }
    // Looks for collections with `consulta` (its first column a collection's number; null: none) and takes those
    // found, looking again once they are taken (a station may have written meanwhile) until a look finds none it
    // has not taken or passed by. Returns that last look's rows. Every number found is taken or passed by before
    // the next look, so the looks end on any data: a look finds a new collection at most once per collection.
    QList<QVariantList> travarEncontradas(FbConnection& conexao, const QString& consulta, const QVariantMap& params = {});
    // Those held in this run, in the order taken.
    const QList<int>& travadas() const { return m_travadas; }

private:
    bool m_recomecar;
    bool m_inicio = true;
    QSet<int> m_conhecidas;   // found in any run
    QList<int> m_travadas;
    std::optional<int> m_maior;   // the highest held in this run (none while none is held)
    QSet<int> m_vistas;

    void tomar(FbConnection& conexao, const QList<int>& ordenadas);
};

// Every collection, in the order of their numbers, looked for again until no new one turns up: a maintenance that
// writes the rows or totals of all of them. One deleted meanwhile is passed by.
void travarTodas(FbConnection& conexao, EmOrdem& ordem);

// A write that takes its collections itself (travar, travarEmOrdem) at the start of the transaction it opens:
// that transaction waits for rows at most kEsperaSegundos, and the write is run again from its start when another
// station's commit made it fail (retryOnConflict); inside a caller's transaction it joins it, with its wait.
template <class F>
auto escrever(FbConnection& conexao, F&& escrita)
{
    const LockWaitLimit espera(conexao, kEsperaSegundos);
    return retryOnConflict(conexao, std::forward<F>(escrita));
}

// A write that finds its collections as it goes (EmOrdem): as escrever, and run again from its start, with the
// collections found so far, whenever it found one below those it held. `escrita` gets the EmOrdem and takes its
// collections through it, after opening its transaction.
template <class F>
auto escreverEmOrdem(FbConnection& conexao, F&& escrita)
{
    EmOrdem ordem(!conexao.inTransaction());
    // Each new run knows at least one more collection; a herd has far fewer than this many turning up at once.
    constexpr int kVoltas = 50;
    for (int volta = 1;; ++volta) {
        try {
            return escrever(conexao, [&] {
                ordem.novaVez();
                return escrita(ordem);
            });
        } catch (const EmOrdem::Recomecar&) {
            if (volta >= kVoltas)
                throw DbError(textoOcupada());
        }
    }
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
