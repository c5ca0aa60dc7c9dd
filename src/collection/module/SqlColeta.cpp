/*
 * Returns the SQL text behind the collection's lists and lookups, one function per list; nothing
 * here runs the statements. Each statement names the parameters its caller must bind, such as
 * :COLETA, :ID_COLETA, :ID or the farm and producer codes. Each also fixes the row order its list
 * shows. Breed descriptions come from a correlated subquery built by descricaoRaca, and sexes and
 * CPF/CNPJ are trimmed in the statement itself.
 */
#include "SqlColeta.h"

namespace SqlColeta {

// The lists show a sex by its word and a CPF/CNPJ as its digits: an older database may have stored them with blanks
// around them.

namespace {

// The breed description of a code (the first row when a code repeats, as a lookup by code would give).
QString descricaoRaca(const QString& codigo)
{
    // codigo is pasted into the text, so it must be a column expression of the outer query, never
    // a typed value. "first 1 … order by r.ID" keeps the lowest ID of a repeated code, the same
    // choice lerConsultas makes.
    return QStringLiteral("(select first 1 r.DESCRICAO from LISTA_RACA r where r.CODIGO = %1 order by r.ID)").arg(codigo);
}

} // namespace

QString coleta()
{
    // The farm and producer names come through left joins, so a collection whose farm or producer
    // row is missing still returns, with null names.
    return QStringLiteral(
        "select c.ID_COLETA, c.DATA, c.STATUS, c.COD_PROPRIEDADE, pr.RAZAO_SOCIAL, c.COD_PROPRIETARIO, pt.NOME_PRO,\n"
        "       c.QTD, c.PESOTOTAL, c.P_PEDIR_ANCA, c.P_SEXO, c.P_SOMENTE_EXTRATO, c.P_NOVENTENA, c.P_TRATOSANITARIO,\n"
        "       c.P_HILTON, c.P_HILTON_IDENTIFICADO, c.P_HILTON_IDADE, c.P_COLETAS_ANTERIORES_DIAS, c.P_ID_EXTRATO,\n"
        "       c.P_ID_EXTRATOINICIAL, c.P_ANTES_INSERIR, c.P_IDADES, c.P_IDADES_FILTRAR, c.P_CARGAS_TAMANHO,\n"
        "       c.P_CARGA_ATUAL, c.P_MAXANIMAIS, c.P_ORDENACAO, c.P_ORDENACAOFOCO, c.ALERTA_AO_ENCONTRAR,\n"
        "       c.ALERTA_HILTON, c.ALERTA_NOV_IMPOSSIVEL, c.ALERTA_NOV_BLOQUEADA, c.ALERTA_NOV_LIBERADA,\n"
        "       c.ALERTA_NAO_ENCONTRADO, c.ALERTA_SEM_FILTRO, c.ALERTA_CONTADOR, c.CADASTRO_ID, c.REIDENTIFICACAO_ID,\n"
        "       c.ALTERACAO_ID, c.FINALIDADE, c.DATA_HORA\n"
        "from COLETA c\n"
        "left join PROPRIEDADES pr on pr.COD_PROPRIEDADE = c.COD_PROPRIEDADE\n"
        "left join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = c.COD_PROPRIETARIO\n"
        "where c.ID_COLETA = :COLETA");
}

QString cadastro()
{
    // Bound by :ID_COLETA, with the collection's registrations in ID order.
    return QStringLiteral("select ID, DATA, COD_PROPRIEDADE, COD_PROPRIETARIO, ID_COLETA from CADASTROS\n"
                          "where ID_COLETA = :ID_COLETA order by ID");
}

QString cadastroAnimais()
{
    // :ID is the registration's ID, matched against CADASTRO_ID, with animals in Sisbov order.
    return QStringLiteral("select ID, CADASTRO_ID, NRO_SISBOV, TIPO_ENTRADA_ID, DATA_NASC, DATA_IDENTIFICACAO, RACA,\n"
                          "       SEXO, DATA_INCLUSAO, DATA_LIBERACAO, MANEJO\n"
                          "from CADASTROS_ANIMAIS where CADASTRO_ID = :ID order by NRO_SISBOV");
}

QString cadastrosAnimaisGrid()
{
    // The inner joins drop registered numbers without a collection row or an ANIMAIS row.
    // Collection rows are matched by number alone, not by collection, so a number read in several
    // collections yields one row per reading. RFID is the greatest active chip of the animal, and
    // the newest collection rows come first.
    return QStringLiteral("select ca.ID, cda.CADASTRO_ID, cda.TIPO_ENTRADA_ID, te.DESCRICAO as TIPO_ENTRADA, ca.ID_COLETA,\n"
                          "       ca.DATA_HORA, ca.NRO_SISBOV, ca.MANEJO, ca.ERA_ANIMAL, ca.HILTON, ca.IDADE, ca.PESO,\n"
                          "       ca.RFID_LIDO_NRO, a.RACA, %1 as RACA_NOME, ls.DESCRICAO as STATUS_NOME,\n"
                          "       trim(a.SEXO) as SEXO,\n"
                          "       a.DATA_NASC, a.DATA_IDENTIFICACAO, a.DATA_INCLUSAO,\n"
                          "       (select max(rs.RFID) from RFID_SISBOV rs where rs.ATIVO = 'S'\n"
                          "           and rs.NRO_SISBOV = a.NRO_SISBOV) as RFID\n"
                          "from CADASTROS_ANIMAIS cda\n"
                          "join COLETA_ANIMAIS ca on ca.NRO_SISBOV = cda.NRO_SISBOV\n"
                          "join ANIMAIS a on a.NRO_SISBOV = cda.NRO_SISBOV\n"
                          "left join LISTA_TIPO_ENTRADA te on te.ID = cda.TIPO_ENTRADA_ID\n"
                          "left join LISTA_STATUS ls on ls.ID_STATUS = a.STATUS\n"
                          "where cda.CADASTRO_ID = :CADASTRO_ID\n"
                          "order by ca.ID desc")
        .arg(descricaoRaca("a.RACA"));
}

QString alteracao()
{
    // Bound by :ID_COLETA, with the changes in ID_ALTERACAO order.
    return QStringLiteral("select ID_ALTERACAO, ID_COLETA, COD_PROPRIEDADE, COD_PROPRIETARIO, DATA from ALTERACOES\n"
                          "where ID_COLETA = :ID_COLETA order by ID_ALTERACAO");
}

QString alteracaoAnimais()
{
    // Each old value sits beside its new one, the N_ column.
    return QStringLiteral("select ID, ID_ALTERACAO, NRO_SISBOV, MANEJO, DATA_NASC, N_DATA_NASC, DATA_IDENTIFICACAO,\n"
                          "       N_DATA_IDENTIFICACAO, RACA, N_RACA, SEXO, N_SEXO, REGISTRO, N_REGISTRO,\n"
                          "       ID_TIPO_ENTRADA, N_ID_TIPO_ENTRADA\n"
                          "from ALTERACOES_ANIMAIS where ID_ALTERACAO = :ID_ALTERACAO order by ID");
}

// The ages before and after are counted to the collection's date; the age at identification after the change
// is counted from the new birth date (the old one no longer holds).
QString alteracaoAnimaisGrid()
{
    // The join to COLETA has no link to aa: it only brings the collection's date into every row.
    // datediff counts whole months, and any null date gives a null age.
    return QStringLiteral("select aa.ID, aa.ID_ALTERACAO, aa.NRO_SISBOV, aa.MANEJO, aa.DATA_NASC,\n"
                          "       datediff(month, aa.DATA_NASC, c.DATA) as IDADE_ANTES, aa.N_DATA_NASC,\n"
                          "       datediff(month, aa.N_DATA_NASC, c.DATA) as IDADE_DEPOIS, aa.DATA_IDENTIFICACAO,\n"
                          "       datediff(month, aa.DATA_NASC, aa.DATA_IDENTIFICACAO) as IDENTIFICADO_ANTES,\n"
                          "       aa.N_DATA_IDENTIFICACAO,\n"
                          "       datediff(month, aa.N_DATA_NASC, aa.N_DATA_IDENTIFICACAO) as IDENTIFICADO_DEPOIS,\n"
                          "       aa.RACA, %1 as RACA_DESCRICAO, aa.N_RACA, %2 as N_RACA_DESCRICAO,\n"
                          "       trim(aa.SEXO) as SEXO, trim(aa.N_SEXO) as N_SEXO,\n"
                          "       aa.REGISTRO, aa.N_REGISTRO\n"
                          "from ALTERACOES_ANIMAIS aa\n"
                          "join COLETA c on c.ID_COLETA = :ID_COLETA\n"
                          "where aa.ID_ALTERACAO = :ALTERACAO_ID\n"
                          "order by aa.ID")
        .arg(descricaoRaca("aa.RACA"), descricaoRaca("aa.N_RACA"));
}

QString reidentificacao()
{
    // Bound by :ID_COLETA, with re-identifications in ID order.
    return QStringLiteral("select ID, ID_COLETA, COD_PROPRIEDADE, COD_PROPRIETARIO, DATA, DATA_HORA from REIDENTIFICACAO\n"
                          "where ID_COLETA = :ID_COLETA order by ID");
}

QString reidentificados()
{
    // :ID is the re-identification's ID, matched against REIDENTIFICACAO_ID.
    return QStringLiteral("select ID, REIDENTIFICACAO_ID, DATA_REIDENTIFICACAO, SISBOV_ANTIGO, MANEJO_ANTIGO, SISBOV_NOVO,\n"
                          "       MANEJO_NOVO\n"
                          "from REIDENTIFICACAO_ANIMAIS where REIDENTIFICACAO_ID = :ID order by ID");
}

QString reidentificadosGrid()
{
    // The old and new numbers are each left-joined to ANIMAIS, so a row shows even when either
    // animal row is missing, with nulls in its columns.
    return QStringLiteral("select ra.ID, ra.REIDENTIFICACAO_ID, ra.DATA_REIDENTIFICACAO, ra.SISBOV_ANTIGO, ra.MANEJO_ANTIGO,\n"
                          "       o.RACA, trim(o.SEXO) as SEXO, o.DATA_NASC, o.DATA_INCLUSAO, o.DATA_IDENTIFICACAO,\n"
                          "       o.DATA_LIBERACAO,\n"
                          "       ra.SISBOV_NOVO, ra.MANEJO_NOVO, n.RACA as RACA_N, trim(n.SEXO) as SEXO_N,\n"
                          "       n.DATA_NASC as DATA_NASC_N, n.DATA_INCLUSAO as DATA_INCLUSAO_N,\n"
                          "       n.DATA_IDENTIFICACAO as DATA_IDENTIFICACAO_N, n.DATA_LIBERACAO as DATA_LIBERACAO_N\n"
                          "from REIDENTIFICACAO_ANIMAIS ra\n"
                          "left join ANIMAIS o on o.NRO_SISBOV = ra.SISBOV_ANTIGO\n"
                          "left join ANIMAIS n on n.NRO_SISBOV = ra.SISBOV_NOVO\n"
                          "where ra.REIDENTIFICACAO_ID = :REIDENTIFICACAO_ID\n"
                          "order by ra.ID");
}

QString animalReidentificado()
{
    // Bound by :SISBOV_ANTIGO. No row comes back when the old number has no animal.
    return QStringLiteral("select NRO_SISBOV, STATUS from ANIMAIS where NRO_SISBOV = :SISBOV_ANTIGO");
}

QString extratos()
{
    // Newest import first, with ID breaking ties of equal import time.
    return QStringLiteral("select ID, DATA_HORA_IMPORTACAO, TOTAL, MACHOS, FEMEAS, LIBERACAO_PADRAO from EXTRATOS\n"
                          "where COD_PROPRIEDADE = :COD_PROPRIEDADE and COD_PROPRIETARIO = :COD_PROPRIETARIO\n"
                          "order by DATA_HORA_IMPORTACAO desc, ID desc");
}

QString extratosAnimais()
{
    // The animals of one extract, bound by :ID, in Sisbov order.
    return QStringLiteral("select ID_EXTRATO, NRO_SISBOV, MANEJO, RACA, trim(SEXO) as SEXO, DATA_NASCIMENTO,\n"
                          "       DATA_INCLUSAO, DATA_IDENTIFICACAO, DATA_LIBERACAO\n"
                          "from EXTRATOS_ANIMAIS where ID_EXTRATO = :ID order by NRO_SISBOV");
}

QString buscaPorRfid()
{
    // Only active rows are returned. A chip with several active rows returns them all.
    return QStringLiteral("select ID, RFID, NRO_SISBOV, ATIVO, ID_COLETA, DATAHORA from RFID_SISBOV\n"
                          "where RFID = :RFID and ATIVO = 'S'");
}

QString rfidSisbov()
{
    // The same columns as buscaPorRfid, searched by number instead of chip.
    return QStringLiteral("select ID, RFID, NRO_SISBOV, ATIVO, ID_COLETA, DATAHORA from RFID_SISBOV\n"
                          "where NRO_SISBOV = :NRO_SISBOV and ATIVO = 'S'");
}

QString lotes()
{
    // QTD counts the lot's animals with STATUS 1. The "+ 0" keeps that comparison off any index on
    // STATUS, the same device GradeColeta's weighing query uses on PESO.
    return QStringLiteral("select l.ID_LOTE, l.NUMERO_LOTE, l.OBS, l.TIPO, l.ATIVO,\n"
                          "       (select count(*) from ANIMAIS a where a.ID_LOTE = l.ID_LOTE and a.STATUS + 0 = 1) as QTD\n"
                          "from LOTE l\n"
                          "where l.COD_PROPRIEDADE = :COD_PROPRIEDADE and l.COD_PROPRIETARIO = :COD_PROPRIETARIO\n"
                          "  and l.ATIVO = 'S'\n"
                          "order by l.NUMERO_LOTE");
}

QString lotesFaixas()
{
    // The quoted aliases let the names start with a digit. A weight of 0 or less gives 0, and 450
    // gives 15 under the /30 columns and 30 under the /15 ones.
    return QStringLiteral("select ID, ID_LOTE, PESO_INICIAL, PESO_FINAL,\n"
                          "       iif(PESO_INICIAL > 0, PESO_INICIAL / 30, 0) as \"30_Inicial\",\n"
                          "       iif(PESO_FINAL > 0, PESO_FINAL / 30, 0) as \"30_Final\",\n"
                          "       iif(PESO_INICIAL > 0, PESO_INICIAL / 15, 0) as \"15_Inicial\",\n"
                          "       iif(PESO_FINAL > 0, PESO_FINAL / 15, 0) as \"15_Final\"\n"
                          "from LOTE_FAIXAPESOS where ID_LOTE = :ID_LOTE order by PESO_INICIAL, PESO_FINAL");
}

QString novoLote()
{
    // The same active lots as lotes, without the animal count.
    return QStringLiteral("select ID_LOTE, NUMERO_LOTE, OBS, TIPO, ATIVO from LOTE\n"
                          "where COD_PROPRIEDADE = :COD_PROPRIEDADE and COD_PROPRIETARIO = :COD_PROPRIETARIO\n"
                          "  and ATIVO = 'S'\n"
                          "order by NUMERO_LOTE");
}

QString novoLoteFaixas()
{
    // These bands are ordered by their final weight only.
    return QStringLiteral("select ID, ID_LOTE, PESO_INICIAL, PESO_FINAL from LOTE_FAIXAPESOS\n"
                          "where ID_LOTE = :ID_LOTE order by PESO_FINAL");
}

// Every breed in code order, with its FOTO column.
QString novoRaca() { return QStringLiteral("select CODIGO, DESCRICAO, FOTO from LISTA_RACA order by CODIGO"); }

QString novoTipoEntrada() { return QStringLiteral("select ID, DESCRICAO from LISTA_TIPO_ENTRADA order by ID"); }

QString solicitacoes()
{
    // The inner joins drop a request whose farm or producer row is missing. Rows that share the
    // request number are ordered by farm name, then producer name.
    return QStringLiteral("select s.ID, s.SOLICITACAO, s.DATA_SOLICITACAO, s.COD_PROPRIEDADE, pr.RAZAO_SOCIAL, pr.ID_SISBOV,\n"
                          "       s.COD_PROPRIETARIO, pt.NOME_PRO, trim(pt.CPF_CGC) as CPF_CGC, s.SISBOV_INICIAL,\n"
                          "       s.SISBOV_FINAL,\n"
                          "       s.QTD_AUTORIZADA, s.QTD_CERTIFICADORA, s.QTD_USO, s.QTD_CANCELADA\n"
                          "from SOLICITACAO s\n"
                          "join PROPRIEDADES pr on pr.COD_PROPRIEDADE = s.COD_PROPRIEDADE\n"
                          "join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = s.COD_PROPRIETARIO\n"
                          "where s.SOLICITACAO = :SOLICITACAO\n"
                          "order by pr.RAZAO_SOCIAL asc, pt.NOME_PRO asc, s.SOLICITACAO asc");
}

} // namespace SqlColeta
