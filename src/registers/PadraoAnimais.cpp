/*
 * Implements the parts shared by the animal-list screens. The builders create the header, the
 * range boxes, the management-number boxes, the grid and the bottom buttons into the pointers the
 * header declares. The handlers then move the screen between its states. ligarComuns reads every
 * part, so all builders must run before it; sTitleBarItems1 is the only part it tests for null.
 * The flow runs Novo!, then the chooser fills the header, then the range panel opens; Cancelar
 * disables the panels and empties the boxes and the list. Subclasses supply saving, adding,
 * applying values and importing.
 */
#include "PadraoAnimais.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "registers/FaixaSisbov.h"
#include "registers/animals/ManualOnline.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace TelasAnimais;

PadraoAnimais::PadraoAnimais(QWidget* parent) : TelaComAbertura(parent)
{
    // The dataset is created with the screen as its parent. Its fields come later from
    // camposDoAnimal and from each screen.
    MemTableAnimais = new Dataset(this);
    MemTableAnimais->name = "MemTableAnimais";
}

// ------------------------------------------------------------------------------------------- builders

QGroupBox* PadraoAnimais::criarCabecalho()
{
    grpCabecalho = criarCaixasCabecalho(this);
    // The cast relies on criarCaixasCabecalho giving the group a QGridLayout.
    auto* l = static_cast<QGridLayout*>(grpCabecalho->layout());
    l->setHorizontalSpacing(8);
    l->setVerticalSpacing(2);
    // With click focus only, Tab passes over the owner-code box.
    edtNProprietario->setFocusPolicy(Qt::ClickFocus);
    return grpCabecalho;
}

void PadraoAnimais::criarFaixa(QWidget* pai, const QString& permitidos, int larguraMinima)
{
    // criarCaixas sets both pointers, so the loop below works on the new boxes.
    FaixaSisbov::criarCaixas(pai, edtSisbovInicial, edtSisbovFinal, permitidos);
    for (QLineEdit* e : {edtSisbovInicial, edtSisbovFinal})
        e->setMinimumWidth(larguraMinima);
}

void PadraoAnimais::criarManejos(QWidget* pai, const QString& dicaAplicar)
{
    edtManejoInicial = Caixas::novaCaixa(pai, "edtManejoInicial");
    edtManejoFinal = Caixas::novaCaixa(pai, "edtManejoFinal");
    // Six digits, the length of the MANEJO field that camposDoAnimal declares.
    for (QLineEdit* e : {edtManejoInicial, edtManejoFinal})
        Caixas::digitos(e, 6);
    btnAplicar = Caixas::novoBotao(pai, "btnAplicar", "Aplicar");
    btnAplicar->setToolTip(dicaAplicar);
    btnExcel = Caixas::novoBotao(pai, "btnExcel", "Excel");
    btnExcel->setToolTip("Gerar ou importar a lista em planilha Excel");
}

GridPanel* PadraoAnimais::criarLista(QWidget* pai, const QString& nomeDaGrade)
{
    painelAnimais = new GridPanel(pai);
    GridAnimais = painelAnimais->grid();
    GridAnimais->setObjectName("GridAnimais");
    GridAnimais->setAccessibleName(nomeDaGrade);
    return painelAnimais;
}

QWidget* PadraoAnimais::criarBotoes(const QString& paginaManual)
{
    m_paginaManual = paginaManual;
    grpDB = new QWidget(this);
    grpDB->setObjectName("grpDB");
    auto* l = new QHBoxLayout(grpDB);
    l->setContentsMargins(0, 0, 0, 0);
    // Without a manual page no "?" button is made, and sTitleBarItems1 stays null for ligarComuns
    // to skip.
    if (!paginaManual.isEmpty()) {
        sTitleBarItems1 = new QToolButton(grpDB);
        sTitleBarItems1->setObjectName("sTitleBarItems1");
        sTitleBarItems1->setText("?");
        sTitleBarItems1->setToolTip("Ajuda");
        sTitleBarItems1->setAccessibleName("Ajuda");
        l->addWidget(sTitleBarItems1);
    }
    // The stretch pushes the four buttons to the right edge, leaving "?" on the left.
    l->addStretch(1);
    btnSalvar = Caixas::novoBotao(grpDB, "btnSalvar", "Salvar");
    btnNovo = Caixas::novoBotao(grpDB, "btnNovo", "Novo!");
    btnCancelar = Caixas::novoBotao(grpDB, "btnCancelar", "Cancelar");
    btnFechar = Caixas::novoBotao(grpDB, "btnFechar", "Fechar");
    for (QPushButton* b : {btnSalvar, btnNovo, btnCancelar, btnFechar})
        l->addWidget(b);
    return grpDB;
}

void PadraoAnimais::camposDoAnimal(const QString& tituloManejo, const QString& tituloCodigoRaca)
{
    MemTableAnimais->addFieldDef("NRO_SISBOV", FieldType::BigInt, 0, "Nº Sisbov");
    MemTableAnimais->addFieldDef("MANEJO", FieldType::String, 6, tituloManejo);
    MemTableAnimais->addFieldDef("NASCIMENTO", FieldType::Date, 0, "Nascimento");
    MemTableAnimais->addFieldDef("IDENTIFICACAO", FieldType::Date, 0, "Identificação");
    MemTableAnimais->addFieldDef("RACA", FieldType::String, 2, tituloCodigoRaca);
    MemTableAnimais->addFieldDef("RACA_DESCRICAO", FieldType::String, 80, "Raça");
    MemTableAnimais->addFieldDef("SEXO", FieldType::String, 1, "Sexo");
}

void PadraoAnimais::ligarGrade(EditorAnimais::Regra regra)
{
    GridAnimais->setDataset(MemTableAnimais);
    GridAnimais->setEditable(true);
    // The triggers leave out double click, which stays free for applying the ticked values.
    GridAnimais->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    GridAnimais->setItemDelegate(new EditorAnimais(GridAnimais, std::move(regra)));
}

void PadraoAnimais::ligarComuns()
{
    // The three row signals keep the panel's count current whatever changes the list.
    connect(MemTableAnimais, &Dataset::rowsReset, painelAnimais, &GridPanel::updateCount);
    connect(MemTableAnimais, &Dataset::rowInserted, painelAnimais, &GridPanel::updateCount);
    connect(MemTableAnimais, &Dataset::rowRemoved, painelAnimais, &GridPanel::updateCount);
    connect(btnNovo, &QPushButton::clicked, this, &PadraoAnimais::btnNovoClick);
    connect(btnCancelar, &QPushButton::clicked, this, &PadraoAnimais::btnCancelarClick);
    connect(btnFechar, &QPushButton::clicked, this, &PadraoAnimais::btnFecharClick);
    connect(btnSalvar, &QPushButton::clicked, this, &PadraoAnimais::btnSalvarClick);
    connect(edtProprietario, &EditButton::buttonClicked, this, &PadraoAnimais::edtProprietarioClickBtn);
    connect(btnAdicionar, &QPushButton::clicked, this, &PadraoAnimais::btnAdicionarClick);
    connect(btnAplicar, &QPushButton::clicked, this, &PadraoAnimais::btnAplicarClick);
    connect(btnExcel, &QPushButton::clicked, this, &PadraoAnimais::btnExcelClick);
    // A double click anywhere on a row applies the ticked values: the grid reports one on a cell that cannot be
    // typed into as rowDoubleClicked, and one on a cell that can as the view's own doubleClicked (never both).
    connect(GridAnimais, &DBGrid::rowDoubleClicked, this, &PadraoAnimais::GridAnimaisDblClick);
    connect(GridAnimais, &QAbstractItemView::doubleClicked, this, &PadraoAnimais::GridAnimaisDblClick);
    if (sTitleBarItems1)
        connect(sTitleBarItems1, &QToolButton::clicked, this, &PadraoAnimais::sTitleBarItems1Click);
}

// ------------------------------------------------------------------------------------------- window

void PadraoAnimais::keyPressEvent(QKeyEvent* e)
{
    // The key is accepted and dropped before QDialog's handler, which would otherwise reject the
    // dialog on Esc.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void PadraoAnimais::sTitleBarItems1Click() { ManualOnline::abrir(m_paginaManual, this); }

// ------------------------------------------------------------------------------------------- states

void PadraoAnimais::LimpaCampos()
{
    limpar();
    for (QLineEdit* e : {edtSisbovInicial, edtSisbovFinal, edtManejoInicial, edtManejoFinal})
        e->clear();
    // Any pending row edit is cancelled before the rows are removed.
    MemTableAnimais->cancel();
    MemTableAnimais->emptyTable();
    painelAnimais->searchLine()->clear();
    painelAnimais->updateCount();
}

void PadraoAnimais::btnCancelarClick()
{
    // grupoFaixa is the subclass's "Lançar" panel. All three groups must exist by the time
    // Cancelar is used.
    for (QWidget* g : {grpCabecalho, grupoFaixa(), grpAnimaisEdicao})
        g->setEnabled(false);
    LimpaCampos();
    btnNovo->setEnabled(true);
    btnCancelar->setEnabled(false);
    btnSalvar->setEnabled(false);
    btnNovo->setFocus();
}

void PadraoAnimais::btnFecharClick() { close(); }

void PadraoAnimais::btnNovoClick()
{
    grpCabecalho->setEnabled(true);
    btnNovo->setEnabled(false);
    btnCancelar->setEnabled(true);
    edtProprietarioClickBtn();
}

void PadraoAnimais::edtProprietarioClickBtn()
{
    // The header stays open when the chooser is left without a choice or the screen refuses the
    // producer. produtorEscolhido runs only after a successful choice.
    if (!escolherProdutor("S", Consultas::Fechar) || !produtorEscolhido())
        return;
    grpCabecalho->setEnabled(false);
    grupoFaixa()->setEnabled(true);
    edtSisbovInicial->setFocus();
}

bool PadraoAnimais::edtSisbovInicialExit() { return faixaSisbov->sairInicial(); }
bool PadraoAnimais::edtSisbovFinalExit() { return faixaSisbov->sairFinal(); }

// ------------------------------------------------------------------------------------------- the list

void PadraoAnimais::atualizarPainel()
{
    // Both the edit group and Salvar follow whether the list holds any row.
    const bool linhas = !semLinhas(MemTableAnimais);
    grpAnimaisEdicao->setEnabled(linhas);
    btnSalvar->setEnabled(linhas);
    painelAnimais->updateCount();
}

void PadraoAnimais::GridAnimaisDblClick()
{
    // There is nothing to apply on a closed or empty list, or without a current row.
    if (!MemTableAnimais->active() || MemTableAnimais->isEmpty() || MemTableAnimais->row() < 0)
        return;
    // The row being edited is posted before the values are applied. The repaint then shows what
    // aplicarValores changed.
    MemTableAnimais->post();
    aplicarValores();
    GridAnimais->viewport()->update();
}

void PadraoAnimais::btnExcelClick()
{
    // Export uses the name and error message the subclass set in m_arquivoPlanilha and
    // m_erroPlanilha. An import comes back through importarArquivo.
    planilhaDaLista(this, btnExcel, m_arquivoPlanilha, m_erroPlanilha, GridAnimais, MemTableAnimais,
                    [this](const QString& arquivo) { importarArquivo(arquivo); });
}

bool PadraoAnimais::importarArquivo(const QString& arquivo)
{
    // On failure lerPlanilha has already shown the reason. On success the subclass's
    // ImportarPlanilha works from GridImportar.
    if (!lerPlanilha(this, arquivo, GridImportar))
        return false;
    ImportarPlanilha();
    return true;
}
