// The ownership change sheet: the change with both producers, its farm and counts, and one line per animal.
#include "TDM_Relatorios.h"
#include "RelatoriosSql.h"
#include "data/DbError.h"
#include "widgets/Prompt.h"
#include <QApplication>

void TDM_Relatorios::AlteracaoPosse(int ID_AlteracaoPosse)
{
    // The documents' labels: a CPF (else a CNPJ); a NIRF (else INCRA), each judged by its digits and printed
    // without the blanks an older database may keep around it.
    using namespace RelatoriosSql;
    // The header row carries the change's counts from subqueries on its animals, each sex judged
    // by the first letter after trimming: animals with SEXO "M", " F" and "MACHO" give QTD 3,
    // QTD_MACHOS 2 and QTD_FEMEAS 1. The inner joins to the farm and to both producers mean that a
    // change missing any of them yields no header row, so nothing is shown.
    const QString cabecalho = QStringLiteral(
        "select ap.ID_ALTERACAOPOSSE, ap.COD_PROPRIEDADE, ap.COD_PROPRIETARIO, ap.COD_PROPRIETARIO_DESTINO, ap.MOTIVO,\n"
        "  ap.JUSTIFICATIVA, ap.ID_PROT, ap.DATA, ap.DATA_HORA,\n"
        "  (select count(*) from ALTERACAOPOSSE_ANIMAIS aa where aa.ID_ALTERACAOPOSSE = ap.ID_ALTERACAOPOSSE) as QTD,\n"
        "  (select count(*) from ALTERACAOPOSSE_ANIMAIS aa where aa.ID_ALTERACAOPOSSE = ap.ID_ALTERACAOPOSSE\n"
        "     and trim(aa.SEXO) starting with 'M') as QTD_MACHOS,\n"
        "  (select count(*) from ALTERACAOPOSSE_ANIMAIS aa where aa.ID_ALTERACAOPOSSE = ap.ID_ALTERACAOPOSSE\n"
        "     and trim(aa.SEXO) starting with 'F') as QTD_FEMEAS,\n"
        "  pr.ID_SISBOV, %4 as NIRF, pr.RAZAO_SOCIAL, pr.CIDADE_FAZ, pr.ESTADO_FAZ,\n"
        "  case when %1 then 'NIRF:' else 'INCRA:' end as TIPO_PROPRIEDADE,\n"
        "  pto.NOME_PRO as ORIGEM_NOME_PRO, %5 as ORIGEM_CPF_CGC,\n"
        "  %2 as TIPO_ORIGEM,\n"
        "  ptd.NOME_PRO as DESTINO_NOME_PRO, %6 as DESTINO_CPF_CGC,\n"
        "  %3 as TIPO_DESTINO\n"
        "from ALTERACAOPOSSE ap\n"
        "join PROPRIEDADES pr on pr.COD_PROPRIEDADE = ap.COD_PROPRIEDADE\n"
        "join PROPRIETARIOS pto on pto.COD_PROPRIETARIO = ap.COD_PROPRIETARIO\n"
        "join PROPRIETARIOS ptd on ptd.COD_PROPRIETARIO = ap.COD_PROPRIETARIO_DESTINO\n"
        "where ap.ID_ALTERACAOPOSSE = :ID_ALTERACAOPOSSE")
        .arg(ehNirf("pr.NIRF"), rotuloProprietario("pto"), rotuloProprietario("ptd"), numero("pr.NIRF"),
             numero("pto.CPF_CGC"), numero("ptd.CPF_CGC"));
    // One line per animal, in number order; the sex prints as one letter, so " Fêmea" becomes "F".
    const QString animais = QStringLiteral(
        "select aa.NRO_SISBOV, aa.RACA, substring(trim(aa.SEXO) from 1 for 1) as SEXO, aa.DT_NASCIMENTO,\n"
        "  aa.DT_IDENTIFICACAO\n"
        "from ALTERACAOPOSSE_ANIMAIS aa\n"
        "where aa.ID_ALTERACAOPOSSE = :ID_ALTERACAOPOSSE\n"
        "order by aa.NRO_SISBOV");
    try {
        // No third list is opened; the preview only appears when abrirDocumento reports something
        // to print, and its title carries the change's number.
        if (abrirDocumento(cabecalho, animais, {}, {{"ID_ALTERACAOPOSSE", ID_AlteracaoPosse}}))
            mostrar(rpt_AlteracaoPosse, QStringLiteral("Alteração de Posse de Animais Nº %1").arg(ID_AlteracaoPosse));
    } catch (const DbError& e) {
        // The override cursor is restored before the message, so the error box is not left under
        // it.
        QApplication::restoreOverrideCursor();
        // The database error is shown and ends here, so the caller never receives it.
        Prompt::error(QStringLiteral("Telva Informa:"), e);
    }
}
