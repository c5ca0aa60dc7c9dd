#include "GanhoPeso.h"
#include "RelatoriosSql.h"
#include "data/Dataset.h"

namespace GanhoPeso {

namespace {

// Producer and farm columns of the header, from pt and pr, with the inscription of the pair (the first when
// the register holds it twice, so a collection is never listed twice).
QString colunasProdutor(const QString& propriedade, const QString& proprietario)
{
    using namespace RelatoriosSql;
    return QStringLiteral("pt.NOME_PRO, pt.CPF_CGC, %1 as TIPODOCPROPRIETARIO,\n"
                          "  pr.RAZAO_SOCIAL, pr.ID_SISBOV, pr.NIRF, pr.CIDADE_FAZ, pr.ESTADO_FAZ,\n"
                          "  %2 as TIPODOCPROPRIEDADE,\n"
                          "  (select first 1 i.INSCRICAO from INSCRICOES i where i.COD_PROPRIEDADE = %3"
                          " and i.COD_PROPRIETARIO = %4) as INSCRICAO")
        .arg(rotuloProprietario("pt"), rotuloPropriedade("pr"), propriedade, proprietario);
}

QString sqlColetasOnde(const QString& filtro)
{
    return QStringLiteral(
               "select c.ID_COLETA, c.DATA, c.DATA_HORA,\n"
               "  (select count(*) from COLETA_ANIMAIS ca where ca.ID_COLETA = c.ID_COLETA and ca.PESO > 0)"
               " as QTD_PESADOS,\n"
               "  (select count(*) from COLETA_ANIMAIS ca where ca.ID_COLETA = c.ID_COLETA) as QTD,\n"
               "  %1\n"
               "from COLETA c\n"
               "join PROPRIEDADES pr on pr.COD_PROPRIEDADE = c.COD_PROPRIEDADE\n"
               "join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = c.COD_PROPRIETARIO\n"
               "where c.STATUS = 'A' and %2")
        .arg(colunasProdutor("c.COD_PROPRIEDADE", "c.COD_PROPRIETARIO"), filtro);
}

// The gain columns of a weight `atual` against `anterior` dated `dataAnterior` .. `data`: only when the
// animal was weighed now and has an earlier weighing (`temAnterior`).
QString colunasGanho(const QString& temAnterior, const QString& atual, const QString& anterior,
                     const QString& dataAnterior, const QString& data)
{
    const QString tem = QStringLiteral("%1 > 0 and %2").arg(atual, temAnterior);
    const QString dias = QStringLiteral("datediff(day from %1 to %2)").arg(dataAnterior, data);
    return QStringLiteral("  case when %1 then %2 - %3 end as GANHOKG,\n"
                          "  case when %1 then %4 end as DIAS,\n"
                          "  case when %1 then iif(%4 > 0, cast(%2 - %3 as double precision) / %4, 0) end"
                          " as GANHOKG_DIARIO")
        .arg(tem, atual, anterior, dias);
}

} // namespace

QString sqlColetas()
{
    return sqlColetasOnde(QStringLiteral("c.COD_PROPRIEDADE = :COD_PROPRIEDADE and c.COD_PROPRIETARIO = :COD_PROPRIETARIO")) +
           QStringLiteral("\norder by c.DATA_HORA desc, c.ID_COLETA desc");
}

QString sqlColeta() { return sqlColetasOnde(QStringLiteral("c.ID_COLETA = :ID_COLETA")); }

QString sqlAnimaisColeta(Anterior anterior)
{
    // The earlier weighings of the collection's own numbers, read through the number's index; the one wanted
    // is the first in the order of the window (ties on a date go by collection, then by reading).
    const QString ordem = anterior == Anterior::Primeira ? QStringLiteral("c.DATA, c.ID_COLETA, p.ID")
                                                         : QStringLiteral("c.DATA desc, c.ID_COLETA desc, p.ID desc");
    return QStringLiteral(
               "with ANTERIORES as (\n"
               "  select p.NRO_SISBOV, p.PESO, c.DATA, c.ID_COLETA,\n"
               "    row_number() over (partition by p.NRO_SISBOV order by %1) as ORDEM\n"
               "  from (select distinct NRO_SISBOV from COLETA_ANIMAIS where ID_COLETA = :ID_COLETA) n\n"
               "  join COLETA_ANIMAIS p on p.NRO_SISBOV = n.NRO_SISBOV\n"
               "  join COLETA c on c.ID_COLETA = p.ID_COLETA\n"
               "  where p.PESO > 0 and c.STATUS = 'A' and p.ID_COLETA <> :ID_COLETA\n"
               "    and c.DATA <= (select DATA from COLETA where ID_COLETA = :ID_COLETA))\n"
               "select ca.NRO_SISBOV, coalesce(ca.PESO, 0) as PESO, ca.ID_COLETA, atual.DATA,\n"
               "  an.ID_COLETA as ID_COLETAANTERIOR, coalesce(an.PESO, 0) as PESO_COLETAANTERIOR,\n"
               "  an.DATA as DATA_COLETAANTERIOR,\n"
               "%2\n"
               "from COLETA_ANIMAIS ca\n"
               "join COLETA atual on atual.ID_COLETA = ca.ID_COLETA\n"
               "left join ANTERIORES an on an.NRO_SISBOV = ca.NRO_SISBOV and an.ORDEM = 1\n"
               "where ca.ID_COLETA = :ID_COLETA\n"
               "order by ca.NRO_SISBOV, ca.ID")
        .arg(ordem, colunasGanho("an.PESO is not null", "ca.PESO", "an.PESO", "an.DATA", "atual.DATA"));
}

QString sqlVivos()
{
    return QStringLiteral(
               "select i.COD_PROPRIEDADE, i.COD_PROPRIETARIO, coalesce(t.QTD, 0) as QTD,\n"
               "  coalesce(t.QTD_PESADOS, 0) as QTD_PESADOS,\n"
               "  %1\n"
               "from INSCRICOES i\n"
               "join PROPRIEDADES pr on pr.COD_PROPRIEDADE = i.COD_PROPRIEDADE\n"
               "join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = i.COD_PROPRIETARIO\n"
               "cross join (select count(*) as QTD,\n"
               "    sum(iif(exists(select 1 from COLETA_ANIMAIS ca join COLETA c on c.ID_COLETA = ca.ID_COLETA\n"
               "      where ca.NRO_SISBOV = a.NRO_SISBOV and ca.PESO > 0 and c.STATUS = 'A'), 1, 0)) as QTD_PESADOS\n"
               "  from ANIMAIS a where a.COD_PROPRIEDADE = :COD_PROPRIEDADE and a.COD_PROPRIETARIO = :COD_PROPRIETARIO\n"
               "    and a.STATUS = 1) t\n"
               "where i.COD_PROPRIEDADE = :COD_PROPRIEDADE and i.COD_PROPRIETARIO = :COD_PROPRIETARIO\n"
               "rows 1")
        .arg(colunasProdutor("i.COD_PROPRIEDADE", "i.COD_PROPRIETARIO"));
}

QString sqlVivosAnimais()
{
    // One pass over the weighings of the farm's living animals: the first and the last of each animal by
    // date (then collection, then reading), and how many there are.
    const QString primeiro = QStringLiteral("partition by ca.NRO_SISBOV order by c.DATA, c.ID_COLETA, ca.ID");
    const QString ultimo =
        QStringLiteral("partition by ca.NRO_SISBOV order by c.DATA desc, c.ID_COLETA desc, ca.ID desc");
    return QStringLiteral(
               "select NRO_SISBOV, COD_PROPRIEDADE, COD_PROPRIETARIO, PESO_PRIMEIRO, DATA_PRIMEIRO, ID_COLETA_PRIMEIRO,\n"
               "  PESO_ULTIMO, DATA_ULTIMO, ID_COLETA_ULTIMO,\n"
               "%3\n"
               "from (\n"
               "  select ca.NRO_SISBOV, a.COD_PROPRIEDADE, a.COD_PROPRIETARIO,\n"
               "    first_value(ca.PESO) over (%1) as PESO_PRIMEIRO,\n"
               "    first_value(c.DATA) over (%1) as DATA_PRIMEIRO,\n"
               "    first_value(c.ID_COLETA) over (%1) as ID_COLETA_PRIMEIRO,\n"
               "    first_value(ca.PESO) over (%2) as PESO_ULTIMO,\n"
               "    first_value(c.DATA) over (%2) as DATA_ULTIMO,\n"
               "    first_value(c.ID_COLETA) over (%2) as ID_COLETA_ULTIMO,\n"
               "    count(*) over (partition by ca.NRO_SISBOV) as PESAGENS,\n"
               "    row_number() over (%2) as ORDEM\n"
               "  from ANIMAIS a\n"
               "  join COLETA_ANIMAIS ca on ca.NRO_SISBOV = a.NRO_SISBOV\n"
               "  join COLETA c on c.ID_COLETA = ca.ID_COLETA\n"
               "  where a.COD_PROPRIEDADE = :COD_PROPRIEDADE and a.COD_PROPRIETARIO = :COD_PROPRIETARIO\n"
               "    and a.STATUS = 1 and ca.PESO > 0 and c.STATUS = 'A') p\n"
               "where ORDEM = 1\n"
               "order by NRO_SISBOV")
        .arg(primeiro, ultimo,
             colunasGanho("PESAGENS > 1", "PESO_ULTIMO", "PESO_PRIMEIRO", "DATA_PRIMEIRO", "DATA_ULTIMO"));
}

Totais totais(const Dataset& animais, const QString& atual, const QString& anterior)
{
    Totais t;
    if (!animais.active())
        return t;
    const int nAtual = animais.fieldByName(atual).index();
    const int nAnterior = animais.fieldByName(anterior).index();
    const int nGanho = animais.fieldByName(QStringLiteral("GANHOKG")).index();
    for (int row = 0; row < animais.recordCount(); ++row) {
        if (animais.valueAt(row, nGanho).isNull())
            continue;
        t.atual += animais.valueAt(row, nAtual).toLongLong();
        t.anterior += animais.valueAt(row, nAnterior).toLongLong();
    }
    return t;
}

} // namespace GanhoPeso
