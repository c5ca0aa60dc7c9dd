#include "Tfrm_FabricantesPesquisa.h"
#include "FiguraLogotipo.h"
#include "core/TDM.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPixmap>

Tfrm_FabricantesPesquisa::Tfrm_FabricantesPesquisa(QWidget* parent) : PadraoPesquisa(parent)
{
    setObjectName("frm_FabricantesPesquisa");
    setWindowTitle(QString("Pesquisa de Fabricantes"));
    edtCGC = Caixas::novaCaixa(grpFiltros, "edtCGC");
    edtCGC->setMaxLength(18);
    edtFabricante = Caixas::novaMaiuscula(grpFiltros, "edtFabricante", 100);
    edtCidade = Caixas::novaMaiuscula(grpFiltros, "edtCidade");
    adicionarFiltro("CGC", edtCGC, 0, 0);
    adicionarFiltro("Fabricante", edtFabricante, 0, 1);
    adicionarFiltro("Cidade", edtCidade, 0, 2);

    // The CNPJ is shown without the blanks an older database may have left around it; the record opens by its ID.
    m_select = {"select f.ID,",          "       f.LINHAS_PAGINA,", "       trim(f.CPF_CGC) as CPF_CGC,",
                "       f.TELEFONE,",    "       f.FAX,",           "       f.RAZAO_SOCIAL,",
                "       f.BAIRRO,",      "       f.ENDERECO,",      "       f.UF,",
                "       f.CIDADE,",      "       f.CEP,",           "       f.EMAIL,",
                "       f.LOGOBMP",      "from FABRICANTES f"};
    m_condicaoBase = "where f.ID is not null";
    m_ordem = "order by f.RAZAO_SOCIAL asc";
    // The CNPJ is matched whatever blanks an older database left around it.
    m_filtros = {{edtCGC, "trim(F.CPF_CGC)", Operador::Comeca},
                 {edtFabricante, "F.RAZAO_SOCIAL", Operador::Contem},
                 {edtCidade, "F.CIDADE", Operador::Contem}};
    m_textoNenhum = QString("Nenhum Fabricante Encontrado com os Filtros Selecionados!");
    m_nomeArquivo = QString("Pesquisa de Fabricantes.xls");
    m_textoErroExportacao = QString("Erro ao exportar pesquisa de fabricantes!");
    m_classeCadastro = "Tfrm_FabricantesCadastro";
    GridResultado->setAccessibleName("Fabricantes");
    GridResultado->setColumns({{"ID", "#"},
                               {"CPF_CGC", "CNPJ"},
                               {"RAZAO_SOCIAL", "Fabricante"},
                               {"CIDADE", "Cidade"},
                               {"UF", "UF"}});

    LogoMarca = new FiguraLogotipo(grpDetalhes);
    LogoMarca->setObjectName("LogoMarca");
    LogoMarca->setMinimumSize(180, 110);
    auto detalhe = [this](const QString& rotulo, QWidget* w, const QString& coluna, int l) {
        w->setObjectName("det" + coluna);
        w->setAccessibleName(rotulo);
        adicionarDetalhe(rotulo, w, coluna, l, 0);
    };
    detalhe("Email", new QLineEdit(grpDetalhes), "EMAIL", 1);
    // Shown as stored: an empty number shows an empty box, not the mask's blanks.
    detalhe("Telefone", new QLineEdit(grpDetalhes), "TELEFONE", 2);
    detalhe("FAX", new QLineEdit(grpDetalhes), "FAX", 3);
    detalhe("Bairro", new QLineEdit(grpDetalhes), "BAIRRO", 4);
    detalhe(QString("Endereço"), new QLineEdit(grpDetalhes), "ENDERECO", 5);
    detalhe("CEP", new QLineEdit(grpDetalhes), "CEP", 6);
    detalhe(QString("Linhas/Página"), new QLineEdit(grpDetalhes), "LINHAS_PAGINA", 7);
    m_layoutDetalhes->addWidget(LogoMarca, 0, 0, 2, 1);
    connect(DM->QryPesquisa, &Dataset::currentChanged, this, &Tfrm_FabricantesPesquisa::atualizarLogo);
    connect(DM->QryPesquisa, &Dataset::rowsReset, this, &Tfrm_FabricantesPesquisa::atualizarLogo);
    resize(980, 600);
}

void Tfrm_FabricantesPesquisa::atualizarLogo()
{
    Dataset* q = DM->QryPesquisa;
    QPixmap figura;
    if (q->active() && !q->isEmpty()) {
        if (Field* f = q->findField("LOGOBMP"))
            TDM::ImagemDoBlob(figura, *f);
    }
    LogoMarca->setImagem(figura.toImage());
}
