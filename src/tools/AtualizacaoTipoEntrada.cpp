/*
 * Sets the entry type of every animal whose SISBOV number lies in a range, checking the type
 * against the length of tipos() and running one update inside a transaction.
 */
#include "AtualizacaoTipoEntrada.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include <utility>

namespace AtualizacaoTipoEntrada {

const QStringList& tipos()
{
    static const QStringList lista{QStringLiteral("NASCIMENTO"), QStringLiteral("COMPRA"),
                                   QStringLiteral("REIDENTIFICAÇÃO"), QStringLiteral("ADESÃO")};
    return lista;
}

qint64 atualizar(FbConnection& c, qint64 inicial, qint64 final_, int tipo)
{
    // The check follows the list size, so a type added to tipos() is accepted at once.
    if (tipo < 1 || tipo > tipos().size())
        throw DbError(QStringLiteral("Tipo de entrada inválido: %1.").arg(tipo));
    if (final_ < inicial)
        std::swap(inicial, final_);
    Transaction tx(c);
    const qint64 n = c.execute("update animais set id_tipo_entrada = :tipo where nro_sisbov between :inicial and :final",
                               {{"tipo", tipo}, {"inicial", inicial}, {"final", final_}});
    tx.commit();
    return n;
}

} // namespace AtualizacaoTipoEntrada
