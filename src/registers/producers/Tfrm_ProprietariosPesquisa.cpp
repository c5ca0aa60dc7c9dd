#include "Tfrm_ProprietariosPesquisa.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include "widgets/MaskEdit.h"
#include <QGroupBox>
#include <QLineEdit>

Tfrm_ProprietariosPesquisa::Tfrm_ProprietariosPesquisa(QWidget* parent) : PadraoPesquisa(parent)
{
    setObjectName("frm_ProprietariosPesquisa");
    setWindowTitle(QString::fromUtf8("Pesquisa de Proprietários"));
    edtCGC = Caixas::novaCaixa(grpFiltros, "edtCGC");
    edtCGC->setMaxLength(18);
    edtProprietario = Caixas::novaMaiuscula(grpFiltros, "edtProprietario", 100);
    edtCidade = Caixas::novaMaiuscula(grpFiltros, "edtCidade");
    adicionarFiltro("CGC", edtCGC, 0, 0);
    adicionarFiltro(QString::fromUtf8("Proprietário"), edtProprietario, 0, 1);
    adicionarFiltro("Cidade", edtCidade, 0, 2);

    m_select = {"select pt.COD_PROPRIETARIO,", "       pt.CPF_CGC,",    "       pt.FONE_PRO,",
                "       pt.NOME_PRO,",         "       pt.CEL_PRO,",    "       pt.BAIRRO_PRO,",
                "       pt.ENDE_PRO,",         "       pt.CEP_PRO,",    "       pt.ESTADO_PRO,",
                "       pt.CIDADE_PRO,",       "       pt.E_MAIL_PRO", "from PROPRIETARIOS pt"};
    m_condicaoBase = "where pt.COD_PROPRIETARIO IS NOT NULL";
    m_ordem = "order by pt.NOME_PRO asc";
    m_filtros = {{edtCGC, "pt.CPF_CGC", Operador::Comeca},
                 {edtProprietario, "pt.NOME_PRO", Operador::Contem},
                 {edtCidade, "pt.CIDADE_PRO", Operador::Contem}};
    m_textoNenhum = QString::fromUtf8("Nenhum Proprietário Encontrado com os Filtros Selecionados!");
    m_nomeArquivo = QString::fromUtf8("Pesquisa de Proprietários.xls");
    m_textoErroExportacao = QString::fromUtf8("Erro ao exportar pesquisa de proprietários!");
    m_classeCadastro = "Tfrm_ProprietariosCadastro";
    GridResultado->setColumns({{"COD_PROPRIETARIO", "#"},
                               {"CPF_CGC", "CPF/CNPJ"},
                               {"NOME_PRO", QString::fromUtf8("Proprietário Rural")},
                               {"CIDADE_PRO", "Cidade"},
                               {"ESTADO_PRO", "UF"}});

    auto detalhe = [this](const QString& rotulo, QWidget* w, const QString& coluna, int l, int c) {
        w->setObjectName("det" + coluna);
        adicionarDetalhe(rotulo, w, coluna, l, c);
    };
    detalhe("Email", new QLineEdit(grpDetalhes), "E_MAIL_PRO", 0, 0);
    detalhe("Telefone", new MaskEdit(Mascaras::Telefone, grpDetalhes), "FONE_PRO", 1, 0);
    detalhe("Celular", new QLineEdit(grpDetalhes), "CEL_PRO", 2, 0);   // shown as stored: a mobile number is longer
    detalhe("Bairro", new QLineEdit(grpDetalhes), "BAIRRO_PRO", 3, 0);
    detalhe(QString::fromUtf8("Endereço"), new QLineEdit(grpDetalhes), "ENDE_PRO", 4, 0);
    detalhe("Cidade", new QLineEdit(grpDetalhes), "CIDADE_PRO", 5, 0);
    detalhe("UF", new QLineEdit(grpDetalhes), "ESTADO_PRO", 6, 0);
    detalhe("CEP", new QLineEdit(grpDetalhes), "CEP_PRO", 7, 0);
}
