#include "Tfrm_AnimaisPesquisaReidentificacoes.h"
#include "reports/TDM_Relatorios.h"

namespace {

PesquisaOperacoes::Definicao definicao()
{
    PesquisaOperacoes::Definicao d;
    d.titulo = QStringLiteral("Pesquisa de Reidentificações de Animais");
    d.objeto = QStringLiteral("frm_AnimaisPesquisaReidentificacoes");
    d.tipo = ProtocoloDigital::TipoOperacao::Reidentificacao;
    d.chave = QStringLiteral("ID");
    d.selecao = QStringList{"select r.ID,",
                            "       coalesce(r.ID_PROT, 0) as ID_PROT,",
                            "       r.ID_COLETA,",
                            "       r.DATA,",
                            "       r.DATA_HORA,",
                            "       r.COD_PROPRIEDADE,",
                            "       r.COD_PROPRIETARIO,"}
                + PesquisaOperacoes::colunasEJuncoes(
                    "REIDENTIFICACAO", "r", "select count(*) from REIDENTIFICACAO_ANIMAIS ra where ra.REIDENTIFICACAO_ID = r.ID")
                + QStringList{"where r.ID is not null"};
    d.ordem = QStringLiteral("order by r.DATA desc, pr.RAZAO_SOCIAL asc, pt.NOME_PRO asc, r.ID desc");
    // A re-identification is found by its old number and by its new one.
    d.colunasFaixa = {{"ra.SISBOV_ANTIGO", "ra.MANEJO_ANTIGO"}, {"ra.SISBOV_NOVO", "ra.MANEJO_NOVO"}};
    d.faixa = [](const QStringList& c) {
        return "exists (select 1 from REIDENTIFICACAO_ANIMAIS ra where ra.REIDENTIFICACAO_ID = r.ID and ((" +
               c.join(") or (") + ")))";
    };
    d.animais = QStringLiteral(
        "select ra.ID, ra.REIDENTIFICACAO_ID, ra.DATA_REIDENTIFICACAO, ra.SISBOV_ANTIGO, ra.MANEJO_ANTIGO,\n"
        "  ra.SISBOV_NOVO, ra.MANEJO_NOVO,\n"
        "  la.DESCRICAO as ANTIGO_RACA, trim(aa.SEXO) as ANTIGO_SEXO, aa.DATA_NASC as ANTIGO_DATA_NASC,\n"
        "  aa.REGISTRO as ANTIGO_REGISTRO,\n"
        "  ln.DESCRICAO as NOVO_RACA, an.RACA as NOVO_RACA_CODIGO, trim(an.SEXO) as NOVO_SEXO,\n"
        "  an.DATA_NASC as NOVO_DATA_NASC,\n"
        "  an.REGISTRO as NOVO_REGISTRO\n"
        "from REIDENTIFICACAO_ANIMAIS ra\n"
        "left join ANIMAIS aa on aa.NRO_SISBOV = ra.SISBOV_ANTIGO\n"
        "left join LISTA_RACA la on la.CODIGO = aa.RACA\n"
        "left join ANIMAIS an on an.NRO_SISBOV = ra.SISBOV_NOVO\n"
        "left join LISTA_RACA ln on ln.CODIGO = an.RACA\n"
        "where ra.REIDENTIFICACAO_ID = :ID\n"
        "order by ra.SISBOV_NOVO asc, ra.ID");
    d.colunasResultado = {{"ID", "Nº"},
                          {"ID_PROT", "Nº Prot"},
                          {"ID_COLETA", "Coleta"},
                          {"DATA", "Data"},
                          {"DATA_HORA", "Data/Hora", 130},
                          {"COD_PROPRIEDADE", "#"},
                          {"RAZAO_SOCIAL", "Propriedade", 180},
                          {"ID_SISBOV", "ID Sisbov"},
                          {"CIDADE_FAZ", "Município"},
                          {"ESTADO_FAZ", "UF"},
                          {"COD_PROPRIETARIO", "#"},
                          {"NOME_PRO", "Proprietário", 180},
                          {"QTD_ANIMAIS", "QTD"}};
    d.colunasAnimais = {{"DATA_REIDENTIFICACAO", "Data"},
                        {"SISBOV_ANTIGO", "*Nº Sisbov Antigo", 140},
                        {"ANTIGO_RACA", "*Raça", 110},
                        {"ANTIGO_SEXO", "*Sexo"},
                        {"ANTIGO_DATA_NASC", "*Nascimento"},
                        {"ANTIGO_REGISTRO", "*Registro"},
                        {"SISBOV_NOVO", "Nº Sisbov Novo*", 140},
                        {"NOVO_RACA", "Raça*", 110},
                        {"NOVO_SEXO", "Sexo*"},
                        {"NOVO_DATA_NASC", "Nascimento*"},
                        {"NOVO_REGISTRO", "Registro*"}};
    d.arquivoResultado = QStringLiteral("Reidentificação de Animais");
    d.erroResultado = QStringLiteral("Erro ao exportar !");
    d.arquivoAnimais = QStringLiteral("Animais da Reidentificação");
    d.erroAnimais = QStringLiteral("Erro ao exportar !");
    d.imprimir = [](int chave) { DM_Relatorios->Reidentificacao(chave); };
    return d;
}

} // namespace

Tfrm_AnimaisPesquisaReidentificacoes::Tfrm_AnimaisPesquisaReidentificacoes(QWidget* parent)
    : PesquisaOperacoes(definicao(), parent)
{
}
