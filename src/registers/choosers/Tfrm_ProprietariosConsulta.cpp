#include "Tfrm_ProprietariosConsulta.h"

Tfrm_ProprietariosConsulta::Tfrm_ProprietariosConsulta(QWidget* parent) : PadraoConsulta(parent)
{
    setObjectName("frm_ProprietariosConsulta");
    setWindowTitle("Consulta de Proprietários");
    m_fecharAntes = false;
    m_escolheDuploClique = true;
    m_escolheEnter = false;
    m_sql = {
        "select pt.COD_PROPRIETARIO,",
        "       trim(pt.CPF_CGC) as CPF_CGC,",
        "       pt.FONE_PRO,",
        "       pt.NOME_PRO,",
        "       pt.CEL_PRO,",
        "       pt.BAIRRO_PRO,",
        "       pt.ENDE_PRO,",
        "       pt.CEP_PRO,",
        "       pt.ESTADO_PRO,",
        "       pt.CIDADE_PRO,",
        "       pt.E_MAIL_PRO",
        "from PROPRIETARIOS pt",
        "where pt.COD_PROPRIETARIO is not null",
        "order by pt.NOME_PRO asc"};
    m_colunas = {
        {"COD_PROPRIETARIO", "#"},
        {"CPF_CGC", "CPF/CNPJ"},
        {"NOME_PRO", "Proprietário Rural"},
        {"CIDADE_PRO", "Cidade"},
        {"ESTADO_PRO", "UF"}};
}
