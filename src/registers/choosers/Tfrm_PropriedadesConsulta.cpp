#include "Tfrm_PropriedadesConsulta.h"

Tfrm_PropriedadesConsulta::Tfrm_PropriedadesConsulta(QWidget* parent) : PadraoConsulta(parent)
{
    setObjectName("frm_PropriedadesConsulta");
    setWindowTitle("Consulta de Propriedades");
    m_fecharAntes = true;
    m_escolheDuploClique = true;
    m_escolheEnter = true;
    m_sql = {
        "select pr.COD_PROPRIEDADE,",
        "       pr.ID_SISBOV,",
        "       trim(pr.NIRF) as NIRF,",
        "       pr.RAZAO_SOCIAL,",
        "       pr.ENDE_FAZ,",
        "       pr.CIDADE_FAZ,",
        "       pr.ESTADO_FAZ,",
        "       pr.E_EMAIL_FAZ,",
        "       pr.FONE_FAZ,",
        "       pr.LOCALIZADOR",
        "from PROPRIEDADES pr",
        "where pr.TIPO = 'PROPRIEDADE'",
        "order by pr.RAZAO_SOCIAL asc"};
    m_colunas = {
        {"COD_PROPRIEDADE", "#"},
        {"ID_SISBOV", "ID"},
        {"RAZAO_SOCIAL", "Propriedade Rural"},
        {"CIDADE_FAZ", "Cidade"},
        {"ESTADO_FAZ", "UF"}};
}
