#include "VinculoChip.h"
#include "core/RotinasSisbov.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include <QList>
#include <algorithm>

namespace VinculoChip {

namespace {

// Rows of a statement kept prepared on the connection: a batch of links prepares each text once.
QList<QVariantList> linhas(FbConnection& c, const QString& sql, const QVariantMap& params)
{
    const auto st = c.cachedStatement(sql);
    st->setParams(params);
    QList<QVariantList> out;
    st->query([&](QVariantList& row) {
        out.append(row);
        return true;
    });
    return out;
}

qint64 executar(FbConnection& c, const QString& sql, const QVariantMap& params)
{
    const auto st = c.cachedStatement(sql);
    st->setParams(params);
    return st->execute();
}

} // namespace

std::optional<QString> normalizar(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.size() > kDigitosChip)
        return std::nullopt;
    if (!std::all_of(t.begin(), t.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; }))
        return std::nullopt;
    return t.rightJustified(kDigitosChip, u'0');
}

Resultado vincular(FbConnection& c, const QString& chip, qint64 nroSisbov, const QVariant& idColeta)
{
    if (chip.size() != kDigitosChip || normalizar(chip) != chip)
        throw DbError(QStringLiteral("O chip \"%1\" não é um número de %2 dígitos.").arg(chip).arg(kDigitosChip));
    Transaction tx(c);
    // The number is looked up first: no link of the chip or of the number may change for a number the table
    // cannot take.
    const QVariantMap numero{{"n", nroSisbov}};
    if (linhas(c, "select 1 from animais where nro_sisbov = :n", numero).isEmpty())
        throw DbError(QStringLiteral("O Nº Sisbov %1 não está cadastrado: o chip %2 não foi vinculado.")
                          .arg(nroSisbov)
                          .arg(chip));

    // Each side is read through its own index, (ATIVO, RFID) and (ATIVO, NRO_SISBOV).
    const QVariantMap doChip{{"chip", chip}};
    const auto porChip = linhas(c, "select id from rfid_sisbov where ativo = 'S' and rfid = :chip", doChip);
    const auto porNumero = linhas(c, "select id from rfid_sisbov where ativo = 'S' and nro_sisbov = :n", numero);
    if (porChip.size() == 1 && porNumero.size() == 1 && porChip[0][0] == porNumero[0][0]) {
        tx.commit();
        return {};
    }

    Resultado r;
    r.desativados += int(executar(c, "update rfid_sisbov set ativo = 'N' where ativo = 'S' and rfid = :chip", doChip));
    r.desativados += int(executar(c, "update rfid_sisbov set ativo = 'N' where ativo = 'S' and nro_sisbov = :n", numero));
    executar(c,
             "insert into rfid_sisbov (rfid, nro_sisbov, ativo, id_coleta, manejo) "
             "values (:chip, :n, 'S', :coleta, :manejo)",
             {{"chip", chip},
              {"n", nroSisbov},
              {"coleta", idColeta},
              {"manejo", RotinasSisbov::ManejoDoSisbov(QString::number(nroSisbov))}});
    r.gravado = true;
    tx.commit();
    return r;
}

} // namespace VinculoChip
