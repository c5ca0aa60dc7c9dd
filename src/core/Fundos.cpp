#include "Fundos.h"
#include "data/FbConnection.h"

namespace Fundos {

std::optional<QByteArray> proximo(FbConnection& c, const QDateTime& agora)
{
    Transaction tx(c);
    // Ascending order puts the rows never shown (no time) first.
    const auto r = c.rows("select first 1 f.fundo_id, f.fundo from lista_fundos f order by f.data_hora");
    if (r.isEmpty())
        return std::nullopt;
    c.execute("update lista_fundos set utilizacoes = coalesce(utilizacoes, 0) + 1, data_hora = :agora "
              "where fundo_id = :id",
              {{"agora", agora}, {"id", r[0][0]}});
    tx.commit();
    return r[0][1].toByteArray();
}

} // namespace Fundos
