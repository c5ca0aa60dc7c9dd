#include "TravaColeta.h"
#include "data/DbError.h"
#include "data/FbStatement.h"
#include <algorithm>

namespace TravaColeta {

QString textoExcluida() { return QStringLiteral("Esta coleta foi excluída em outro computador: nada foi gravado."); }

QString textoCancelada()
{
    return QStringLiteral("Esta coleta foi cancelada em outro computador: nada foi gravado.");
}

QVariantList travar(FbConnection& conexao, const Coleta& coleta, Exige exige, const QString& colunas)
{
    if (!conexao.inTransaction())
        throw DbError(QStringLiteral("A coleta só pode ser travada dentro de uma transação."));
    auto st = conexao.cachedStatement(
        QStringLiteral("select STATUS%1 from COLETA where ID_COLETA = :C with lock")
            .arg(colunas.isEmpty() ? QString() : QStringLiteral(", ") + colunas));
    // The engine's lock waits for the station that holds the row and then takes the row as that station left it
    // (or finds it gone): unlike an update, it fails only when the wait runs out.
    QVariantList linha;
    bool achou = false;
    st->clearParams();
    st->setParam("C", coleta.id);
    st->query([&](QVariantList& l) {
        linha = std::move(l);
        achou = true;
        return false;
    });
    if (!achou)
        throw DbError(textoExcluida());
    const QString status = linha.value(0).toString().trimmed();
    if (exige == Exige::Aberta && status == QLatin1String("C") && !coleta.abertaCancelada)
        throw DbError(textoCancelada());
    linha.removeFirst();
    return linha;
}

void travarEmOrdem(FbConnection& conexao, QList<int> ids, Exige exige)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (int id : ids)
        if (id != 0)
            travar(conexao, id, exige);
}

} // namespace TravaColeta
