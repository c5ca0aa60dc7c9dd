#include "Tfrm_CertificadorasConsulta.h"

Tfrm_CertificadorasConsulta::Tfrm_CertificadorasConsulta(QWidget* parent) : PadraoConsulta(parent)
{
    setObjectName("frm_CertificadorasConsulta");
    setWindowTitle("Consulta de Certificadoras");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_fecharAntes = true;
    m_escolheDuploClique = false;
    m_escolheEnter = true;
    m_sql = {
        "select lc.CNPJ,",
        "       lc.NOME,",
        "       lc.RAZAO_SOCIAL,",
        "       lc.CIDADE,",
        "       lc.UF,",
        "       lc.TELEFONE,",
        "       lc.SITE,",
        "       lc.LOGO",
        "from LISTA_CERTIFICADORAS lc",
        "order by lc.NOME asc"};
    m_colunas = {
        {"CNPJ", ""},
        {"NOME", ""},
        {"RAZAO_SOCIAL", ""},
        {"CIDADE", ""},
        {"UF", ""}};
    mostrarFigura("ImgLOGO", "LOGO");
}
