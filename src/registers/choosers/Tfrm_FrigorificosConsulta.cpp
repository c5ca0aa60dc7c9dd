#include "Tfrm_FrigorificosConsulta.h"

Tfrm_FrigorificosConsulta::Tfrm_FrigorificosConsulta(QWidget* parent) : PadraoConsulta(parent)
{
    setObjectName("frm_FrigorificosConsulta");
    setWindowTitle("Consulta de Frigoríficos");
    m_fecharAntes = false;
    m_escolheDuploClique = true;
    m_escolheEnter = true;
    m_sql = {
        "select pr.COD_PROPRIEDADE,",
        "       pr.ID_SISBOV as SIF,",
        "       pr.NIRF AS CNPJ,",
        "       pr.FRIG_INSCRICAO,",
        "       pr.RAZAO_SOCIAL,",
        "       pr.ENDE_FAZ,",
        "       pr.FRIG_BAIRRO,",
        "       pr.CIDADE_FAZ,",
        "       pr.ESTADO_FAZ,",
        "       pr.FRIG_CEP,",
        "       pr.E_EMAIL_FAZ,",
        "       pr.FONE_FAZ",
        "from PROPRIEDADES pr",
        "where pr.COD_PROPRIEDADE is not null and",
        "      pr.TIPO = 'FRIGORIFICO'",
        "order by pr.RAZAO_SOCIAL asc"};
    m_colunas = {
        {"COD_PROPRIEDADE", "#"},
        {"SIF", ""},
        {"CNPJ", ""},
        {"RAZAO_SOCIAL", "Frigorífico"},
        {"CIDADE_FAZ", "Cidade"},
        {"ESTADO_FAZ", "UF"},
        {"FRIG_INSCRICAO", "Inscrição Estadual"}};
}
