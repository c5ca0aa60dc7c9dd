/*
 * Producer search screen, built on PadraoPesquisa by describing itself to the base class.
 * montarFiltros makes the three filter boxes. descreverPesquisa fills in the base's SQL pieces,
 * the filter list, the messages, the export file name and the name of the edit form class.
 * montarDetalhes lays out the fields shown for the current row. The constructor calls them in that
 * order, so the filter boxes exist before m_filtros refers to them.
 */
#include "Tfrm_ProprietariosPesquisa.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include "widgets/MaskEdit.h"
#include <QGroupBox>
#include <QLineEdit>

Tfrm_ProprietariosPesquisa::Tfrm_ProprietariosPesquisa(QWidget* parent) : PadraoPesquisa(parent)
{
    setObjectName("frm_ProprietariosPesquisa");
    setWindowTitle("Pesquisa de Proprietários");
    montarFiltros();
    descreverPesquisa();
    montarDetalhes();
}

void Tfrm_ProprietariosPesquisa::montarFiltros()
{
    // Eighteen characters fit a CNPJ typed with its punctuation, as in 12.345.678/0001-90.
    edtCGC = Caixas::novaCaixa(grpFiltros, "edtCGC", 18);
    edtProprietario = Caixas::novaMaiuscula(grpFiltros, "edtProprietario", 100);
    edtCidade = Caixas::novaMaiuscula(grpFiltros, "edtCidade");
    adicionarFiltro("CGC", edtCGC, 0, 0);
    adicionarFiltro("Proprietário", edtProprietario, 0, 1);
    adicionarFiltro("Cidade", edtCidade, 0, 2);
}

void Tfrm_ProprietariosPesquisa::descreverPesquisa()
{
    // The CPF/CNPJ is shown without the blanks an older database may have left around it; the record opens by
    // its code.
    m_select = {"select pt.COD_PROPRIETARIO,", "       trim(pt.CPF_CGC) as CPF_CGC,",
                "       pt.FONE_PRO,",         "       pt.NOME_PRO,",
                "       pt.CEL_PRO,",          "       pt.BAIRRO_PRO,",
                "       pt.ENDE_PRO,",         "       pt.CEP_PRO,",
                "       pt.ESTADO_PRO,",       "       pt.CIDADE_PRO,",
                "       pt.E_MAIL_PRO",        "from PROPRIETARIOS pt"};
    m_condicaoBase = "where pt.COD_PROPRIETARIO IS NOT NULL";
    m_ordem = "order by pt.NOME_PRO asc";
    // The CPF/CNPJ is matched whatever blanks an older database left around it.
    m_filtros = {{edtCGC, "trim(pt.CPF_CGC)", Operador::Comeca},
                 {edtProprietario, "pt.NOME_PRO", Operador::Contem},
                 {edtCidade, "pt.CIDADE_PRO", Operador::Contem}};
    m_textoNenhum = "Nenhum Proprietário Encontrado com os Filtros Selecionados!";
    m_nomeArquivo = "Pesquisa de Proprietários.xls";
    m_textoErroExportacao = "Erro ao exportar pesquisa de proprietários!";
    // The base class opens records by this class name, so the name must match the edit form's
    // class.
    m_classeCadastro = "Tfrm_ProprietariosCadastro";
    // CPF_CGC here is the trimmed alias from the select, not the stored text.
    GridResultado->setColumns({{"COD_PROPRIETARIO", "#"},
                               {"CPF_CGC", "CPF/CNPJ"},
                               {"NOME_PRO", "Proprietário Rural"},
                               {"CIDADE_PRO", "Cidade"},
                               {"ESTADO_PRO", "UF"}});
}

void Tfrm_ProprietariosPesquisa::montarDetalhes()
{
    adicionarDetalhe("Email", "E_MAIL_PRO", 0);
    adicionarDetalhe("Telefone", new MaskEdit(Mascaras::Telefone, grpDetalhes), "FONE_PRO", 1, 0);
    // The mobile number shows in the telephone mask too; one with a ninth digit widens it rather than
    // losing a digit.
    auto* celular = new MaskEdit(Mascaras::Telefone, grpDetalhes);
    celular->setWiderMask(Mascaras::Celular);
    adicionarDetalhe("Celular", celular, "CEL_PRO", 2, 0);
    adicionarDetalhe("Bairro", "BAIRRO_PRO", 3);
    adicionarDetalhe("Endereço", "ENDE_PRO", 4);
    adicionarDetalhe("Cidade", "CIDADE_PRO", 5);
    adicionarDetalhe("UF", "ESTADO_PRO", 6);
    adicionarDetalhe("CEP", "CEP_PRO", 7);
}
