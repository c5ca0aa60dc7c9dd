/*
 * Lets the user pick a producer and farm, then fills an in-memory sheet table from one of three
 * sources: a typed tag range, a request's range chosen by double-clicking its grid, or a
 * collection's animals. The three groups stay disabled until edtProprietarioClickBtn succeeds,
 * which binds the request, collection and animal queries to the chosen producer and farm. Range
 * rows are appended to the sheet by btnAddClick, while a collection replaces the whole sheet.
 * btnImprimirClick completes the sheet's pages while showing progress, then hands the table to the
 * report module.
 */
#include "Tfrm_PlanilhaInsercaoEletronica.h"
#include "core/TDM.h"
#include "GradeRotulada.h"
#include "data/Dataset.h"
#include "PlanilhaInsercao.h"
#include "TDM_Relatorios.h"
#include "widgets/Caixas.h"
#include "data/DatasetModel.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/Prompt.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTitulo = QStringLiteral("Planilha de Inserção Eletrônica");

} // namespace

Tfrm_PlanilhaInsercaoEletronica::Tfrm_PlanilhaInsercaoEletronica(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_PlanilhaInsercaoEletronica");
    setWindowTitle(kTitulo);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(cab.criar(this, true, true));

    FbConnection* c = DM->Conexao;
    // Lists the requests of the chosen farm and producer, newest first. A request's SISBOV_INICIAL
    // and SISBOV_FINAL seed a range when its row is double-clicked.
    QrySolicitacoes = new Dataset(c, this);
    QrySolicitacoes->setSql(
        "select s.SOLICITACAO, s.SISBOV_INICIAL, s.MANEJO_INICIAL, s.SISBOV_FINAL, s.MANEJO_FINAL, s.COD_FABRICANTE,\n"
        "  f.RAZAO_SOCIAL as FABRICANTE, s.CNPJ_CERTIFICADORA, lc.NOME as CERTIFICADORA_NOME,\n"
        "  lc.RAZAO_SOCIAL as CERTIFICADORA_RAZAO_SOCIAL\n"
        "from SOLICITACAO s\n"
        "left join FABRICANTES f on f.ID = s.COD_FABRICANTE\n"
        "left join LISTA_CERTIFICADORAS lc on lc.CNPJ = s.CNPJ_CERTIFICADORA\n"
        "where s.COD_PROPRIEDADE = :COD_PROPRIEDADE and s.COD_PROPRIETARIO = :COD_PROPRIETARIO\n"
        "order by s.SOLICITACAO desc");
    // Only collections with a positive QTD are listed, newest first. Each row carries its animal
    // count and its count of animals marked CADASTRADO = 'S'.
    QryColetas = new Dataset(c, this);
    QryColetas->setSql(
        "select c.ID_COLETA, c.DATA, c.DATA_HORA,\n"
        "  (select count(*) from COLETA_ANIMAIS ca where ca.ID_COLETA = c.ID_COLETA) as QTD,\n"
        "  (select count(*) from COLETA_ANIMAIS ca where ca.ID_COLETA = c.ID_COLETA and ca.CADASTRADO = 'S') as CADASTRADOS\n"
        "from COLETA c\n"
        "where c.COD_PROPRIEDADE = :COD_PROPRIEDADE and c.COD_PROPRIETARIO = :COD_PROPRIETARIO and c.QTD > 0\n"
        "order by c.DATA_HORA desc");
    QryAnimais = new Dataset(c, this);
    QryAnimais->setSql(PlanilhaInsercao::sqlColeta());
    // Tied to QryColetas by ID_COLETA, so the animals shown follow the collection selected in
    // GridColetas.
    QryAnimais->setMasterSource(QryColetas, "ID_COLETA", "ID_COLETA");
    // No SQL is set here: abrirFaixa sets it on each use, because the query text depends on
    // chkTodos.
    QryFaixas = new Dataset(c, this);
    // Built without a connection, so it is an in-memory table. Its fields come from criarTabela,
    // and it feeds both GridPlanilha and the report.
    MemTablePlanilha = new Dataset(this);
    PlanilhaInsercao::criarTabela(*MemTablePlanilha);

    const QList<DatasetModel::Column> numeros = {{"NRO_SISBOV", "Nº Sisbov", 120}, {"SOLICITACAO", "Solicitação", 80}};

    grpFaixa = new QGroupBox(QStringLiteral("Gerar Por Faixa"), this);
    grpFaixa->setObjectName("grpFaixa");
    auto* gf = new QGridLayout(grpFaixa);
    edtSisbovInicial = Caixas::novaCaixa(grpFaixa, "edtSisbovInicial");
    // Accepts digits and spaces only, up to 15 characters. The spaces are stripped again before
    // the number is parsed.
    Caixas::permitidos(edtSisbovInicial, "0123456789 ", 15);
    edtSisbovFinal = Caixas::novaCaixa(grpFaixa, "edtSisbovFinal");
    Caixas::permitidos(edtSisbovFinal, "0123456789 ", 15);
    Caixas::rotular(gf, QStringLiteral("Sisbov/Manejo Inicial"), edtSisbovInicial, 0, 0);
    Caixas::rotular(gf, QStringLiteral("Sisbov/Manejo Final"), edtSisbovFinal, 0, 1);
    chkTodos = new QCheckBox(QStringLiteral("Todos os Números"), grpFaixa);
    chkTodos->setObjectName("chkTodos");
    chkTodos->setToolTip(QStringLiteral("Estando Marcado, vai mostrar até os números que ainda não foram usados"));
    gf->addWidget(chkTodos, 1, 2);
    btnSelecionarFaixa = Caixas::novoBotao(grpFaixa, "btnSelecionarFaixa", QStringLiteral("Selecionar"));
    gf->addWidget(btnSelecionarFaixa, 1, 3);
    GridSolicitacoes = novaGradeRotulada(grpFaixa, "GridSolicitacoes", QStringLiteral("Solicitações"), QrySolicitacoes,
                                 {{"SOLICITACAO", "Código", 70}, {"SISBOV_INICIAL", "Início", 120},
                                  {"SISBOV_FINAL", "Fim", 120}});
    GridFaixa = novaGradeRotulada(grpFaixa, "GridFaixa", QStringLiteral("Números da Faixa"), QryFaixas, numeros);
    gf->addWidget(GridSolicitacoes, 2, 0, 1, 2);
    gf->addWidget(GridFaixa, 2, 2, 1, 2);
    btnAdd = Caixas::novoBotao(grpFaixa, "btnAdd", QStringLiteral("Selecionar"));
    gf->addWidget(btnAdd, 3, 3);

    grpColeta = new QGroupBox(QStringLiteral("Gerar Por Coleta"), this);
    grpColeta->setObjectName("grpColeta");
    auto* gc = new QGridLayout(grpColeta);
    GridColetas = novaGradeRotulada(grpColeta, "GridColetas", QStringLiteral("Coletas"), QryColetas,
                            {{"ID_COLETA", "Coleta", 60}, {"DATA", "Data", 80}, {"QTD", "QTD", 50}});
    GridAnimais = novaGradeRotulada(grpColeta, "GridAnimais", QStringLiteral("Animais da Coleta"), QryAnimais, numeros);
    gc->addWidget(GridColetas, 0, 0);
    gc->addWidget(GridAnimais, 0, 1);
    btnSelecionarColeta = Caixas::novoBotao(grpColeta, "btnSelecionarColeta", QStringLiteral("Selecionar"));
    gc->addWidget(btnSelecionarColeta, 1, 1);

    grpPlanilha = new QGroupBox(QStringLiteral("Planilha de Identificação"), this);
    grpPlanilha->setObjectName("grpPlanilha");
    auto* gp = new QGridLayout(grpPlanilha);
    GridPlanilha = novaGradeRotulada(grpPlanilha, "GridPlanilha", QStringLiteral("Planilha de Identificação"), MemTablePlanilha,
                             {{"Pagina", "Pág", 40}, {"Pagina_Linha", "Linha", 40}, {"SOLICITACAO", "Solicitação", 70},
                              {"NRO_SISBOV", "Nº Sisbov", 120}, {"MANEJO", "Manejo", 60}, {"RACA", "Raça", 40},
                              {"NASCIMENTO", "Nascimento", 80}, {"IDADE", "Idade", 40}, {"SEXO", "Sexo", 40},
                              {"IDENTIFICACAO", "Identificação", 80}});
    gp->addWidget(GridPlanilha, 0, 0, 1, 5);
    BoxTipo = Caixas::novaLista(grpPlanilha, "BoxTipo", {QStringLiteral("Preenchida"), QStringLiteral("Vazia")});
    Caixas::rotular(gp, QStringLiteral("Modelo"), BoxTipo, 1, 0);
    btnImprimir = Caixas::novoBotao(grpPlanilha, "btnImprimir", QStringLiteral("Imprimir"));
    btnLimpar = Caixas::novoBotao(grpPlanilha, "btnLimpar", QStringLiteral("Limpar"));
    pbProgresso = new QProgressBar(grpPlanilha);
    pbProgresso->setObjectName("pbProgresso");
    pbProgresso->setAccessibleName(QStringLiteral("Progresso"));
    gp->addWidget(btnImprimir, 2, 1);
    gp->addWidget(btnLimpar, 2, 2);
    gp->addWidget(pbProgresso, 2, 3, 1, 2);

    auto* meio = new QHBoxLayout;
    meio->addWidget(grpFaixa, 3);
    meio->addWidget(grpColeta, 2);
    lay->addLayout(meio, 2);
    lay->addWidget(grpPlanilha, 3);
    // Disabled until a producer is chosen, so nothing can be searched, added or printed before the
    // queries have their producer and farm.
    for (QGroupBox* g : {grpFaixa, grpColeta, grpPlanilha})
        g->setEnabled(false);

    connect(cab.edtProprietario, &EditButton::buttonClicked, this, &Tfrm_PlanilhaInsercaoEletronica::edtProprietarioClickBtn);
    connect(btnSelecionarFaixa, &QPushButton::clicked, this, &Tfrm_PlanilhaInsercaoEletronica::btnSelecionarFaixaClick);
    connect(GridSolicitacoes, &DBGrid::rowDoubleClicked, this,
            &Tfrm_PlanilhaInsercaoEletronica::GridSolicitacoesDblClick);
    connect(btnAdd, &QPushButton::clicked, this, &Tfrm_PlanilhaInsercaoEletronica::btnAddClick);
    connect(btnSelecionarColeta, &QPushButton::clicked, this, &Tfrm_PlanilhaInsercaoEletronica::btnSelecionarColetaClick);
    connect(btnImprimir, &QPushButton::clicked, this, &Tfrm_PlanilhaInsercaoEletronica::btnImprimirClick);
    connect(btnLimpar, &QPushButton::clicked, this, &Tfrm_PlanilhaInsercaoEletronica::btnLimparClick);
    resize(1150, 720);
}

void Tfrm_PlanilhaInsercaoEletronica::edtProprietarioClickBtn()
{
    // A cancelled choice leaves the queries, the sheet and the groups' enabled state as they were.
    if (!cab.escolher())
        return;
    // The sheet and the open range belong to the previous producer, so both are dropped before the
    // new producer's queries open.
    MemTablePlanilha->emptyTable();
    QryFaixas->close();
    for (Dataset* q : {QrySolicitacoes, QryColetas}) {
        q->close();
        q->setParam("COD_PROPRIEDADE", cab.codPropriedade());
        q->setParam("COD_PROPRIETARIO", cab.codProprietario());
        q->open();
    }
    // QryAnimais takes the same two parameters as its master query and is reopened after it.
    QryAnimais->close();
    QryAnimais->setParam("COD_PROPRIEDADE", cab.codPropriedade());
    QryAnimais->setParam("COD_PROPRIETARIO", cab.codProprietario());
    QryAnimais->open();
    for (QGroupBox* g : {grpFaixa, grpColeta, grpPlanilha})
        g->setEnabled(true);
}

void Tfrm_PlanilhaInsercaoEletronica::abrirFaixa(qint64 inicio, qint64 fim)
{
    // The query is closed and cleared first because its SQL text is replaced. With chkTodos
    // checked, sqlFaixa is asked for the form the box's tooltip describes, which also shows
    // numbers not yet used.
    QryFaixas->close();
    QryFaixas->clearSql();
    QryFaixas->setSql(PlanilhaInsercao::sqlFaixa(chkTodos->isChecked()));
    QryFaixas->setParam("INICIO", inicio);
    QryFaixas->setParam("FIM", fim);
    QryFaixas->setParam("COD_PROPRIEDADE", cab.codPropriedade());
    QryFaixas->setParam("COD_PROPRIETARIO", cab.codProprietario());
    QryFaixas->open();
}

void Tfrm_PlanilhaInsercaoEletronica::btnSelecionarFaixaClick()
{
    bool ok1 = false, ok2 = false;
    // Both boxes must parse as 64-bit integers once their spaces are removed; otherwise the user
    // is warned and nothing is queried.
    qint64 inicio = edtSisbovInicial->text().remove(' ').toLongLong(&ok1);
    qint64 fim = edtSisbovFinal->text().remove(' ').toLongLong(&ok2);
    if (!ok1 || !ok2) {
        Prompt::warning(kTitulo, QStringLiteral("Informe os números inicial e final da faixa."));
        return;
    }
    // A reversed range is accepted by swapping both the numbers and the boxes' texts. For example,
    // typing 200 and 100 leaves the boxes showing 100 and 200, and the query covers 100..200.
    if (fim < inicio) {
        const QString t = edtSisbovInicial->text();
        edtSisbovInicial->setText(edtSisbovFinal->text());
        edtSisbovFinal->setText(t);
        std::swap(inicio, fim);
    }
    abrirFaixa(inicio, fim);
}

void Tfrm_PlanilhaInsercaoEletronica::GridSolicitacoesDblClick()
{
    // Ignored when no producer has been chosen yet or the farm has no requests.
    if (!QrySolicitacoes->active() || QrySolicitacoes->isEmpty())
        return;
    // The range comes from the request's row rather than from the boxes, so the boxes keep
    // whatever was typed in them.
    abrirFaixa(QrySolicitacoes->value("SISBOV_INICIAL").toLongLong(), QrySolicitacoes->value("SISBOV_FINAL").toLongLong());
}

void Tfrm_PlanilhaInsercaoEletronica::btnAddClick()
{
    // Appends without emptying the sheet, so several ranges can be gathered into one sheet. The
    // header's ID Sisbov box is read as an integer on each addition.
    if (QryFaixas->active())
        PlanilhaInsercao::acrescentar(*MemTablePlanilha, *QryFaixas, cab.edtIDSisbov->text().toInt());
}

void Tfrm_PlanilhaInsercaoEletronica::btnSelecionarColetaClick()
{
    if (!QryAnimais->active() || QryAnimais->isEmpty())
        return;
    // Unlike btnAddClick, choosing a collection replaces the whole sheet with that collection's
    // animals.
    MemTablePlanilha->emptyTable();
    PlanilhaInsercao::acrescentar(*MemTablePlanilha, *QryAnimais, cab.edtIDSisbov->text().toInt());
}

void Tfrm_PlanilhaInsercaoEletronica::btnImprimirClick()
{
    if (MemTablePlanilha->isEmpty())
        return;
    // Read from the sheet's current row before completarPaginas runs, then passed to the report
    // separately.
    const QString fabricante = MemTablePlanilha->value("FABRICANTE").toString();
    PlanilhaInsercao::completarPaginas(*DM->Conexao, *MemTablePlanilha, cab.codPropriedade(), cab.codProprietario(),
                                       BoxTipo->currentIndex() == 0, [this](int feitas, int total) {
                                           pbProgresso->setMaximum(total);
                                           pbProgresso->setValue(feitas);
                                           // processEvents lets the bar repaint while the pages
                                           // are still being completed inside this same call.
                                           QApplication::processEvents();
                                       });
    DM_Relatorios->PlanilhasIdentificacao(MemTablePlanilha, fabricante);
    // The bar is reset to 0 after the report returns, ready for the next print.
    pbProgresso->setValue(0);
}

// Only the sheet is emptied; the queries and any open range stay as they are.
void Tfrm_PlanilhaInsercaoEletronica::btnLimparClick() { MemTablePlanilha->emptyTable(); }
