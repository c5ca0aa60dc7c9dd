/*
 * Builds the farm search screen on the shared search base. The constructor first creates the
 * filter boxes, then describes the query, its filters, grid columns and export texts, and last
 * adds the detail panel. The query text, base condition, ordering and the operator for each filter
 * box are handed to the base through its members. condicoesExtras adds the certification choice as
 * one more clause.
 */
#include "Tfrm_PropriedadesPesquisa.h"
#include "data/Dataset.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

Tfrm_PropriedadesPesquisa::Tfrm_PropriedadesPesquisa(QWidget* parent) : PadraoPesquisa(parent)
{
    setObjectName("frm_PropriedadesPesquisa");
    setWindowTitle("Pesquisa de Propriedades");
    // This must run before descreverPesquisa, because m_filtros stores these box pointers and
    // would hold uninitialised ones otherwise.
    montarFiltros();
    descreverPesquisa();
    montarDetalhes();
}

void Tfrm_PropriedadesPesquisa::montarFiltros()
{
    edtIDSisbov = Caixas::novaCaixa(grpFiltros, "edtIDSisbov");
    Caixas::digitos(edtIDSisbov, 10);
    edtNIRF = Caixas::novaCaixa(grpFiltros, "edtNIRF");
    Caixas::digitos(edtNIRF, 30);
    edtPropriedade = Caixas::novaMaiuscula(grpFiltros, "edtPropriedade", 100);
    edtCidade = Caixas::novaMaiuscula(grpFiltros, "edtCidade");
    BoxFiltroTipo = Caixas::novaLista(grpFiltros, "BoxFiltroTipo", {"TODAS", "SOMENTE DO SISBOV", "NÃO CERTIFICADAS"});
    // With no item chosen the text is empty, so condicoesExtras matches neither branch and adds no
    // clause, the same as choosing TODAS.
    BoxFiltroTipo->setCurrentIndex(-1);
    adicionarFiltro("ID Sisbov", edtIDSisbov, 0, 0);
    adicionarFiltro("NIRF/INCRA", edtNIRF, 0, 1);
    adicionarFiltro("Somente Propriedades", BoxFiltroTipo, 0, 2);
    adicionarFiltro("Propriedade Rural", edtPropriedade, 1, 0, 2);
    adicionarFiltro("Cidade", edtCidade, 1, 2);
    // Gives the three filter columns equal shares of the width.
    for (int c = 0; c < 3; ++c)
        m_layoutFiltros->setColumnStretch(c, 1);
}

void Tfrm_PropriedadesPesquisa::descreverPesquisa()
{
    // trim(nirf) lets the grid show the NIRF without padding blanks. Address, phone, e-mail and
    // localizador are selected for the detail panel rather than for the grid.
    m_select = {"select pr.cod_propriedade,", "       pr.razao_social,", "       trim(pr.nirf) as nirf,",
                "       pr.id_sisbov,",       "       pr.ende_faz,",     "       pr.cidade_faz,",
                "       pr.estado_faz,",      "       pr.fone_faz,",     "       pr.e_email_faz,",
                "       pr.localizador",      "from propriedades pr"};
    // Only rows whose tipo is PROPRIEDADE are listed; rows of any other tipo in the table are left
    // out.
    m_condicaoBase = "where pr.cod_propriedade is not null and tipo = 'PROPRIEDADE'";
    m_ordem = "order by pr.razao_social asc";
    m_filtros = {{edtIDSisbov, "pr.id_sisbov", Operador::Igual},
                 {edtNIRF, "pr.nirf", Operador::Chave},   // whatever blanks an older database left
                 {edtPropriedade, "pr.razao_social", Operador::Contem},
                 {edtCidade, "pr.cidade_faz", Operador::Contem}};
    m_textoNenhum = "Nenhuma Propriedade Encontrada com os Filtros Selecionados!";
    m_nomeArquivo = "Pesquisa de Propriedades.xls";
    m_textoErroExportacao = "Erro ao exportar pesquisa de propriedades!";
    m_classeCadastro = "Tfrm_PropriedadesCadastro";
    // The field names are upper case, as the dataset exposes them. The columns selected but not
    // listed here are shown only in the details.
    GridResultado->setColumns({{"COD_PROPRIEDADE", "#"},
                               {"RAZAO_SOCIAL", "Propriedade Rural"},
                               {"NIRF", "NIRF/INCRA"},
                               {"ID_SISBOV", "Sisbov"},
                               {"CIDADE_FAZ", "Cidade"},
                               {"ESTADO_FAZ", "UF"}});
}

void Tfrm_PropriedadesPesquisa::montarDetalhes()
{
    adicionarDetalhe("Email", "E_EMAIL_FAZ", 0);
    adicionarDetalhe("Telefone", "FONE_FAZ", 1);
    auto* memo = new QPlainTextEdit(grpDetalhes);
    memo->setReadOnly(true);
    // LOCALIZADOR goes in a read-only multi-line box, so long notes are readable but cannot be
    // edited from the search.
    adicionarDetalhe("Observação", memo, "LOCALIZADOR", 2, 0);
}

// Compares the combo's visible text against literals, so the item texts in montarFiltros and these
// literals must stay identical. It always returns true, so this filter never stops the search.
bool Tfrm_PropriedadesPesquisa::condicoesExtras(Dataset& q)
{
    const QString tipo = BoxFiltroTipo->currentText();
    if (tipo == QStringLiteral("SOMENTE DO SISBOV"))
        q.addSql("and pr.id_sisbov is not null");
    else if (tipo == QStringLiteral("NÃO CERTIFICADAS"))
        q.addSql("and pr.id_sisbov is null");
    return true;
}
