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
    return QStringLiteral("pt.NOME_PRO, %5 as CPF_CGC, %1 as TIPODOCPROPRIETARIO,\n"
                          "  pr.RAZAO_SOCIAL, pr.ID_SISBOV, %6 as NIRF, pr.CIDADE_FAZ, pr.ESTADO_FAZ,\n"
                          "  %2 as TIPODOCPROPRIEDADE,\n"
                          "  (select first 1 i.INSCRICAO from INSCRICOES i where i.COD_PROPRIEDADE = %3"
                          " and i.COD_PROPRIETARIO = %4) as INSCRICAO")
        .arg(rotuloProprietario("pt"), rotuloPropriedade("pr"), propriedade, proprietario, numero("pt.CPF_CGC"),
             numero("pr.NIRF"));
}

QString sqlColetasOnde(const QString& filtro)
{
    return QStringLiteral(
               "select c.ID_COLETA, c.DATA, c.DATA_HORA,\n"
               "  (select count(*) from COLETA_ANIMAIS ca where ca.ID_COLETA = c.ID_COLETA and ca.PESO + 0 > 0)"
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
    // Each reading finds its earlier weighing among the few rows of its own number (the number's index), the
    // first in date order (ties go by collection, then by reading); that reading is then read by its key. The
    // outer joins keep the readings as the driving side: joined the other way round, the few active collections
    // would lead and every reading of them would be walked for each animal.
    const QString ordem = anterior == Anterior::Primeira ? QStringLiteral("c.DATA, c.ID_COLETA, p.ID")
                                                         : QStringLiteral("c.DATA desc, c.ID_COLETA desc, p.ID desc");
    return QStringLiteral(
               "select x.NRO_SISBOV, x.PESO, x.ID_COLETA, x.DATA,\n"
               "  an.ID_COLETA as ID_COLETAANTERIOR, coalesce(an.PESO, 0) as PESO_COLETAANTERIOR,\n"
               "  ca.DATA as DATA_COLETAANTERIOR,\n"
               "%2\n"
               "from (select l.ID, l.NRO_SISBOV, coalesce(l.PESO, 0) as PESO, l.ID_COLETA, atual.DATA,\n"
               "    (select first 1 p.ID from COLETA_ANIMAIS p left join COLETA c on c.ID_COLETA = p.ID_COLETA\n"
               "     where p.NRO_SISBOV = l.NRO_SISBOV and p.PESO + 0 > 0 and c.STATUS = 'A' and p.ID_COLETA <> l.ID_COLETA\n"
               "       and c.DATA <= atual.DATA\n"
               "     order by %1) as ID_ANTERIOR\n"
               "  from COLETA_ANIMAIS l\n"
               "  join COLETA atual on atual.ID_COLETA = l.ID_COLETA\n"
               "  where l.ID_COLETA = :ID_COLETA) x\n"
               "left join COLETA_ANIMAIS an on an.ID = x.ID_ANTERIOR\n"
               "left join COLETA ca on ca.ID_COLETA = an.ID_COLETA\n"
               "order by x.NRO_SISBOV, x.ID")
        .arg(ordem, colunasGanho("an.PESO is not null", "x.PESO", "an.PESO", "ca.DATA", "x.DATA"));
}

// The living animals' weighings are reached from the animals through the number's index, each collection by
// its key (an outer join, so the few active collections never lead and walk all their readings per animal).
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
               "    sum(iif(exists(select 1 from COLETA_ANIMAIS ca left join COLETA c on c.ID_COLETA = ca.ID_COLETA\n"
               "      where ca.NRO_SISBOV = a.NRO_SISBOV and ca.PESO + 0 > 0 and c.STATUS = 'A'), 1, 0)) as QTD_PESADOS\n"
               "  from ANIMAIS a where a.COD_PROPRIEDADE = :COD_PROPRIEDADE and a.COD_PROPRIETARIO = :COD_PROPRIETARIO\n"
               "    and a.STATUS + 0 = 1) t\n"
               "where i.COD_PROPRIEDADE = :COD_PROPRIEDADE and i.COD_PROPRIETARIO = :COD_PROPRIETARIO\n"
               "rows 1")
        .arg(colunasProdutor("i.COD_PROPRIEDADE", "i.COD_PROPRIETARIO"));
}

QString sqlVivosAnimais()
{
    // One pass over the weighings of the farm's living animals, numbered in date order (then collection, then
    // reading): the first and the last of each animal are kept, side by side.
    auto de = [](const char* ordem, const char* coluna, const char* nome) {
        return QStringLiteral("max(iif(ORDEM = %1, %2, null)) as %3").arg(QLatin1String(ordem), QLatin1String(coluna),
                                                                            QLatin1String(nome));
    };
    return QStringLiteral(
               "select NRO_SISBOV, COD_PROPRIEDADE, COD_PROPRIETARIO, PESO_PRIMEIRO, DATA_PRIMEIRO, ID_COLETA_PRIMEIRO,\n"
               "  PESO_ULTIMO, DATA_ULTIMO, ID_COLETA_ULTIMO,\n"
               "%1\n"
               "from (\n"
               "  select NRO_SISBOV, COD_PROPRIEDADE, COD_PROPRIETARIO, max(PESAGENS) as PESAGENS,\n"
               "    %2, %3, %4,\n"
               "    %5, %6, %7\n"
               "  from (\n"
               "    select ca.NRO_SISBOV, a.COD_PROPRIEDADE, a.COD_PROPRIETARIO, ca.PESO, c.DATA, c.ID_COLETA,\n"
               "      row_number() over (partition by ca.NRO_SISBOV order by c.DATA, c.ID_COLETA, ca.ID) as ORDEM,\n"
               "      count(*) over (partition by ca.NRO_SISBOV) as PESAGENS\n"
               "    from ANIMAIS a\n"
               "    join COLETA_ANIMAIS ca on ca.NRO_SISBOV = a.NRO_SISBOV\n"
               "    left join COLETA c on c.ID_COLETA = ca.ID_COLETA\n"
               "    where a.COD_PROPRIEDADE = :COD_PROPRIEDADE and a.COD_PROPRIETARIO = :COD_PROPRIETARIO\n"
               "      and a.STATUS + 0 = 1 and ca.PESO + 0 > 0 and c.STATUS = 'A') p\n"
               "  where ORDEM = 1 or ORDEM = PESAGENS\n"
               "  group by NRO_SISBOV, COD_PROPRIEDADE, COD_PROPRIETARIO) g\n"
               "order by NRO_SISBOV")
        .arg(colunasGanho("PESAGENS > 1", "PESO_ULTIMO", "PESO_PRIMEIRO", "DATA_PRIMEIRO", "DATA_ULTIMO"),
             de("1", "PESO", "PESO_PRIMEIRO"), de("1", "DATA", "DATA_PRIMEIRO"), de("1", "ID_COLETA", "ID_COLETA_PRIMEIRO"),
             de("PESAGENS", "PESO", "PESO_ULTIMO"), de("PESAGENS", "DATA", "DATA_ULTIMO"),
             de("PESAGENS", "ID_COLETA", "ID_COLETA_ULTIMO"));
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
