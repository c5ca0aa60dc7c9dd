#include "Tfrm_FrigorificosPesquisa.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include <QGroupBox>
#include <QLineEdit>

Tfrm_FrigorificosPesquisa::Tfrm_FrigorificosPesquisa(QWidget* parent) : PadraoPesquisa(parent)
{
    setObjectName("frm_FrigorificosPesquisa");
    setWindowTitle("Pesquisa de Frigoríficos");
    montarFiltros();
    descreverPesquisa();
    montarDetalhes();
}

void Tfrm_FrigorificosPesquisa::montarFiltros()
{
    edtCGC = Caixas::novaCaixa(grpFiltros, "edtCGC", 18);
    edtSIF = Caixas::novaCaixa(grpFiltros, "edtSIF");
    Caixas::digitos(edtSIF, 10);
    edtFrigorifico = Caixas::novaMaiuscula(grpFiltros, "edtFrigorifico", 100);
    edtCidade = Caixas::novaMaiuscula(grpFiltros, "edtCidade");
    adicionarFiltro("CGC", edtCGC, 0, 0);
    adicionarFiltro("SIF", edtSIF, 0, 1);
    adicionarFiltro("Frigorífico", edtFrigorifico, 0, 2);
    adicionarFiltro("Cidade", edtCidade, 0, 3);
}

void Tfrm_FrigorificosPesquisa::descreverPesquisa()
{
    m_select = {"select f.COD_PROPRIEDADE,", "       f.NIRF,",         "       f.ID_SISBOV,",
                "       f.FRIG_INSCRICAO,",  "       f.FONE_FAZ,",     "       f.RAZAO_SOCIAL,",
                "       f.NOME_FANTASIA,",   "       f.FRIG_BAIRRO,",  "       f.ENDE_FAZ,",
                "       f.ESTADO_FAZ,",      "       f.CIDADE_FAZ,",   "       f.FRIG_CEP,",
                "       F.E_EMAIL_FAZ,",     "       F.TIPO",          "from PROPRIEDADES f"};
    m_condicaoBase = "where f.cod_propriedade is not null and tipo = 'FRIGORIFICO'";
    m_ordem = "order by f.razao_social asc";
    // The CGC filter comes first: an empty result sends the focus there.
    m_filtros = {{edtCGC, "f.nirf", Operador::Contem},
                 {edtSIF, "f.id_sisbov", Operador::Igual},
                 {edtFrigorifico, "f.razao_social", Operador::Contem},
                 {edtCidade, "f.cidade_faz", Operador::Contem}};
    m_textoNenhum = "Nenhum Frigorífico Encontrado com os Filtros Selecionados!";
    m_nomeArquivo = "Pesquisa de Frigoríficos.xls";
    m_textoErroExportacao = "Erro ao exportar pesquisa de frigoríficos!";
    m_classeCadastro = "Tfrm_FrigorificosCadastro";
    GridResultado->setColumns({{"COD_PROPRIEDADE", "#"},
                               {"RAZAO_SOCIAL", "Frigoríficos"},
                               {"NOME_FANTASIA", "Nome Fantasia"},
                               {"NIRF", "CNPJ"},
                               {"ID_SISBOV", "SIF"},
                               {"CIDADE_FAZ", "Cidade"},
                               {"ESTADO_FAZ", "UF"}});
}

void Tfrm_FrigorificosPesquisa::montarDetalhes()
{
    adicionarDetalhe("Email", "E_EMAIL_FAZ", 0);
    adicionarDetalhe("Telefone", "FONE_FAZ", 1);
    adicionarDetalhe("Bairro", "FRIG_BAIRRO", 2);
    adicionarDetalhe("Endereço", "ENDE_FAZ", 3);
    adicionarDetalhe("Inscrição", "FRIG_INSCRICAO", 4);
    adicionarDetalhe("CEP", "FRIG_CEP", 5);
}
