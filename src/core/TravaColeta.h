#pragma once
#include "data/FbConnection.h"
#include "data/Retry.h"
#include <QList>
#include <QString>
#include <QVariantList>
#include <type_traits>

// Several stations may work one collection through one server. Every write of a collection (its row, the rows of
// its animals and what they carry with them) begins by taking the collection's row, in one statement, before it
// touches any other row: the writes of one collection then queue behind each other for the few milliseconds each
// takes, where meeting half-way (on the collection's totals, say) failed one of them with a conflict; and a
// write of two collections takes them in the order of their numbers, so two such writes never wait for each
// other. The same statement tells whether the collection is still there, and still open.
namespace TravaColeta {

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

// What the operator reads when the collection went away, or was cancelled, since the station opened it.
QString textoExcluida();
QString textoCancelada();

// Takes the collection's row for the caller's transaction, waiting behind the station that holds it, and returns
// the columns `colunas` (a select list; "" for none) read with it. DbError textoExcluida() when the collection no
// longer exists; with Exige::Aberta, textoCancelada() when it was cancelled since the station opened it.
QVariantList travar(FbConnection& conexao, const Coleta& coleta, Exige exige = Exige::Aberta,
                    const QString& colunas = {});
// Several collections, in the order of their numbers (0 stands for none).
void travarEmOrdem(FbConnection& conexao, QList<int> ids, Exige exige = Exige::Existir);

// A write of the collection: one transaction that takes the collection first (travar) and is run again from its
// start when another station's commit made it fail (retryOnConflict); inside a caller's transaction it joins it.
// `escrita` asks the operator nothing; with `colunas` it gets them, read with the lock, as a QVariantList.
template <class F>
auto gravar(FbConnection& conexao, const Coleta& coleta, Exige exige, const QString& colunas, F&& escrita)
{
    return retryOnConflict(conexao, [&] {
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

} // namespace TravaColeta
