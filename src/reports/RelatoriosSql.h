#pragma once
// What the report procedures share: the labels and joins of the producer and farm block, and the way a
// procedure's failure reaches the user.
#include "ReportTemplate.h"
#include "core/ChaveCadastro.h"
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

// The labels judge a number by its digits, whatever blanks, tabs or punctuation an older database or the database
// tool left around or between them, and the documents print it without the blanks around it.

// A number as the documents print it: without the blanks around it, a tab or a non-breaking space counted among them.
inline QString numero(const QString& coluna)
{
    return QStringLiteral("trim(replace(replace(%1, ascii_char(9), ' '), ascii_char(160), ' '))").arg(coluna);
}

// A producer's CPF (11 digits) or CNPJ (more than 11: the CPF/CNPJ box checks those as a CNPJ).
inline QString ehCpf(const QString& cpfCgc) { return ChaveCadastro::quantosDigitosSql(cpfCgc) + " = 11"; }
inline QString ehCnpj(const QString& cpfCgc) { return ChaveCadastro::quantosDigitosSql(cpfCgc) + " > 11"; }
// A farm's NIRF (8 digits) or INCRA number (more than 8).
inline QString ehNirf(const QString& nirf) { return ChaveCadastro::quantosDigitosSql(nirf) + " = 8"; }
inline QString ehIncra(const QString& nirf) { return ChaveCadastro::quantosDigitosSql(nirf) + " > 8"; }

// The producer's document label: a CPF, anything else a CNPJ.
inline QString rotuloProprietario(const QString& t)
{
    return QStringLiteral("case when %1 then 'CPF:' else 'CNPJ:' end").arg(ehCpf(t + ".CPF_CGC"));
}

// The farm's document label: a NIRF, an INCRA number, or none.
inline QString rotuloPropriedade(const QString& p)
{
    return QStringLiteral("case when %1 then 'NIRF:' when %2 then 'INCRA:' else '' end")
        .arg(ehNirf(p + ".NIRF"), ehIncra(p + ".NIRF"));
}

// Producer, farm and inscription columns of the farm listings, from pt, pr and i.
inline QString colunasFazenda()
{
    return QStringLiteral("select pt.NOME_PRO, %3 as CPF_CGC, %1 as TIPODOCPROPRIETARIO,\n"
                          "  pr.RAZAO_SOCIAL, pr.ID_SISBOV, %4 as NIRF, pr.CIDADE_FAZ, pr.ESTADO_FAZ,\n"
                          "  %2 as TIPODOCPROPRIEDADE, i.INSCRICAO")
        .arg(rotuloProprietario("pt"), rotuloPropriedade("pr"), numero("pt.CPF_CGC"), numero("pr.NIRF"));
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
