#pragma once
// What the report procedures share: the labels and joins of the producer and farm block, and the way a
// procedure's failure reaches the user.
#include "ReportTemplate.h"
#include "data/DbError.h"
#include "widgets/Prompt.h"
#include <QApplication>
#include <QString>

// A note on the weight and state tests of these queries, written "PESO + 0 > 0" and "STATUS + 0 = 1": the
// expression keeps the engine from reading the index on the weight or on the state, which holds nearly every
// row. Joined with a number's own index, that index would make each animal's few readings cost a walk over all
// the weighed readings of the database; without it they are found through the number and then tested.

namespace RelatoriosSql {

inline const QString kTelvaInforma = QStringLiteral("Telva Informa:");

// The labels judge a number without the blanks an older database or the database tool may have left around it,
// and the documents print it without them.

// The producer's document label: a formatted CPF has 14 characters, anything else is a CNPJ.
inline QString rotuloProprietario(const QString& t)
{
    return QStringLiteral("case when char_length(trim(%1.CPF_CGC)) = 14 then 'CPF:' else 'CNPJ:' end").arg(t);
}

// The farm's document label: an 8-character NIRF, a longer INCRA number, or none.
inline QString rotuloPropriedade(const QString& p)
{
    return QStringLiteral("case when char_length(trim(%1.NIRF)) = 8 then 'NIRF:' when char_length(trim(%1.NIRF)) > 8 "
                          "then 'INCRA:' else '' end")
        .arg(p);
}

// Producer, farm and inscription columns of the farm listings, from pt, pr and i.
inline QString colunasFazenda()
{
    return QStringLiteral("select pt.NOME_PRO, trim(pt.CPF_CGC) as CPF_CGC, %1 as TIPODOCPROPRIETARIO,\n"
                          "  pr.RAZAO_SOCIAL, pr.ID_SISBOV, trim(pr.NIRF) as NIRF, pr.CIDADE_FAZ, pr.ESTADO_FAZ,\n"
                          "  %2 as TIPODOCPROPRIEDADE, i.INSCRICAO")
        .arg(rotuloProprietario("pt"), rotuloPropriedade("pr"));
}

// The joins of a farm listing's header for the farm and producer of the parameters.
inline const QString kFazendaDoProdutor = QStringLiteral(
    "from INSCRICOES i\n"
    "join PROPRIEDADES pr on pr.COD_PROPRIEDADE = i.COD_PROPRIEDADE\n"
    "join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = i.COD_PROPRIETARIO");
inline const QString kFiltroFazenda =
    QStringLiteral("where pr.COD_PROPRIEDADE = :COD_PROPRIEDADE and pt.COD_PROPRIETARIO = :COD_PROPRIETARIO");

// The same joins for the farm and producer of a collection.
inline const QString kFazendaDaColeta = QStringLiteral(
    "from COLETA c\n"
    "join PROPRIEDADES pr on pr.COD_PROPRIEDADE = c.COD_PROPRIEDADE\n"
    "join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = c.COD_PROPRIETARIO\n"
    "join INSCRICOES i on i.COD_PROPRIEDADE = c.COD_PROPRIEDADE and i.COD_PROPRIETARIO = c.COD_PROPRIETARIO");

// Errors while a report is read or laid out are explained, never dropped.
template <typename F>
void executar(F&& f)
{
    try {
        f();
    } catch (const DbError& e) {
        QApplication::restoreOverrideCursor();
        Prompt::error(kTelvaInforma, e);
    } catch (const ReportError& e) {
        QApplication::restoreOverrideCursor();
        Prompt::error(kTelvaInforma, e.message());
    }
}

} // namespace RelatoriosSql
