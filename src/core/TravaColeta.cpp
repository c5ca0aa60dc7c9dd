#include "TravaColeta.h"
#include "data/DbError.h"
#include "data/FbStatement.h"
#include <QElapsedTimer>
#include <algorithm>

namespace TravaColeta {

QString textoExcluida() { return QStringLiteral("Esta coleta foi excluída em outro computador: nada foi gravado."); }

QString textoCancelada()
{
    return QStringLiteral("Esta coleta foi cancelada em outro computador: nada foi gravado.");
}

QString textoOcupada()
{
    return QStringLiteral("Outro computador está gravando nesta coleta: nada foi gravado. "
                          "Tente novamente em alguns instantes.");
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
    QElapsedTimer espera;
    espera.start();
    try {
        st->query([&](QVariantList& l) {
            linha = std::move(l);
            achou = true;
            return false;
        });
    } catch (const DbError& e) {
        // The engine tells a wait that ran out with the codes of a conflict, and counts it in whole seconds.
        const qint64 limite = qint64(conexao.activeLockTimeoutSeconds()) * 1000;
        if (e.isConcurrencyConflict() && limite > 0 && espera.elapsed() >= limite - 1000)
            throw DbError(textoOcupada(), e.engineText()).withSql(e.sql());
        throw;
    }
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

void travarTodas(FbConnection& conexao)
{
    QList<int> ids;
    for (const QVariantList& l : conexao.rows("select ID_COLETA from COLETA"))
        ids << l.value(0).toInt();
    travarEmOrdem(conexao, ids);
}

void contarTotais(FbConnection& conexao, int idColeta)
{
    conexao.execute("update COLETA c set "
                    "c.QTD = (select count(*) from COLETA_ANIMAIS ca where ca.ID_COLETA = c.ID_COLETA), "
                    "c.PESOTOTAL = (select coalesce(sum(ca.PESO), 0) from COLETA_ANIMAIS ca "
                    "where ca.ID_COLETA = c.ID_COLETA) "
                    "where c.ID_COLETA = :ID",
                    {{"ID", idColeta}});
}

void ajustarTotais(FbConnection& conexao, int idColeta, int animais, int peso)
{
    // Prepared once per connection: it runs with every insertion, while the collection is held.
    const auto st = conexao.cachedStatement("update COLETA set QTD = coalesce(QTD, 0) + :A, "
                                            "PESOTOTAL = coalesce(PESOTOTAL, 0) + :P where ID_COLETA = :ID");
    st->clearParams();
    st->setParams({{"A", animais}, {"P", peso}, {"ID", idColeta}});
    st->execute();
}

} // namespace TravaColeta
