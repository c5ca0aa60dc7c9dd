#include "TravaColeta.h"
#include "data/DbError.h"
#include "data/FbStatement.h"
#include <QElapsedTimer>
#include <algorithm>
#include <optional>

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

namespace {

// The collection's row taken, with STATUS first and then `colunas`; nothing when the collection does not exist.
std::optional<QVariantList> tomarLinha(FbConnection& conexao, const Coleta& coleta, const QString& colunas)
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
        return std::nullopt;
    return linha;
}

} // namespace

QVariantList travar(FbConnection& conexao, const Coleta& coleta, Exige exige, const QString& colunas)
{
    std::optional<QVariantList> tomada = tomarLinha(conexao, coleta, colunas);
    if (!tomada)
        throw DbError(textoExcluida());
    QVariantList& linha = *tomada;
    const QString status = linha.value(0).toString().trimmed();
    if (exige == Exige::Aberta && status == QLatin1String("C") && !coleta.abertaCancelada)
        throw DbError(textoCancelada());
    linha.removeFirst();
    return linha;
}

namespace {

// The numbers in ascending order, each once. 0 is a collection like any other: dropped here, it was never taken
// nor marked seen, and a look for new collections found it new again for ever.
QList<int> ordenadas(QList<int> ids)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

} // namespace

void travarEmOrdem(FbConnection& conexao, QList<int> ids, Exige exige)
{
    for (int id : ordenadas(std::move(ids)))
        travar(conexao, id, exige);
}

void EmOrdem::novaVez()
{
    m_inicio = true;
    m_travadas.clear();
    m_maior.reset();
    m_vistas.clear();
}

void EmOrdem::travar(FbConnection& conexao, const QList<int>& ids)
{
    QList<int> novas;
    for (int id : ordenadas(ids))
        if (!vista(id))
            novas << id;
    if (novas.isEmpty())
        return;
    for (int id : novas)
        m_conhecidas.insert(id);
    if (m_inicio) {
        m_inicio = false;
        tomar(conexao, ordenadas(m_conhecidas.values()));
        return;
    }
    if (m_maior && novas.first() < *m_maior && m_recomecar)
        throw Recomecar{};
    tomar(conexao, novas);
}

void EmOrdem::tomar(FbConnection& conexao, const QList<int>& ids)
{
    for (int id : ids) {
        if (vista(id))
            continue;
        m_vistas.insert(id);
        // Deleted meanwhile: nothing of it is left to write.
        if (!tomarLinha(conexao, Coleta(id), {}))
            continue;
        m_travadas << id;
        m_maior = std::max(m_maior.value_or(id), id);
    }
}

QList<QVariantList> EmOrdem::travarEncontradas(FbConnection& conexao, const QString& consulta,
                                               const QVariantMap& params)
{
    for (;;) {
        const QList<QVariantList> linhas = conexao.rows(consulta, params);
        QList<int> novas;
        for (const QVariantList& l : linhas) {
            const QVariant id = l.value(0);
            if (!id.isNull() && !vista(id.toInt()))
                novas << id.toInt();
        }
        if (novas.isEmpty())
            return linhas;
        const qsizetype antes = m_vistas.size();
        travar(conexao, novas);
        // Each look must leave more collections seen than the one before, or it would find the same ones new
        // again and never end.
        if (m_vistas.size() == antes) {
            QStringList nomes;
            for (int id : novas)
                nomes << QString::number(id);
            throw DbError(QStringLiteral("As coletas %1 não puderam ser travadas para a gravação: nada foi gravado.")
                              .arg(nomes.join(QStringLiteral(", "))));
        }
    }
}

void travarTodas(FbConnection& conexao, EmOrdem& ordem)
{
    ordem.travarEncontradas(conexao, QStringLiteral("select ID_COLETA from COLETA"));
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
