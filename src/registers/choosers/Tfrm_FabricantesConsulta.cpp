#include "Tfrm_FabricantesConsulta.h"

Tfrm_FabricantesConsulta::Tfrm_FabricantesConsulta(QWidget* parent) : PadraoConsulta(parent)
{
    setObjectName("frm_FabricantesConsulta");
    setWindowTitle("Fabricantes de Brincos");
    m_fecharAntes = true;
    m_escolheDuploClique = false;
    m_escolheEnter = true;
    m_sql = {
        "select f.ID,",
        "       f.RAZAO_SOCIAL,",
        "       trim(f.CPF_CGC) as CPF_CGC,",
        "       f.CIDADE,",
        "       f.UF,",
        "       f.LINHAS_PAGINA,",
        "       f.LOGOBMP",
        "from FABRICANTES f",
        "order by f.RAZAO_SOCIAL asc"};
    m_colunas = {
        {"ID", "#"},
        {"RAZAO_SOCIAL", "Fabricante"},
        {"CPF_CGC", "CNPJ"},
        {"CIDADE", "Cidade"},
        {"UF", ""},
        {"LINHAS_PAGINA", "Linha"}};
    mostrarFigura("ImgLogoBMP", "LOGOBMP");
}
