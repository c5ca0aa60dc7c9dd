/*
 * Register screen for a lot, on top of PadraoCadastro: it builds the lot's boxes, the weight range
 * table and the help button, tells the edit pattern which table and columns describe a lot, and
 * takes over Novo and Salvar. A new lot starts with the producer and farm chooser. An existing one
 * is loaded by carregar, which also reads the producer and farm names and the lot's ranges by its
 * key. The ranges live in the in-memory MemTableFaixas, which the insert handler keeps free of
 * overlaps. The save gathers the boxes and the ranges into one Lotes::Lote and hands it to
 * Lotes::salvar.
 */
#include "Tfrm_LoteCadastro.h"
#include "Lotes.h"
#include "reports/EscolhaEraProdutor.h"
#include "core/TDM.h"
#include "registers/animals/ManualOnline.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/ModalForms.h"
#include "widgets/Prompt.h"
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <tuple>

namespace {

const QString kTelvaInforma = QStringLiteral("Telva Informa:");

// Two radio buttons in one exclusive button group inside a group box; the group and both buttons
// are handed back through the references.
QGroupBox* grupoOpcoes(const QString& titulo, QButtonGroup*& grupo, QRadioButton*& a, const QString& textoA,
                       QRadioButton*& b, const QString& textoB, QWidget* pai)
{
    auto* g = new QGroupBox(titulo, pai);
    auto* lay = new QHBoxLayout(g);
    grupo = new QButtonGroup(g);
    a = new QRadioButton(textoA, g);
    b = new QRadioButton(textoB, g);
    // With ids 0 and 1, checkedId is negative only when neither button is checked, which
    // ValidaCampos relies on for the type.
    grupo->addButton(a, 0);
    grupo->addButton(b, 1);
    lay->addWidget(a);
    lay->addWidget(b);
    lay->addStretch(1);
    return g;
}

// A radio group with no choice (the exclusive group would keep one button checked).
void semEscolha(QButtonGroup* grupo)
{
    grupo->setExclusive(false);
    for (QAbstractButton* b : grupo->buttons())
        b->setChecked(false);
    grupo->setExclusive(true);
}

} // namespace

Tfrm_LoteCadastro::Tfrm_LoteCadastro(QWidget* parent) : PadraoCadastro(parent)
{
    setObjectName("frm_LoteCadastro");
    definirTitulo(QStringLiteral("Cadastro de Lote"), QStringLiteral("Lotes de Animais"));
    criarCaixas();
    // The ranges box goes on row 7 across five columns, below the type and situation on row 6.
    m_layoutDados->addWidget(criarFaixas(), 7, 0, 1, 5);
    criarAjuda();
    Caixas::ordemTab({edtLote, edtOBS, rbCurral, rbAtivo, edtFaixaInicial, edtFaixaFinal, btnInserirFaixaIdade});
    definirRegistro();
    ligarSinais();
    resize(720, 560);
}

// The lot's boxes: code, producer and farm, number, note, type and situation.
void Tfrm_LoteCadastro::criarCaixas()
{
    edtIDLote = Caixas::novaCaixa(grpDados, "edtIDLote");
    // The code box is never typed in: carregar fills it, and an empty one makes the save create a
    // new lot.
    edtIDLote->setReadOnly(true);
    edtIDLote->setFocusPolicy(Qt::NoFocus);
    edtNProprietario = Caixas::novaCaixa(grpDados, "edtNProprietario");
    edtNProprietario->setReadOnly(true);
    edtNProprietario->setFocusPolicy(Qt::NoFocus);
    edtProdutor = new EditButton(grpDados);
    edtProdutor->setObjectName("edtProdutor");
    edtProdutor->setReadOnly(true);
    // The producer and farm are chosen when a new lot is started, never changed afterwards.
    edtProdutor->setButtonEnabled(false);
    edtNPropriedade = Caixas::novaCaixa(grpDados, "edtNPropriedade");
    edtNPropriedade->setReadOnly(true);
    edtNPropriedade->setFocusPolicy(Qt::NoFocus);
    edtPropriedade = Caixas::novaCaixa(grpDados, "edtPropriedade");
    edtPropriedade->setReadOnly(true);
    edtPropriedade->setFocusPolicy(Qt::NoFocus);
    edtLote = Caixas::novaMaiuscula(grpDados, "edtLote", 20);
    edtOBS = Caixas::novaMaiuscula(grpDados, "edtOBS", 100);
    rgTipo = grupoOpcoes("Tipo", m_tipo, rbCurral, "Curral", rbPasto, "Pasto", grpDados);
    rgTipo->setObjectName("rgTipo");
    rgStatus = grupoOpcoes(QString("Situação"), m_status, rbAtivo, "Ativo", rbInativo, "Inativo", grpDados);
    rgStatus->setObjectName("rgStatus");
    // A new lot is active unless the user says otherwise.
    rbAtivo->setChecked(true);

    adicionar(QString("Cód Lote"), edtIDLote, 0, 0);
    adicionar("#", edtNProprietario, 0, 1);
    adicionar("Produtor", edtProdutor, 0, 2, 3);
    adicionar("#", edtNPropriedade, 1, 1);
    adicionar("Propriedade", edtPropriedade, 1, 2, 3);
    adicionar(QString("Número do Lote"), edtLote, 2, 0, 2);
    adicionar(QString("Observação"), edtOBS, 2, 2, 3);
    // The code boxes are capped at 90 pixels, and columns 2 to 4 stretch so that the name boxes
    // take the spare width.
    for (QLineEdit* e : {edtIDLote, edtNProprietario, edtNPropriedade})
        e->setMaximumWidth(90);
    for (int col = 2; col <= 4; ++col)
        m_layoutDados->setColumnStretch(col, 1);
    m_layoutDados->addWidget(rgTipo, 6, 0, 1, 2);
    m_layoutDados->addWidget(rgStatus, 6, 2, 1, 3);

}

// The weight ranges: the two ends, "Inserir", "Remover", their list and the note on what they do.
QGroupBox* Tfrm_LoteCadastro::criarFaixas()
{
    auto* grpFaixas = new QGroupBox(QString("Faixas de Peso (kg)"), grpDados);
    grpFaixas->setObjectName("grpFaixas");
    auto* lf = new QGridLayout(grpFaixas);
    edtFaixaInicial = new QSpinBox(grpFaixas);
    edtFaixaInicial->setObjectName("edtFaixaInicial");
    edtFaixaFinal = new QSpinBox(grpFaixas);
    edtFaixaFinal->setObjectName("edtFaixaFinal");
    for (QSpinBox* s : {edtFaixaInicial, edtFaixaFinal}) {
        // Both ends run from 0 to 99999 kg and start at 0.
        s->setRange(0, 99999);
        s->setValue(0);
    }
    btnInserirFaixaIdade = new QPushButton("Inserir", grpFaixas);
    btnInserirFaixaIdade->setObjectName("btnInserirFaixaIdade");
    btnExcluirFaixaIdade = new QPushButton("Remover", grpFaixas);
    btnExcluirFaixaIdade->setObjectName("btnExcluirFaixaIdade");
    for (QPushButton* b : {btnInserirFaixaIdade, btnExcluirFaixaIdade})
        b->setAutoDefault(false);
    MemTableFaixas = new Dataset(this);
    MemTableFaixas->name = "MemTableFaixas";
    MemTableFaixas->addFieldDef("Inicio", FieldType::Integer, 0, QString("Início"));
    MemTableFaixas->addFieldDef("Fim", FieldType::Integer, 0, "Fim");
    MemTableFaixas->setIndexFieldNames("Inicio");
    MemTableFaixas->open();
    GridFaixas = new DBGrid(grpFaixas);
    GridFaixas->setObjectName("GridFaixas");
    GridFaixas->setAccessibleName("Faixas de Peso (kg)");
    GridFaixas->setColumns({{"Inicio", QString("Início"), 90}, {"Fim", "Fim", 90}});
    GridFaixas->setDataset(MemTableFaixas);
    auto* nota = new QLabel(QString(
                                "Com faixas de peso informadas, o lote passa a aceitar de início somente animais "
                                "dentro delas: um animal que ainda não está em nenhum lote só é aceito dentro das "
                                "faixas, enquanto animais que já pertencem a outro lote ainda podem ser "
                                "transferidos para ele."),
                            grpFaixas);
    nota->setObjectName("lblFaixas");
    nota->setWordWrap(true);
    // Each label is its spin box's buddy and gives it its accessible name; the labels sit on row
    // 0, the boxes on row 1.
    for (const auto& [texto, caixa, coluna] :
         {std::tuple<const char*, QSpinBox*, int>{"Peso Inicial", edtFaixaInicial, 0}, {"Peso Final", edtFaixaFinal, 1}}) {
        auto* rotulo = new QLabel(texto, grpFaixas);
        rotulo->setBuddy(caixa);
        caixa->setAccessibleName(texto);
        lf->addWidget(rotulo, 0, coluna);
    }
    lf->addWidget(edtFaixaInicial, 1, 0);
    lf->addWidget(edtFaixaFinal, 1, 1);
    lf->addWidget(btnInserirFaixaIdade, 1, 2);
    lf->addWidget(btnExcluirFaixaIdade, 1, 3);
    // The list takes the first two columns of row 2 and the note the last two, top aligned; those
    // last two columns take the spare width.
    lf->addWidget(GridFaixas, 2, 0, 1, 2);
    lf->addWidget(nota, 2, 2, 1, 2, Qt::AlignTop);
    lf->setColumnStretch(2, 1);
    lf->setColumnStretch(3, 1);

    return grpFaixas;
}

// The manual's "?" at the left of the bottom buttons.
void Tfrm_LoteCadastro::criarAjuda()
{
    sTitleBarItems1 = new QToolButton(grpDB);
    sTitleBarItems1->setObjectName("sTitleBarItems1");
    sTitleBarItems1->setText("?");
    sTitleBarItems1->setToolTip("Ajuda");
    sTitleBarItems1->setAccessibleName("Ajuda");
    // Index 0 puts "?" first in grpDB's row, whose layout this cast takes to be a QHBoxLayout.
    static_cast<QHBoxLayout*>(grpDB->layout())->insertWidget(0, sTitleBarItems1);

}

// The table and columns the edit pattern loads an existing lot from.
void Tfrm_LoteCadastro::definirRegistro()
{
    m_tabela = "LOTE";
    m_alias = "l";
    m_colunaCodigo = "ID_LOTE";
    m_ordem = "l.NUMERO_LOTE asc";
    // The ATIVO and TIPO columns map to the two radio group boxes, not to line edits.
    m_campos = {{"COD_PROPRIEDADE", edtNPropriedade}, {"COD_PROPRIETARIO", edtNProprietario},
                {"NUMERO_LOTE", edtLote},            {"ATIVO", rgStatus},
                {"OBS", edtOBS},                     {"TIPO", rgTipo}};
    m_caixaCodigo = edtIDLote;
    m_primeiraCaixa = edtLote;

}

void Tfrm_LoteCadastro::ligarSinais()
{
    // Each base slot is disconnected before its override is connected; otherwise a click would run
    // both the base and this screen's Novo or Salvar.
    disconnect(btnNovo, &QPushButton::clicked, this, &PadraoCadastro::btnNovoClick);
    connect(btnNovo, &QPushButton::clicked, this, &Tfrm_LoteCadastro::btnNovoClick);
    disconnect(btnSalvar, &QPushButton::clicked, this, &PadraoCadastro::btnSalvarClick);
    connect(btnSalvar, &QPushButton::clicked, this, &Tfrm_LoteCadastro::btnSalvarClick);
    connect(edtProdutor, &EditButton::buttonClicked, this, &Tfrm_LoteCadastro::edtProdutorClickBtn);
    connect(btnInserirFaixaIdade, &QPushButton::clicked, this, &Tfrm_LoteCadastro::btnInserirFaixaIdadeClick);
    connect(btnExcluirFaixaIdade, &QPushButton::clicked, this, &Tfrm_LoteCadastro::btnExcluirFaixaIdadeClick);
    connect(sTitleBarItems1, &QToolButton::clicked, this, &Tfrm_LoteCadastro::sTitleBarItems1Click);
}

void Tfrm_LoteCadastro::btnNovoClick()
{
    // The base Novo runs first, then the chooser fills the producer and farm of the new lot.
    PadraoCadastro::btnNovoClick();
    // A new lot starts with the choice of its producer and farm.
    edtProdutorClickBtn();
}

void Tfrm_LoteCadastro::edtProdutorClickBtn()
{
    // The answer reaches the chooser through DM->Repasse as "S" or "N"; Yes is the preselected
    // answer.
    DM->Repasse.SomenteCertificadas = Prompt::yesNo(QStringLiteral("Cadastro de Lotes"),
                                        QStringLiteral("Somente Propriedades Certificadas?"), Prompt::Yes, this)
                              ? QStringLiteral("S")
                              : QStringLiteral("N");
    // Cancelling the chooser cancels the whole new lot, since a lot cannot be saved without its
    // producer and farm.
    if (!escolherEraProdutor()) {
        btnCancelarClick();
        return;
    }
    Dataset* q = DM->QryConsulta;
    // The chosen row fills the producer code and name and the farm code and name; the two null
    // slots fill nothing. The shared query is then closed.
    CaixasEraProdutor{edtNProprietario, nullptr, edtProdutor, edtNPropriedade, nullptr, edtPropriedade}.preencher(*q);
    q->close();
    edtLote->setFocus();
}

// Reads every row of MemTableFaixas, by field index, into (Inicio, Fim) pairs in the table's
// order. An empty table gives an empty list, and the save then leaves the lot with no ranges,
// since salvar replaces the ranges with the list given.
QList<QPair<int, int>> Tfrm_LoteCadastro::faixas() const
{
    QList<QPair<int, int>> out;
    const int ini = MemTableFaixas->fieldByName("Inicio").index();
    const int fim = MemTableFaixas->fieldByName("Fim").index();
    for (int r = 0; r < MemTableFaixas->recordCount(); ++r)
        out.append({MemTableFaixas->valueAt(r, ini).toInt(), MemTableFaixas->valueAt(r, fim).toInt()});
    return out;
}

// Treats ranges as closed intervals: two overlap when each starts no later than the other ends, so
// touching ends conflict. Example: an existing 0 to 100 and a new 100 to 200 give 0 <= 200 and 100
// <= 100, so index 0 is returned. The swap makes the order of a and b irrelevant, and -1 means no
// overlap.
int Tfrm_LoteCadastro::faixaConflitante(const QList<QPair<int, int>>& faixas, int a, int b)
{
    if (a > b)
        std::swap(a, b);
    for (int i = 0; i < faixas.size(); ++i)
        if (faixas[i].first <= b && a <= faixas[i].second)
            return i;
    return -1;
}

void Tfrm_LoteCadastro::btnInserirFaixaIdadeClick()
{
    // The boxes themselves are swapped, so they show the range the way it is stored.
    if (edtFaixaInicial->value() > edtFaixaFinal->value()) {
        const int t = edtFaixaInicial->value();
        edtFaixaInicial->setValue(edtFaixaFinal->value());
        edtFaixaFinal->setValue(t);
    }
    const int a = edtFaixaInicial->value();
    const int b = edtFaixaFinal->value();
    const QList<QPair<int, int>> lista = faixas();
    const int c = faixaConflitante(lista, a, b);
    if (c < 0) {
        // A range with equal ends, such as 50 to 50, is taken as long as it overlaps nothing.
        MemTableFaixas->appendRecord({a, b});
    } else {
        // Only the first conflicting range found is shown.
        Prompt::error(kTelvaInforma,
                      QString("Esta faixa de peso conflita com uma Faixa já existente:\r\r") +
                          QString::number(lista[c].first) + " a " + QString::number(lista[c].second),
                      this);
    }
    // Focus goes back to the first end, ready for the next range.
    edtFaixaInicial->setFocus();
}

void Tfrm_LoteCadastro::btnExcluirFaixaIdadeClick()
{
    // Nothing is removed when the table is closed, empty or has no current row.
    if (!MemTableFaixas->active() || MemTableFaixas->isEmpty() || MemTableFaixas->row() < 0)
        return;
    // No is preselected; a yes removes the current row of the list.
    if (Prompt::yesNo(windowTitle(), QStringLiteral("Tem certeza que deseja remover esta faixa de pesos do filtro?"),
                      Prompt::No, this))
        MemTableFaixas->remove();
}

void Tfrm_LoteCadastro::sTitleBarItems1Click() { ManualOnline::abrir({}, this); }

void Tfrm_LoteCadastro::LimpaCampos()
{
    // The casts give the braced list one element type, since edtProdutor is an EditButton rather
    // than a plain line edit.
    for (QLineEdit* e : {static_cast<QLineEdit*>(edtIDLote), edtNProprietario, static_cast<QLineEdit*>(edtProdutor),
                         edtNPropriedade, edtPropriedade, edtLote, edtOBS})
        e->clear();
    // The type is left without a choice, so ValidaCampos makes the user pick one for every lot.
    semEscolha(m_tipo);
    // The situation keeps its choice from one lot to the next.
    MemTableFaixas->emptyTable();
}

// Stops at the first missing item and puts the focus on it, with no message: no producer code
// (focus on the producer box, since the code box takes no focus), then the lot number, then the
// note, then the type.
bool Tfrm_LoteCadastro::ValidaCampos()
{
    if (edtNProprietario->text().trimmed().isEmpty()) {
        edtProdutor->setFocus();
        return false;
    }
    for (QLineEdit* e : {edtLote, edtOBS})
        if (e->text().trimmed().isEmpty()) {
            e->setFocus();
            return false;
        }
    if (m_tipo->checkedId() < 0) {
        rbCurral->setFocus();
        return false;
    }
    return true;
}

// Fills the screen from the row q gives. Any ATIVO other than "S" is shown as inactive, and a TIPO
// other than "Curral" or "Pasto" leaves no type, so the save asks for one.
void Tfrm_LoteCadastro::carregar(Dataset& q)
{
    edtIDLote->setText(q.fieldByName("ID_LOTE").asString());
    edtNProprietario->setText(q.fieldByName("COD_PROPRIETARIO").asString());
    edtNPropriedade->setText(q.fieldByName("COD_PROPRIEDADE").asString());
    edtLote->setText(q.fieldByName("NUMERO_LOTE").asString());
    edtOBS->setText(q.fieldByName("OBS").asString());
    if (q.fieldByName("ATIVO").asString() == "S")
        rbAtivo->setChecked(true);
    else
        rbInativo->setChecked(true);
    const QString tipo = q.fieldByName("TIPO").asString();
    if (tipo == "Curral")
        rbCurral->setChecked(true);
    else if (tipo == "Pasto")
        rbPasto->setChecked(true);
    else
        semEscolha(m_tipo);
    FbConnection& c = *DM->Conexao;
    // A farm or producer code with no matching row gives a null result, shown as an empty name.
    edtPropriedade->setText(c.scalar("select pr.RAZAO_SOCIAL from PROPRIEDADES pr where pr.COD_PROPRIEDADE = :c",
                                     {{"c", q.fieldByName("COD_PROPRIEDADE").value()}})
                                .toString());
    edtProdutor->setText(c.scalar("select pt.NOME_PRO from PROPRIETARIOS pt where pt.COD_PROPRIETARIO = :c",
                                  {{"c", q.fieldByName("COD_PROPRIETARIO").value()}})
                             .toString());
    // The ranges come from the database by the lot's key: whatever another screen left in a shared query,
    // the save rewrites exactly the ranges this lot has.
    MemTableFaixas->emptyTable();
    const auto linhas = c.rows("select lf.PESO_INICIAL, lf.PESO_FINAL from LOTE_FAIXAPESOS lf "
                               "where lf.ID_LOTE = :id order by lf.PESO_INICIAL",
                               {{"id", q.fieldByName("ID_LOTE").value()}});
    for (const QVariantList& l : linhas)
        MemTableFaixas->appendRecord({l.value(0), l.value(1)});
    // The first range becomes the current row.
    MemTableFaixas->first();
}

void Tfrm_LoteCadastro::btnSalvarClick()
{
    if (!ValidaCampos())
        return;
    Lotes::Lote lote;
    // An empty code leaves id unset, so salvar inserts a new lot.
    if (!edtIDLote->text().trimmed().isEmpty())
        lote.id = edtIDLote->text().toLongLong();
    lote.codPropriedade = edtNPropriedade->text().toLongLong();
    lote.codProprietario = edtNProprietario->text().toLongLong();
    lote.numero = edtLote->text();
    lote.obs = edtOBS->text();
    // The type is the checked button's caption, "Curral" or "Pasto"; after ValidaCampos one of
    // them is always checked.
    lote.tipo = m_tipo->checkedButton() ? m_tipo->checkedButton()->text() : QString();
    // The lot is active unless Inativo is checked.
    lote.ativo = !rbInativo->isChecked();
    lote.faixas = faixas();
    qint64 id = 0;
    try {
        // A lot removed by another user meanwhile also throws here. The screen then keeps
        // everything for another try.
        id = Lotes::salvar(*DM->Conexao, lote);
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    // The wording depends on whether the lot already had a code; the code shown is the one salvar
    // returned.
    Prompt::information(tituloMensagens(),
                        (lote.id ? "Lote Atualizado com Sucesso!\r\rCódigo " : "Lote Cadastrado com Sucesso!\r\rCódigo ") +
                            QString::number(id),
                        this);
    // A new lot leaves the screen ready for the next; an edited one closes it.
    btnCancelarClick();
}
