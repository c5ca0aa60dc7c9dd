#include "VinculoChip.h"
#include "core/RotinasSisbov.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include <QList>
#include <QSet>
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
    const auto porChip = linhas(c, "select id, nro_sisbov from rfid_sisbov where ativo = 'S' and rfid = :chip", doChip);
    const auto porNumero = linhas(c, "select id from rfid_sisbov where ativo = 'S' and nro_sisbov = :n", numero);
    if (porChip.size() == 1 && porNumero.size() == 1 && porChip[0][0] == porNumero[0][0]) {
        tx.commit();
        return {};
    }

    // The links this one replaces, where the chip and the number go back when it is undone.
    const auto maisNovo = [](const QList<QVariantList>& l) {
        QVariant r;
        for (const QVariantList& v : l)
            if (r.isNull() || v[0].toLongLong() > r.toLongLong())
                r = v[0];
        return r;
    };
    Resultado r;
    for (const QVariantList& v : porChip)
        if (v[1].toLongLong() != nroSisbov && !r.tiradoDe.contains(v[1].toLongLong()))
            r.tiradoDe << v[1].toLongLong();
    r.desativados += int(executar(c, "update rfid_sisbov set ativo = 'N' where ativo = 'S' and rfid = :chip", doChip));
    r.desativados += int(executar(c, "update rfid_sisbov set ativo = 'N' where ativo = 'S' and nro_sisbov = :n", numero));
    executar(c,
             "insert into rfid_sisbov (rfid, nro_sisbov, ativo, id_coleta, manejo, id_anterior_chip, "
             "id_anterior_numero) values (:chip, :n, 'S', :coleta, :manejo, :chip_antes, :numero_antes)",
             {{"chip", chip},
              {"n", nroSisbov},
              {"coleta", idColeta},
              {"manejo", RotinasSisbov::ManejoDoSisbov(QString::number(nroSisbov))},
              {"chip_antes", maisNovo(porChip)},
              {"numero_antes", maisNovo(porNumero)}});
    r.gravado = true;
    tx.commit();
    return r;
}

// The two memories of a link: the link its chip had, and the link its number had, before it.
const char* const kAnteriores[] = {"ID_ANTERIOR_CHIP", "ID_ANTERIOR_NUMERO"};

void excluir(FbConnection& c, const QVariant& idVinculo)
{
    Transaction tx(c);
    for (const char* coluna : kAnteriores)
        executar(c,
                 QStringLiteral("update RFID_SISBOV set %1 = (select x.%1 from RFID_SISBOV x where x.ID = :ID) "
                                "where %1 = :ID")
                     .arg(QLatin1String(coluna)),
                 {{"ID", idVinculo}});
    executar(c, "delete from RFID_SISBOV where ID = :ID", {{"ID", idVinculo}});
    tx.commit();
}

namespace {

// The row `x` of RFID_SISBOV is no link being undone: not made in the collection :C, or on a number that is not
// in the work table.
QString naoDesfeito(const QString& x, const QString& tabela)
{
    return QStringLiteral("(%1.ID_COLETA is distinct from :C or not exists (select 1 from %2 w where w.NRO_SISBOV = "
                          "%1.NRO_SISBOV))")
        .arg(x, tabela);
}

// The links being undone (d), reached from the work table through the number's index.
const char* const kDesfeitos =
    "%1 t join RFID_SISBOV d on d.NRO_SISBOV = t.NRO_SISBOV and d.ATIVO in ('S', 'N') and d.ID_COLETA = :C";

// A chain of undone links, each replacing the one before, is followed back one link per pass; a longer chain
// than this (only data that loops could make one) is cut: the links left remember nothing.
constexpr int kPassosCadeia = 32;

} // namespace

Desfeitos desfazerDaColeta(FbConnection& c, const QString& tabela, const QVariant& idColeta)
{
    Desfeitos r;
    if (idColeta.isNull())
        return r;
    Transaction tx(c);
    const QVariantMap p{{"C", idColeta}};
    const QString desfeitos = QString::fromLatin1(kDesfeitos).arg(tabela);

    // Links that stay and remember an undone one remember, instead, what that one had replaced. The outer join
    // keeps the undone links first, each followed through the index: the column is empty on most links, and the
    // engine would otherwise read the whole table to find the few that remember one.
    for (const char* coluna : kAnteriores) {
        const QString religar = QStringLiteral("merge into RFID_SISBOV s\n"
                                               "using (select s2.ID, %2 as ANTERIOR from %3\n"
                                               "       left join RFID_SISBOV s2 on s2.%1 = d.ID\n"
                                               "       where s2.ID is not null and %4) x\n"
                                               "on s.ID = x.ID\n"
                                               "when matched then update set s.%1 = x.ANTERIOR");
        const QString col = QLatin1String(coluna);
        int passo = 0;
        while (passo < kPassosCadeia &&
               executar(c, religar.arg(col, "d." + col, desfeitos, naoDesfeito("s2", tabela)), p) > 0)
            ++passo;
        if (passo == kPassosCadeia)
            executar(c, religar.arg(col, "cast(null as integer)", desfeitos, naoDesfeito("s2", tabela)), p);
    }

    // The links the first undone links replaced (of a chip, or of a number), active again when their chip and
    // their number are free once the undone links are gone; of two that compete, the newer. They are read
    // first, for the caller to know whose chip changed, then made active by the same selection.
    const QString devolvidos =
        QStringLiteral("select v.ID, v.NRO_SISBOV from (\n"
                       "         select o.ID, o.NRO_SISBOV,\n"
                       "                row_number() over (partition by o.RFID order by o.ID desc) as POR_CHIP,\n"
                       "                row_number() over (partition by o.NRO_SISBOV order by o.ID desc) as POR_NUMERO\n"
                       "         from (select d.ID_ANTERIOR_CHIP as ID from %1\n"
                       "               union select d.ID_ANTERIOR_NUMERO from %1) k\n"
                       "         join RFID_SISBOV o on o.ID = k.ID\n"
                       "         where o.ATIVO = 'N' and %2\n"
                       "           and not exists (select 1 from RFID_SISBOV x where x.ATIVO = 'S' and x.RFID = o.RFID\n"
                       "                           and %3)\n"
                       "           and not exists (select 1 from RFID_SISBOV x where x.ATIVO = 'S'\n"
                       "                           and x.NRO_SISBOV = o.NRO_SISBOV and %3)) v\n"
                       "where v.POR_CHIP = 1 and v.POR_NUMERO = 1")
            .arg(desfeitos, naoDesfeito("o", tabela), naoDesfeito("x", tabela));
    QSet<qint64> numeros;
    for (const QVariantList& v : linhas(c, devolvidos, p))
        if (!numeros.contains(v[1].toLongLong())) {
            numeros.insert(v[1].toLongLong());
            r.devolvidosA << v[1].toLongLong();
        }
    if (!r.devolvidosA.isEmpty())
        r.devolvidos = int(executar(c,
                                    QStringLiteral("merge into RFID_SISBOV a using (%1) y on a.ID = y.ID\n"
                                                   "when matched then update set a.ATIVO = 'S'")
                                        .arg(devolvidos),
                                    p));

    r.excluidos = int(executar(c,
                               QStringLiteral("merge into RFID_SISBOV d using %1 t\n"
                                              "on d.NRO_SISBOV = t.NRO_SISBOV and d.ATIVO in ('S', 'N') and d.ID_COLETA = :C\n"
                                              "when matched then delete")
                                   .arg(tabela),
                               p));
    tx.commit();
    return r;
}

} // namespace VinculoChip
