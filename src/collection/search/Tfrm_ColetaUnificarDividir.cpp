/*
 * Drives the merge and split of collections on screen. "Novo!" picks the producer and loads the
 * list of collections that may take part, and the operation is then chosen. Double-clicks on that
 * list fill the origin and destination sides. The "Selecionar" and "Voltar" buttons move animals
 * between those in-memory lists using UnificacaoColetas::escolher and mover. "Salvar" passes the
 * two lists to UnificacaoColetas::salvar. The list of collections uses DM->QrySegunda, which
 * LimparTela closes through DM->FecharQrys, and the enabled state of the boxes enforces the order
 * producer, operation, collections, moves, save.
 */
#include "Tfrm_ColetaUnificarDividir.h"
#include "core/TDM.h"
#include "data/DbError.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/Prompt.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace UC = UnificacaoColetas;

namespace {

const QString kTitulo = QStringLiteral("Unificar/Dividir Coletas");

// Builds one side's grid with six read-only columns in the order that preencher fills them. Column
// 5 (Sexo) is the one that preencher colours.
QTableWidget* gradeLado(QWidget* pai, const char* nome, const QString& rotulo)
{
    auto* g = new QTableWidget(0, 6, pai);
    g->setObjectName(QLatin1String(nome));
    g->setAccessibleName(rotulo);
    g->setHorizontalHeaderLabels({"Nº Sisbov", "Peso", "@30", "ERA do Animal", "Raça", "Sexo"});
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}

// Rebuilds the whole grid from the list, so grid row i is always list position i. Manual moves
// rely on this, because they pass the grid's current row as a position in the list.
void preencher(QTableWidget* g, const QList<UC::Animal>& lado)
{
    g->setRowCount(int(lado.size()));
    for (int i = 0; i < lado.size(); ++i) {
        const UC::Animal& a = lado.at(i);
        const QStringList v{QString::number(a.nroSisbov), QString::number(a.peso), QString::number(a.arroba30), a.era,
                            a.raca, a.sexo};
        for (int k = 0; k < v.size(); ++k)
            g->setItem(i, k, new QTableWidgetItem(v.at(k)));
        // Sex by colour: blue males, purple females.
        QTableWidgetItem* sexo = g->item(i, 5);
        if (a.sexo.compare("MACHO", Qt::CaseInsensitive) == 0) {
            sexo->setBackground(Qt::blue);
            sexo->setForeground(Qt::white);
        } else if (a.sexo.compare(QStringLiteral("FÊMEA"), Qt::CaseInsensitive) == 0) {
            sexo->setBackground(QColor(128, 0, 128));
            sexo->setForeground(Qt::black);
        }
    }
}

} // namespace

// Lays out the header boxes, the list of collections with its per-sex and per-age counts, the move
// group and the command buttons. It then leaves the screen in its idle state, where only "Novo!"
// is enabled.
Tfrm_ColetaUnificarDividir::Tfrm_ColetaUnificarDividir(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_ColetaUnificarDividir");
    setWindowTitle(kTitulo);
    auto* lay = new QVBoxLayout(this);
    grpCabecalho = criarCaixasCabecalho(this);
    edtProprietario->setEnabled(true);
    lay->addWidget(grpCabecalho);

    auto* meio = new QHBoxLayout;
    auto* esquerda = new QVBoxLayout;
    // The blank first item means no operation; cbbOperacaoChange ignores it, so a real choice is
    // needed before the list of collections is enabled.
    cbbOperacao = Caixas::novaLista(this, "cbbOperacao", {"", "Unificar", "Dividir"});
    Caixas::nomear(cbbOperacao, "Tipo de Operação");
    esquerda->addWidget(new QLabel("Tipo de Operação", this));
    esquerda->addWidget(cbbOperacao);
    GridColetas = new DBGrid(this);
    GridColetas->setObjectName("GridColetas");
    GridColetas->setAccessibleName("Coletas");
    GridColetas->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The columns name the aliases built by UnificacaoColetas::sqlColetas, which are three plain
    // columns plus five counts for each sex: 13 in all.
    GridColetas->setDataset(DM->QrySegunda);
    GridColetas->setColumns({{"ID_COLETA", "Coleta"}, {"DATA", "Data"}, {"QTD", "Total"}, {"QTDM", "Machos"},
                             {"QTDM_0A12", "0 a 12"}, {"QTDM_13A24", "13 a 24"}, {"QTDM_25A36", "25 a 36"},
                             {"QTDM_37", "+36"}, {"QTDF", "Fêmeas"}, {"QTDF_0A12", "0 a 12"}, {"QTDF_13A24", "13 a 24"},
                             {"QTDF_25A36", "25 a 36"}, {"QTDF_37", "+36"}});
    esquerda->addWidget(GridColetas, 1);
    meio->addLayout(esquerda, 2);

    grpMover = new QGroupBox(this);
    grpMover->setObjectName("grpMover");
    auto* g = new QGridLayout(grpMover);
    // The item order must match the order of UnificacaoColetas::Divisao, because divisao() turns
    // the index straight into that enum.
    cbbDivisao = Caixas::novaLista(grpMover, "cbbDivisao", {"Manual", "Machos", "Fêmeas", "Arroba/30", "Raça"});
    cbbEra = Caixas::novaLista(grpMover, "cbbEra", {"Todos", "0 a 12 Meses", "13 a 24 Meses", "25 a 36 Meses", "+36 Meses"});
    QStringList arrobas;
    // Items 5 to 21 produce 21 entries, and index i stands for i + 5 arrobas. MoverAnimais relies
    // on this offset.
    for (int i = 5; i <= 25; ++i)
        arrobas << QStringLiteral("%1 Arrobas").arg(i);
    cbbArrobas = Caixas::novaLista(grpMover, "cbbArrobas", arrobas);
    // Index 0 is a heading row and is never a breed. Each later item reads as the code, then the
    // description, each followed by ';'.
    cbbRaca = Caixas::novaLista(grpMover, "cbbRaca", {"Cód;Raça;"});
    try {
        for (const QVariantList& r : DM->Conexao->rows("select CODIGO, DESCRICAO from LISTA_RACA order by DESCRICAO"))
            cbbRaca->addItem(r.at(0).toString() + ";" + r.at(1).toString() + ";");
    } catch (const DbError&) {
        // Without the breed list the breed choice stays empty; the other choices still work.
    }
    Caixas::rotular(g, "Divisão", cbbDivisao, 0, 0);
    Caixas::rotular(g, "ERA do Animal", cbbEra, 0, 1);
    Caixas::rotular(g, "Arrobas", cbbArrobas, 0, 2);
    Caixas::rotular(g, "Raça", cbbRaca, 0, 3);
    lblOrigem = new QLabel(grpMover);
    lblOrigem->setObjectName("lblOrigem");
    lblDestino = new QLabel(grpMover);
    lblDestino->setObjectName("lblDestino");
    GridOrigem = gradeLado(grpMover, "GridOrigem", "Coleta de Origem:");
    GridDestino = gradeLado(grpMover, "GridDestino", "Coleta de Destino:");
    btnSelecionar = Caixas::novoBotao(grpMover, "btnSelecionar", ">>> Selecionar >>>");
    btnVoltar = Caixas::novoBotao(grpMover, "btnVoltar", "<<< Voltar <<<");
    g->addWidget(new QLabel("Coleta de Origem:", grpMover), 2, 0);
    g->addWidget(lblOrigem, 2, 1);
    g->addWidget(new QLabel("Coleta de Destino:", grpMover), 2, 2);
    g->addWidget(lblDestino, 2, 3);
    g->addWidget(GridOrigem, 3, 0, 1, 2);
    g->addWidget(GridDestino, 3, 2, 1, 2);
    g->addWidget(btnSelecionar, 4, 0, 1, 2);
    g->addWidget(btnVoltar, 4, 2, 1, 2);
    meio->addWidget(grpMover, 3);
    lay->addLayout(meio, 1);

    auto* botoes = new QHBoxLayout;
    btnNovo = Caixas::novoBotao(this, "btnNovo", "Novo!");
    btnCancelar = Caixas::novoBotao(this, "btnCancelar", "Cancelar");
    btnSalvar = Caixas::novoBotao(this, "btnSalvar", "Salvar");
    btnFechar = Caixas::novoBotao(this, "btnFechar", "Fechar");
    for (QPushButton* b : {btnNovo, btnCancelar, btnSalvar})
        botoes->addWidget(b);
    botoes->addStretch(1);
    botoes->addWidget(btnFechar);
    lay->addLayout(botoes);

    connect(btnNovo, &QPushButton::clicked, this, &Tfrm_ColetaUnificarDividir::btnNovoClick);
    connect(btnCancelar, &QPushButton::clicked, this, &Tfrm_ColetaUnificarDividir::btnCancelarClick);
    connect(btnSalvar, &QPushButton::clicked, this, &Tfrm_ColetaUnificarDividir::btnSalvarClick);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbbOperacao, &QComboBox::activated, this, &Tfrm_ColetaUnificarDividir::cbbOperacaoChange);
    connect(GridColetas, &DBGrid::rowDoubleClicked, this, &Tfrm_ColetaUnificarDividir::GridColetasDblClick);
    connect(cbbDivisao, &QComboBox::currentIndexChanged, this, &Tfrm_ColetaUnificarDividir::cbbDivisaoChange);
    connect(btnSelecionar, &QPushButton::clicked, this, [this] { MoverAnimais(true); });
    connect(btnVoltar, &QPushButton::clicked, this, [this] { MoverAnimais(false); });
    LimparTela();
    btnCancelarClick();
    resize(1250, 680);
}

Tfrm_ColetaUnificarDividir::~Tfrm_ColetaUnificarDividir() = default;

// Returns both sides, the labels and the division choices to empty and closes the shared queries,
// which also empties the list of collections.
void Tfrm_ColetaUnificarDividir::LimparTela()
{
    limpar();
    cbbOperacao->setCurrentIndex(0);
    DM->FecharQrys();
    m_origem.reset();
    m_destino.reset();
    m_dividir = false;
    m_ladoOrigem.clear();
    m_ladoDestino.clear();
    cbbDivisao->setCurrentIndex(0);
    cbbEra->setCurrentIndex(0);
    cbbArrobas->setCurrentIndex(-1);
    cbbRaca->setCurrentIndex(-1);
    lblOrigem->clear();
    lblDestino->clear();
    mostrar();
    // Called directly because setCurrentIndex(0) emits no signal when Manual is already current.
    // Without this call the enabled state of the era, arroba and breed boxes could stay at their
    // last value.
    cbbDivisaoChange();
}

// The idle state allows only "Novo!". Any operation in progress is dropped without writing
// anything.
void Tfrm_ColetaUnificarDividir::btnCancelarClick()
{
    LimparTela();
    grpCabecalho->setEnabled(false);
    cbbOperacao->setEnabled(false);
    GridColetas->setEnabled(false);
    grpMover->setEnabled(false);
    btnNovo->setEnabled(true);
    btnCancelar->setEnabled(false);
    btnSalvar->setEnabled(false);
}

void Tfrm_ColetaUnificarDividir::btnNovoClick()
{
    grpCabecalho->setEnabled(true);
    // If no producer is chosen, the method stops here and leaves the header enabled for another
    // attempt.
    if (!escolherProdutor("S", Consultas::Fechar))
        return;
    CarregarColetas();
    // Locks the owner box so that the loaded list stays that of the producer it was loaded for.
    edtProprietario->setEnabled(false);
    cbbOperacao->setEnabled(true);
    cbbOperacao->setFocus();
}

// Lists only the collections of the chosen farm and producer. A database error is shown and leaves
// the list closed.
void Tfrm_ColetaUnificarDividir::CarregarColetas()
{
    Dataset* q = DM->QrySegunda;
    q->close();
    q->clearParams();
    q->setSql(UC::sqlColetas());
    q->setParam("COD_PROPRIEDADE", codPropriedade());
    q->setParam("COD_PROPRIETARIO", codProprietario());
    try {
        q->open();
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
    }
}

void Tfrm_ColetaUnificarDividir::cbbOperacaoChange()
{
    // This handler is connected to activated, so it reacts only to the user. Once a real operation
    // is chosen it is locked, and changing it requires "Cancelar".
    if (cbbOperacao->currentText().isEmpty())
        return;
    GridColetas->setEnabled(true);
    GridColetas->setFocus();
    cbbOperacao->setEnabled(false);
    btnNovo->setEnabled(false);
    btnCancelar->setEnabled(true);
    btnSalvar->setEnabled(true);
}

// Under "Unificar" the first double-click sets the origin and the second sets the destination.
// After that the list is disabled. Under "Dividir" one double-click sets the origin and disables
// the list at once.
void Tfrm_ColetaUnificarDividir::GridColetasDblClick()
{
    const Dataset* q = DM->QrySegunda;
    // Ignores double-clicks on a closed or empty list, and those made before an operation is
    // chosen.
    if (!q->active() || q->isEmpty() || q->row() < 0 || cbbOperacao->currentText().isEmpty())
        return;
    const int id = q->value("ID_COLETA").toInt();
    QList<UC::Animal> animais;
    try {
        animais = UC::animais(*DM->Conexao, id);
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    if (cbbOperacao->currentText() == "Dividir") {
        // The new collection is made only by "Salvar": until then nothing is written.
        m_dividir = true;
        m_origem = id;
        m_destino.reset();
        m_ladoOrigem = animais;
        m_ladoDestino.clear();
        lblOrigem->setText(QString::number(id));
        lblDestino->setText("(nova)");
    } else if (!m_origem) {
        m_origem = id;
        m_ladoOrigem = animais;
        lblOrigem->setText(QString::number(id));
    } else {
        m_destino = id;
        // The same collection on both sides: one list, nothing to move but the recount.
        m_ladoDestino = id == m_origem ? QList<UC::Animal>{} : animais;
        lblDestino->setText(QString::number(id));
    }
    // Moving is allowed only once both sides are defined: a destination under "Unificar", or right
    // away under "Dividir".
    if (m_dividir || m_destino) {
        GridColetas->setEnabled(false);
        grpMover->setEnabled(true);
    }
    // Each new pick starts again from a Manual division.
    cbbDivisao->setCurrentIndex(0);
    mostrar();
}

UC::Divisao Tfrm_ColetaUnificarDividir::divisao() const
{
    // Clamps the index so that -1, which means no current item, counts as Manual and never
    // produces a value outside the enum.
    return UC::Divisao(qBound(0, cbbDivisao->currentIndex(), 4));
}

// Enables only the criteria box that the chosen division reads. Era applies to both sexes, arrobas
// to Arroba/30 and breed to Raça.
void Tfrm_ColetaUnificarDividir::cbbDivisaoChange()
{
    const UC::Divisao d = divisao();
    cbbEra->setEnabled(d == UC::Divisao::Machos || d == UC::Divisao::Femeas);
    cbbArrobas->setEnabled(d == UC::Divisao::Arroba30);
    cbbRaca->setEnabled(d == UC::Divisao::Raca);
}

void Tfrm_ColetaUnificarDividir::MoverAnimais(bool paraDestino)
{
    QList<UC::Animal>& de = paraDestino ? m_ladoOrigem : m_ladoDestino;
    QList<UC::Animal>& para = paraDestino ? m_ladoDestino : m_ladoOrigem;
    // Takes the grid of the side the animals leave, because its current row is the single animal a
    // Manual move takes.
    QTableWidget* grade = paraDestino ? GridOrigem : GridDestino;
    if (de.isEmpty())
        return;
    const UC::Divisao d = divisao();
    // Index 0 is the heading row, so it counts as no breed. That leaves raca empty and triggers
    // the warning below.
    const QString raca = cbbRaca->currentIndex() > 0 ? cbbRaca->currentText() : QString();
    if (d == UC::Divisao::Raca && raca.isEmpty()) {
        Prompt::warning(windowTitle(), "Escolha a raça dos animais a mover.", this);
        cbbRaca->setFocus();
        return;
    }
    // Turns the index into arrobas through the +5 offset. For example, index 3 gives 8. No current
    // item gives 0, which escolher treats as nothing chosen.
    const int arrobas = cbbArrobas->currentIndex() >= 0 ? cbbArrobas->currentIndex() + 5 : 0;
    UC::mover(de, para, UC::escolher(de, d, grade->currentRow(), cbbEra->currentText(), arrobas, raca));
    mostrar();
}

// Redraws both grids from the in-memory lists after every change.
void Tfrm_ColetaUnificarDividir::mostrar()
{
    preencher(GridOrigem, m_ladoOrigem);
    preencher(GridDestino, m_ladoDestino);
}

void Tfrm_ColetaUnificarDividir::btnSalvarClick()
{
    // "Unificar" needs both collections, while "Dividir" needs only the origin. Otherwise the
    // method does nothing.
    if (!m_origem || (!m_dividir && !m_destino))
        return;
    // Blocks further moves while the save runs. On failure the group is enabled again so that the
    // sides can be corrected, for example by moving back the animal named in the message, and
    // saved once more.
    grpMover->setEnabled(false);
    try {
        UC::salvar(*DM->Conexao, *m_origem, m_dividir ? std::nullopt : m_destino, m_ladoOrigem, m_ladoDestino);
    } catch (const DbError& e) {
        Prompt::error(kTitulo, e.message(), this);
        grpMover->setEnabled(true);
        return;
    }
    // After a save the loaded counts are out of date, so the queries are closed and the screen
    // goes back to its idle state.
    DM->FecharQrys();
    Prompt::information(kTitulo, "União/Divisão Concluída com Sucesso!", this);
    btnCancelarClick();
}
