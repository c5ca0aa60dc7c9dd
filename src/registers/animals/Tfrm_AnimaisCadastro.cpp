#include "Tfrm_AnimaisCadastro.h"
#include "TelasAnimais.h"
#include "registers/stock/EstoqueBrincos.h"
#include "widgets/ModalProgress.h"
#include "registers/choosers/EscolhaEraProdutor.h"
#include "ManualOnline.h"
#include "core/TDM.h"
#include "data/FbStatement.h"
#include "registers/FaixaSisbov.h"
#include "registers/lots/Tfrm_LoteConsulta.h"
#include "widgets/Caixas.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/ModalForms.h"
#include "widgets/Prompt.h"
#include "widgets/TwoColumnComboBox.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kCert = QStringLiteral("CERT");

} // namespace

using namespace TelasAnimais;

Tfrm_AnimaisCadastro::Tfrm_AnimaisCadastro(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_AnimaisCadastro");
    setWindowTitle("Cadastrar Animais");
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(criarCabecalho());
    principal->addWidget(criarFaixa());
    principal->addWidget(criarGrade(), 1);
    principal->addWidget(criarBotoes());
    criarTabelas();
    ligarSinais();
    Caixas::ordemTab({edtSisbovInicial, edtSisbovFinal, BoxSexo, BoxRaca, edtIdadeMeses, edtNascimento,
                      edtIdentificacao, edtLote, BoxTipoEntrada, btnAdicionar});
    resize(1100, 720);
}

// "Dados Principais": the producer x farm, filled by the chooser only.
QGroupBox* Tfrm_AnimaisCadastro::criarCabecalho()
{
    const Cabecalho c = TelasAnimais::criarCabecalho(this);
    grpCabecalho = c.grupo;
    edtNProprietario = c.edtNProprietario;
    edtCGC = c.edtCGC;
    edtProprietario = c.edtProprietario;
    edtNPropriedade = c.edtNPropriedade;
    edtIDSisbov = c.edtIDSisbov;
    edtPropriedade = c.edtPropriedade;
    return grpCabecalho;
}

// "Lançar": the range, the default values of its animals, the lot and the entry type.
QGroupBox* Tfrm_AnimaisCadastro::criarFaixa()
{
    grpFaixaDadosPrincipais = new QGroupBox("Lançar", this);
    grpFaixaDadosPrincipais->setObjectName("grpFaixaDadosPrincipais");
    QWidget* g = grpFaixaDadosPrincipais;
    auto* l = grade(grpFaixaDadosPrincipais);
    edtSisbovInicial = Caixas::novaCaixa(g, "edtSisbovInicial");
    edtSisbovFinal = Caixas::novaCaixa(g, "edtSisbovFinal");
    for (QLineEdit* e : {edtSisbovInicial, edtSisbovFinal}) {
        Caixas::permitidos(e, QStringLiteral("0123456789 "), 15);
        e->setMinimumWidth(130);
        // A full box moves the cursor on, as typing the next number starts in the next box.
        connect(e, &QLineEdit::textEdited, this, [this, e](const QString& t) {
            if (t.size() == 15 && e->cursorPosition() == 15)
                focusNextChild();
        });
    }
    edtQTD = Caixas::novaCaixa(g, "edtQTD");
    edtQTD->setText("0");
    edtQTD->setReadOnly(true);
    edtQTD->setFocusPolicy(Qt::ClickFocus);
    edtQTD->setMaximumWidth(70);
    BoxSexo = Caixas::novaLista(g, "BoxSexo");
    BoxSexo->addItems({"Macho", "Fêmea"});
    BoxRaca = new TwoColumnComboBox(g);
    BoxRaca->setObjectName("BoxRaca");
    BoxRaca->setMinimumWidth(180);
    edtIdadeMeses = new QLineEdit("9", g);
    edtIdadeMeses->setObjectName("edtIdadeMeses");
    Caixas::digitos(edtIdadeMeses, 3);
    edtIdadeMeses->setMaximumWidth(50);
    edtNascimento = caixaData("edtNascimento", g);
    edtIdentificacao = caixaData("edtIdentificacao", g);
    btnAdicionar = new QPushButton("Adicionar!", g);
    btnAdicionar->setObjectName("btnAdicionar");
    btnAdicionar->setAutoDefault(false);
    BoxTipoEntrada = Caixas::novaLista(g, "BoxTipoEntrada");
    BoxTipoEntrada->addItems({"NASCIMENTO", "COMPRA", "REIDENTIFICAÇÃO", "ADESÃO"});
    Progresso = new QProgressBar(g);
    Progresso->setObjectName("Progresso");
    Progresso->setVisible(false);
    colocar(l, "Sisbov Inicial", edtSisbovInicial, 0, 0);
    colocar(l, "Sisbov Final", edtSisbovFinal, 0, 1);
    colocar(l, "QTD", edtQTD, 0, 2);
    colocar(l, "Sexo", BoxSexo, 0, 3);
    colocar(l, "Raça", BoxRaca, 0, 4, 2);
    colocar(l, "Meses", edtIdadeMeses, 0, 6);
    colocar(l, "DT Nascimento", edtNascimento, 0, 7);
    colocar(l, "DT Identificação", edtIdentificacao, 0, 8);
    // The lot's code and its text share one caption.
    auto* caixaLote = new QWidget(g);
    auto* loteLinha = new QHBoxLayout(caixaLote);
    loteLinha->setContentsMargins(0, 0, 0, 0);
    edtNLote = Caixas::novaCaixa(caixaLote, "edtNLote");
    edtNLote->setReadOnly(true);
    edtNLote->setEnabled(false);
    edtNLote->setMaximumWidth(60);
    edtLote = new EditButton(caixaLote);
    edtLote->setObjectName("edtLote");
    edtLote->setReadOnly(true);
    edtLote->setMinimumWidth(160);
    loteLinha->addWidget(edtNLote);
    loteLinha->addWidget(edtLote, 1);
    colocar(l, "Lote", caixaLote, 1, 0, 3);
    edtNLote->setAccessibleName("Lote");
    edtLote->setAccessibleName("Lote");
    colocar(l, "Tipo da Entrada", BoxTipoEntrada, 1, 3, 2);
    l->addWidget(btnAdicionar, 3, 5, 1, 2);
    l->addWidget(Progresso, 3, 7, 1, 2);
    return grpFaixaDadosPrincipais;
}

// "Cadastro de Animais": the grid and, beside it, the values applied to rows and ranges of management
// numbers, the spreadsheet and the removal of used numbers.
QGroupBox* Tfrm_AnimaisCadastro::criarGrade()
{
    grpAnimaisEdicao = new QGroupBox("Cadastro de Animais", this);
    grpAnimaisEdicao->setObjectName("grpAnimaisEdicao");
    QWidget* g = grpAnimaisEdicao;
    auto* lay = new QHBoxLayout(g);
    painelAnimais = new GridPanel(g);
    GridAnimais = painelAnimais->grid();
    GridAnimais->setObjectName("GridAnimais");
    GridAnimais->setAccessibleName("Cadastro de Animais");
    lay->addWidget(painelAnimais, 1);

    auto* lado = new QWidget(g);
    lado->setMaximumWidth(330);
    auto* l = new QGridLayout(lado);
    l->setContentsMargins(0, 0, 0, 0);
    l->setVerticalSpacing(2);
    lblExplicacao = new QLabel("O tipo de Entrada se é Nascimento ou Compra é padrão para todos!\n\n"
                               "Será gerado uma nova coleta que será necessária para o uso no comunicado de "
                               "entrada.\n\n"
                               "O Lote também será padrão para todos conforme o escolhido.",
                               lado);
    lblExplicacao->setObjectName("lblExplicacao");
    lblExplicacao->setWordWrap(true);
    // Each value box is named as the tick box that applies it.
    auto marcado = [lado](QCheckBox*& chk, const char* nome, const QString& texto, QWidget* caixa) {
        chk = new QCheckBox(texto, lado);
        chk->setObjectName(nome);
        caixa->setAccessibleName(texto);
    };
    edtNNascimento = caixaData("edtNNascimento", lado);
    edtNIdentificacao = caixaData("edtNIdentificacao", lado);
    BoxNSexo = Caixas::novaLista(lado, "BoxNSexo");
    BoxNSexo->addItems({"Macho", "Fêmea"});
    BoxNRaca = new TwoColumnComboBox(lado);
    BoxNRaca->setObjectName("BoxNRaca");
    marcado(chkNascimento, "chkNascimento", "DT Nascimento", edtNNascimento);
    marcado(chkIdentificacao, "chkIdentificacao", "DT Identificação", edtNIdentificacao);
    marcado(chkSexo, "chkSexo", "Sexo", BoxNSexo);
    marcado(chkRaca, "chkRaca", "Raça", BoxNRaca);
    edtNMesesNascimento = new QLineEdit("0", lado);
    edtNMesesNascimento->setObjectName("edtNMesesNascimento");
    Caixas::digitos(edtNMesesNascimento, 3);
    edtNMesesNascimento->setFocusPolicy(Qt::ClickFocus);
    edtNMesesNascimento->setMaximumWidth(50);
    edtManejoInicial = new QLineEdit("1", lado);
    edtManejoInicial->setObjectName("edtManejoInicial");
    edtManejoFinal = new QLineEdit("1", lado);
    edtManejoFinal->setObjectName("edtManejoFinal");
    for (QLineEdit* e : {edtManejoInicial, edtManejoFinal})
        Caixas::digitos(e, 6);
    btnAplicar = new QPushButton("Aplicar", lado);
    btnAplicar->setObjectName("btnAplicar");
    btnAplicar->setToolTip("Aplicar os valores marcados à faixa de manejos");
    btnExcel = new QPushButton("Excel", lado);
    btnExcel->setObjectName("btnExcel");
    btnExcel->setToolTip("Gerar ou importar a lista em planilha Excel");
    btnExcluir = new QPushButton("Retirar Usados", lado);
    btnExcluir->setObjectName("btnExcluir");
    btnExcluir->setToolTip("Retirar Números já Utilizados");
    for (QPushButton* b : {btnAplicar, btnExcel, btnExcluir})
        b->setAutoDefault(false);
    auto rotulo = [lado](const QString& texto, QWidget* caixa) {
        auto* r = new QLabel(texto, lado);
        r->setBuddy(caixa);
        caixa->setAccessibleName(texto);
        return r;
    };
    auto* linhaMeses = new QHBoxLayout;
    linhaMeses->addWidget(rotulo("Meses", edtNMesesNascimento));
    linhaMeses->addWidget(edtNMesesNascimento);
    linhaMeses->addStretch(1);
    int r = 0;
    l->addWidget(lblExplicacao, r++, 0, 1, 2);
    l->addWidget(chkNascimento, r, 0);
    l->addWidget(edtNNascimento, r++, 1);
    l->addWidget(chkIdentificacao, r, 0);
    l->addWidget(edtNIdentificacao, r++, 1);
    l->addLayout(linhaMeses, r++, 1);
    l->addWidget(chkSexo, r, 0);
    l->addWidget(BoxNSexo, r++, 1);
    l->addWidget(chkRaca, r, 0);
    l->addWidget(BoxNRaca, r++, 1);
    l->addWidget(rotulo("Manejo Inicial", edtManejoInicial), r, 0);
    l->addWidget(rotulo("Manejo Final", edtManejoFinal), r++, 1);
    l->addWidget(edtManejoInicial, r, 0);
    l->addWidget(edtManejoFinal, r++, 1);
    l->addWidget(btnAplicar, r++, 0, 1, 2);
    l->addWidget(btnExcel, r, 0);
    l->addWidget(btnExcluir, r++, 1);
    l->setRowStretch(r, 1);
    lay->addWidget(lado);
    return grpAnimaisEdicao;
}

// The bottom buttons, with the manual's "?" on the left.
QWidget* Tfrm_AnimaisCadastro::criarBotoes()
{
    const Botoes b = TelasAnimais::criarBotoes(this);
    grpDB = b.grupo;
    btnSalvar = b.btnSalvar;
    btnNovo = b.btnNovo;
    btnCancelar = b.btnCancelar;
    btnFechar = b.btnFechar;
    sTitleBarItems1 = b.ajuda;
    return grpDB;
}

// The grid's rows (MemTableAnimais), the breed list, and how the grid shows and edits them.
void Tfrm_AnimaisCadastro::criarTabelas()
{
    MemTableAnimais = new Dataset(this);
    MemTableAnimais->name = "MemTableAnimais";
    MemTableAnimais->addFieldDef("NRO_SISBOV", FieldType::BigInt, 0, "Nº Sisbov");
    MemTableAnimais->addFieldDef("MANEJO", FieldType::String, 6, "MANEJO");
    MemTableAnimais->addFieldDef("NASCIMENTO", FieldType::Date, 0, "Nascimento");
    MemTableAnimais->addFieldDef("IDENTIFICACAO", FieldType::Date, 0, "Identificação");
    MemTableAnimais->addFieldDef("RACA", FieldType::String, 2, "Raça Cód");
    MemTableAnimais->addFieldDef("RACA_DESCRICAO", FieldType::String, 80, "Raça");
    MemTableAnimais->addFieldDef("SEXO", FieldType::String, 1, "Sexo");
    MemTableAnimais->addFieldDef("UTILIZADO", FieldType::String, 4, "UTILIZADO");
    MemTableAnimais->setIndexFieldNames("NRO_SISBOV");
    MemTableAnimais->open();
    // The number and the management number identify the tag: they are never typed over.
    for (const char* f : {"NRO_SISBOV", "MANEJO", "RACA_DESCRICAO"})
        MemTableAnimais->fieldByName(f).readOnly = true;
    MemTableAnimais->fieldByName("UTILIZADO").visible = false;
    MemTableAnimais->beforeInsert = [this](Dataset& d) { MemTableAnimaisBeforeInsert(d); };
    MemTableAnimais->beforePost = [this](Dataset& d) { MemTableAnimaisBeforePost(d); };
    MemTableAnimais->fieldByName("RACA").onChange = [this](Field&) { MemTableAnimaisRACAChange(); };

    MemTableRacas = new Dataset(this);
    MemTableRacas->name = "MemTableRacas";
    MemTableRacas->addFieldDef("Codigo", FieldType::String, 2);
    MemTableRacas->addFieldDef("Descricao", FieldType::String, 80);
    MemTableRacas->open();

    GridAnimais->setColumns({{"NRO_SISBOV", "Nº Sisbov", 140, {}, true},
                             {"MANEJO", "MANEJO", 70, {}, true},
                             {"NASCIMENTO", "Nascimento", 95},
                             {"IDENTIFICACAO", "Identificação", 95},
                             {"RACA", "Raça Cód", 65},
                             {"RACA_DESCRICAO", "Raça", 170, {}, true},
                             {"SEXO", "Sexo", 50}});
    GridAnimais->setDataset(MemTableAnimais);
    GridAnimais->setEditable(true);
    // A double-click applies the ticked values to the row; editing starts by typing or F2.
    GridAnimais->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    GridAnimais->setItemDelegate(new EditorAnimais(GridAnimais));
    const int idxUtilizado = MemTableAnimais->fieldByName("UTILIZADO").index();
    GridAnimais->setCellStyle([this, idxUtilizado](int row, const Field& f, int role) -> QVariant {
        if (role != Qt::BackgroundRole || MemTableAnimais->isEmpty() || !m_adicionarHabilitado)
            return {};
        if (MemTableAnimais->valueAt(row, idxUtilizado).toString() != kCert)
            return kVermelho;
        const QString n = f.fieldName();
        if (n == "NRO_SISBOV" || n == "MANEJO" || n == "RACA_DESCRICAO")
            return kAzulCeu;
        return kVerdeDinheiro;
    });
    faixaSisbov = new CaixasFaixaSisbov(edtSisbovInicial, edtSisbovFinal, FaixaSisbov::Variante::B, edtQTD, this);
}

void Tfrm_AnimaisCadastro::ligarSinais()
{
    connect(MemTableAnimais, &Dataset::rowsReset, painelAnimais, &GridPanel::updateCount);
    connect(MemTableAnimais, &Dataset::rowInserted, painelAnimais, &GridPanel::updateCount);
    connect(MemTableAnimais, &Dataset::rowRemoved, painelAnimais, &GridPanel::updateCount);
    connect(btnNovo, &QPushButton::clicked, this, &Tfrm_AnimaisCadastro::btnNovoClick);
    connect(btnCancelar, &QPushButton::clicked, this, &Tfrm_AnimaisCadastro::btnCancelarClick);
    connect(btnFechar, &QPushButton::clicked, this, &Tfrm_AnimaisCadastro::btnFecharClick);
    connect(btnSalvar, &QPushButton::clicked, this, &Tfrm_AnimaisCadastro::btnSalvarClick);
    connect(edtProprietario, &EditButton::buttonClicked, this, &Tfrm_AnimaisCadastro::edtProprietarioClickBtn);
    connect(edtLote, &EditButton::buttonClicked, this, &Tfrm_AnimaisCadastro::edtLoteClickBtn);
    connect(btnAdicionar, &QPushButton::clicked, this, &Tfrm_AnimaisCadastro::btnAdicionarClick);
    connect(btnAplicar, &QPushButton::clicked, this, &Tfrm_AnimaisCadastro::btnAplicarClick);
    connect(btnExcluir, &QPushButton::clicked, this, &Tfrm_AnimaisCadastro::btnExcluirClick);
    connect(btnExcel, &QPushButton::clicked, this, &Tfrm_AnimaisCadastro::btnExcelClick);
    connect(sTitleBarItems1, &QToolButton::clicked, this, &Tfrm_AnimaisCadastro::sTitleBarItems1Click);
    connect(GridAnimais, &DBGrid::rowDoubleClicked, this, &Tfrm_AnimaisCadastro::GridAnimaisDblClick);
    connect(GridAnimais, &QAbstractItemView::doubleClicked, this, &Tfrm_AnimaisCadastro::GridAnimaisDblClick);
    // The month boxes follow what the user types; values the screen sets itself do not start a new round.
    connect(edtIdadeMeses, &QLineEdit::textEdited, this, &Tfrm_AnimaisCadastro::edtIdadeMesesChange);
    connect(edtIdadeMeses, &QLineEdit::editingFinished, this, &Tfrm_AnimaisCadastro::edtIdadeMesesChange);
    connect(edtNascimento, &QDateEdit::editingFinished, this, &Tfrm_AnimaisCadastro::edtNascimentoExit);
    connect(edtNNascimento, &QDateEdit::dateChanged, this, &Tfrm_AnimaisCadastro::edtNNascimentoChange);
    connect(edtNIdentificacao, &QDateEdit::dateChanged, this, &Tfrm_AnimaisCadastro::edtNIdentificacaoChange);
    connect(edtNMesesNascimento, &QLineEdit::textEdited, this, &Tfrm_AnimaisCadastro::edtNMesesNascimentoChange);
}

void Tfrm_AnimaisCadastro::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void Tfrm_AnimaisCadastro::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

int Tfrm_AnimaisCadastro::mesesEntre(const QDate& a, const QDate& b) { return TelasAnimais::mesesEntre(a, b); }

// ------------------------------------------------------------------------------------------- opening

void Tfrm_AnimaisCadastro::FormShow()
{
    const QDate hoje = Clock::today();
    {
        const QSignalBlocker b1(edtNIdentificacao);
        edtNascimento->setDate(hoje);
        edtIdentificacao->setDate(hoje);
        edtNIdentificacao->setDate(hoje);
    }
    edtIdadeMesesChange();

    DM->FecharQrys();
    carregarRacas(MemTableRacas, {BoxRaca, BoxNRaca});
    btnCancelarClick();
}

// ------------------------------------------------------------------------------------------- states

void Tfrm_AnimaisCadastro::LimpaCampos()
{
    for (QLineEdit* e : {edtNProprietario, edtCGC, static_cast<QLineEdit*>(edtProprietario), edtNPropriedade,
                         edtIDSisbov, edtPropriedade, edtSisbovInicial, edtSisbovFinal, edtManejoInicial,
                         edtManejoFinal, edtNLote, static_cast<QLineEdit*>(edtLote)})
        e->clear();
    // The count of an empty range.
    edtQTD->setText("0");
    for (QComboBox* b : {BoxSexo, static_cast<QComboBox*>(BoxRaca), BoxNSexo, static_cast<QComboBox*>(BoxNRaca)})
        b->setCurrentIndex(-1);
    BoxTipoEntrada->setCurrentIndex(0);
    const QDate hoje = Clock::today();
    {
        m_ajustandoDatas = true;
        edtIdentificacao->setDate(hoje);
        edtNNascimento->setDate(hoje);
        edtNIdentificacao->setDate(hoje);
        m_ajustandoDatas = false;
    }
    for (QCheckBox* c : {chkNascimento, chkIdentificacao, chkSexo, chkRaca})
        c->setChecked(false);
    MemTableAnimais->cancel();
    MemTableAnimais->emptyTable();
    // A search left in the line would hide part of the next list.
    painelAnimais->searchLine()->clear();
    painelAnimais->updateCount();
}

void Tfrm_AnimaisCadastro::btnCancelarClick()
{
    grpCabecalho->setEnabled(false);
    grpFaixaDadosPrincipais->setEnabled(false);
    grpAnimaisEdicao->setEnabled(false);
    LimpaCampos();
    btnNovo->setEnabled(true);
    btnCancelar->setEnabled(false);
    btnSalvar->setEnabled(false);
    btnNovo->setFocus();
}

void Tfrm_AnimaisCadastro::btnFecharClick() { close(); }

void Tfrm_AnimaisCadastro::btnNovoClick()
{
    grpCabecalho->setEnabled(true);
    btnNovo->setEnabled(false);
    btnCancelar->setEnabled(true);
    edtProprietarioClickBtn();
}

void Tfrm_AnimaisCadastro::edtProprietarioClickBtn()
{
    DM->FecharQrys();
    DM->Repasse.SomenteCertificadas = "S";
    if (!escolherEraProdutor())
        return;
    CaixasEraProdutor{edtNProprietario, edtCGC, edtProprietario, edtNPropriedade, edtIDSisbov, edtPropriedade}
        .preencher(*DM->QryConsulta);
    grpCabecalho->setEnabled(false);
    grpFaixaDadosPrincipais->setEnabled(true);
    edtSisbovInicial->setFocus();
}

bool Tfrm_AnimaisCadastro::edtSisbovInicialExit() { return faixaSisbov->sairInicial(); }
bool Tfrm_AnimaisCadastro::edtSisbovFinalExit() { return faixaSisbov->sairFinal(); }

void Tfrm_AnimaisCadastro::sTitleBarItems1Click() { ManualOnline::abrir(QStringLiteral("#_Toc818609"), this); }

// ------------------------------------------------------------------------------------------- dates

void Tfrm_AnimaisCadastro::edtIdadeMesesChange()
{
    if (m_ajustandoDatas)
        return;
    m_ajustandoDatas = true;
    edtNascimento->setDate(edtIdentificacao->date().addMonths(-edtIdadeMeses->text().toInt()));
    m_ajustandoDatas = false;
}

void Tfrm_AnimaisCadastro::edtNascimentoExit()
{
    if (m_ajustandoDatas)
        return;
    m_ajustandoDatas = true;
    edtIdadeMeses->setText(QString::number(mesesEntre(edtNascimento->date(), edtIdentificacao->date())));
    m_ajustandoDatas = false;
}

void Tfrm_AnimaisCadastro::edtNMesesNascimentoChange()
{
    mesesDigitados(edtNNascimento, edtNIdentificacao, edtNMesesNascimento, m_ajustandoDatas);
}

void Tfrm_AnimaisCadastro::edtNNascimentoChange()
{
    datasMudaram(edtNNascimento, edtNIdentificacao, edtNMesesNascimento, m_ajustandoDatas);
}

void Tfrm_AnimaisCadastro::edtNIdentificacaoChange() { edtNNascimentoChange(); }

// ------------------------------------------------------------------------------------------- lot

void Tfrm_AnimaisCadastro::edtLoteClickBtn()
{
    DM->Repasse.FiltroProprietario = edtNProprietario->text();
    DM->Repasse.FiltroPropriedade = edtNPropriedade->text();
    {
        Tfrm_LoteConsulta consulta;
        ModalForms::exec(&consulta);
    }
    DM->Repasse.FiltroProprietario.clear();
    DM->Repasse.FiltroPropriedade.clear();
    Dataset* q = DM->QryConsulta;
    if (!q->active() || q->isEmpty()) {
        edtNLote->clear();
        edtLote->clear();
        return;
    }
    edtNLote->setText(q->fieldByName("ID_LOTE").asString());
    edtLote->setText(q->fieldByName("NUMERO_LOTE").asString() + " - " + q->fieldByName("OBS").asString());
}

// ------------------------------------------------------------------------------------------- loading a range

bool Tfrm_AnimaisCadastro::conferirFaixa()
{
    // The ends are checked again here: a box never left after typing, or a count from an earlier range,
    // must not decide which numbers are loaded.
    if (!conferirFaixaSisbov(this, edtSisbovInicial, edtSisbovFinal))
        return false;
    const qlonglong n = edtSisbovFinal->text().left(14).toLongLong() - edtSisbovInicial->text().left(14).toLongLong() + 1;
    edtQTD->setText(QString::number(n));
    return true;
}

bool Tfrm_AnimaisCadastro::ValidaCampos()
{
    if (edtQTD->text().trimmed().toLongLong() == 0) {
        edtSisbovInicial->setFocus();
        return false;
    }
    if (BoxSexo->currentIndex() < 0) {
        BoxSexo->setFocus();
        return false;
    }
    if (BoxRaca->currentIndex() <= 0) {
        BoxRaca->setFocus();
        return false;
    }
    if (edtIdadeMeses->text().trimmed().isEmpty() || edtIdadeMeses->text().toInt() == 0) {
        edtIdadeMeses->setFocus();
        return false;
    }
    if (!(edtIdentificacao->date() > edtNascimento->date())) {
        edtNascimento->setFocus();
        return false;
    }
    return true;
}

void Tfrm_AnimaisCadastro::definirAdicionarHabilitado(bool on)
{
    m_adicionarHabilitado = on;
    btnAdicionar->setEnabled(on);
    GridAnimais->viewport()->update();
}

QString Tfrm_AnimaisCadastro::descricaoRaca(const QString& codigo) const
{
    const int r = linhaDaRaca(MemTableRacas, codigo);
    if (r < 0)
        return {};
    return MemTableRacas->valueAt(r, MemTableRacas->fieldByName("Descricao").index()).toString();
}

void Tfrm_AnimaisCadastro::btnAdicionarClick()
{
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{Adicionando};
    Adicionando = true;
    if (!conferirFaixa() || !ValidaCampos())
        return;
    MemTableAnimais->post();
    definirAdicionarHabilitado(false);

    const QList<CadastroAnimais::NumeroDaFaixa> linhas = CadastroAnimais::numerosDaFaixa(
        *DM->Conexao, edtSisbovInicial->text().toLongLong(), edtSisbovFinal->text().toLongLong(),
        edtNPropriedade->text().toLongLong(), edtNProprietario->text().toLongLong());
    int emEstoque = 0;
    for (const CadastroAnimais::NumeroDaFaixa& l : linhas)
        if (l.utilizado == kCert)
            ++emEstoque;

    bool carregar = true;
    if (emEstoque != edtQTD->text().toLongLong()) {
        Prompt::Request r;
        r.kind = Prompt::Kind::Warning;
        r.title = windowTitle();
        r.text = QString("A quantidade de animais da sequência diverge do total de números disponíveis "
                                   "para uso.\r\n\r\nContinuar mesmo assim?");
        r.buttons = Prompt::Yes | Prompt::No;
        r.defaultButton = Prompt::No;
        carregar = Prompt::show(r, this) == Prompt::Yes;
    }

    if (carregar) {
        Ocupado ocupado({grpCabecalho, grpAnimaisEdicao, grpDB});
        // Numbers hidden by the search line are listed too: they must not be added a second time.
        TodasAsLinhas todas(MemTableAnimais);
        const Field& fNro = MemTableAnimais->fieldByName("NRO_SISBOV");
        QSet<qint64> listados;
        for (int r = 0; r < MemTableAnimais->recordCount(); ++r)
            listados.insert(MemTableAnimais->valueAt(r, fNro.index()).toLongLong());
        const QDate nascimento = edtNascimento->date();
        const QDate identificacao = edtIdentificacao->date();
        const QString raca = BoxRaca->code();
        const QString racaDescricao = TwoColumnComboBox::fieldsOf(BoxRaca->currentText()).value(1);
        const QString sexo = BoxSexo->currentText().left(1);
        Progresso->setRange(0, int(linhas.size()));
        Progresso->setValue(0);
        Progresso->setVisible(true);
        int i = 0;
        for (const CadastroAnimais::NumeroDaFaixa& l : linhas) {
            ++i;
            if (listados.contains(l.nroSisbov))
                continue;
            listados.insert(l.nroSisbov);
            MemTableAnimais->append();
            MemTableAnimais->setValue("UTILIZADO", l.utilizado);
            MemTableAnimais->setValue("NRO_SISBOV", qlonglong(l.nroSisbov));
            MemTableAnimais->setValue("MANEJO", EstoqueBrincos::manejo(l.nroSisbov));
            if (l.utilizado != kCert) {
                // A number already used or cancelled shows what is stored for it.
                if (!l.raca.isEmpty()) {
                    MemTableAnimais->setValue("RACA", l.raca);
                    MemTableAnimais->setValue("RACA_DESCRICAO", descricaoRaca(l.raca));
                }
                if (l.nascimento.isValid())
                    MemTableAnimais->setValue("NASCIMENTO", l.nascimento);
                if (l.identificacao.isValid())
                    MemTableAnimais->setValue("IDENTIFICACAO", l.identificacao);
                if (!l.sexo.isEmpty())
                    MemTableAnimais->setValue("SEXO", l.sexo.left(1).toUpper());
            } else {
                MemTableAnimais->setValue("NASCIMENTO", nascimento);
                MemTableAnimais->setValue("IDENTIFICACAO", identificacao);
                MemTableAnimais->setValue("RACA", raca);
                MemTableAnimais->setValue("RACA_DESCRICAO", racaDescricao);
                MemTableAnimais->setValue("SEXO", sexo);
            }
            MemTableAnimais->post();
            Progresso->setValue(i);
            deixarPassarEventos(i);
        }
        Progresso->setVisible(false);
    }
    if (carregar)
        MemTableAnimais->first();
    painelAnimais->updateCount();

    grpAnimaisEdicao->setEnabled(!MemTableAnimais->isEmpty());
    definirAdicionarHabilitado(true);
    btnSalvar->setEnabled(true);
    m_ajustandoDatas = true;
    edtNNascimento->setDate(edtNascimento->date());
    edtNIdentificacao->setDate(edtIdentificacao->date());
    edtNMesesNascimento->setText(edtIdadeMeses->text());
    m_ajustandoDatas = false;
    edtNMesesNascimentoChange();
    BoxNSexo->setCurrentIndex(BoxSexo->currentIndex());
    BoxNRaca->setCurrentIndex(BoxRaca->currentIndex());
}

// ------------------------------------------------------------------------------------------- grid rules

void Tfrm_AnimaisCadastro::MemTableAnimaisBeforeInsert(Dataset&)
{
    // Rows come only from the loading of a range, never from the grid.
    if (!Adicionando)
        throw AbortAction{};
}

void Tfrm_AnimaisCadastro::MemTableAnimaisBeforePost(Dataset& d)
{
    Field& raca = d.fieldByName("RACA");
    if (d.fieldByName("RACA_DESCRICAO").asString().trimmed().isEmpty() || raca.asString().trimmed().size() > 2)
        raca.clear();
    Field& sexo = d.fieldByName("SEXO");
    const QString s = sexo.asString();
    if (s != "F" && s != "M")
        sexo.clear();
}

void Tfrm_AnimaisCadastro::MemTableAnimaisRACAChange()
{
    if (m_ajustandoRaca || !m_adicionarHabilitado)
        return;
    Dataset* d = MemTableAnimais;
    const QString codigo = d->fieldByName("RACA").asString();
    if (codigo.size() != 2)
        return;
    m_ajustandoRaca = true;
    const int r = linhaDaRaca(MemTableRacas, codigo);
    if (r >= 0) {
        d->setValue("RACA", MemTableRacas->valueAt(r, 0).toString());
        d->setValue("RACA_DESCRICAO", MemTableRacas->valueAt(r, 1).toString());
    } else {
        d->fieldByName("RACA").clear();
        d->fieldByName("RACA_DESCRICAO").clear();
    }
    m_ajustandoRaca = false;
}

void Tfrm_AnimaisCadastro::aplicarValores()
{
    Dataset* d = MemTableAnimais;
    if (d->fieldByName("UTILIZADO").asString() != kCert)
        return;
    if (!chkSexo->isChecked() && !chkNascimento->isChecked() && !chkIdentificacao->isChecked() && !chkRaca->isChecked())
        return;
    d->edit();
    if (chkSexo->isChecked())
        d->setValue("SEXO", BoxNSexo->currentText().left(1));
    if (chkNascimento->isChecked())
        d->setValue("NASCIMENTO", edtNNascimento->date());
    if (chkIdentificacao->isChecked())
        d->setValue("IDENTIFICACAO", edtNIdentificacao->date());
    if (chkRaca->isChecked()) {
        d->setValue("RACA", BoxNRaca->code());
        d->setValue("RACA_DESCRICAO", TwoColumnComboBox::fieldsOf(BoxNRaca->currentText()).value(1));
    }
    d->post();
}

void Tfrm_AnimaisCadastro::GridAnimaisDblClick()
{
    if (!MemTableAnimais->active() || MemTableAnimais->isEmpty() || MemTableAnimais->row() < 0)
        return;
    aplicarValores();
}

void Tfrm_AnimaisCadastro::btnAplicarClick()
{
    if (!chkSexo->isChecked() && !chkNascimento->isChecked() && !chkIdentificacao->isChecked() && !chkRaca->isChecked())
        return;
    MemTableAnimais->post();
    const auto [inicial, final_] = faixaDeManejos(edtManejoInicial, edtManejoFinal);
    {
        Ocupado ocupado({grpCabecalho, grpFaixaDadosPrincipais, grpAnimaisEdicao, grpDB});
        TodasAsLinhas todas(MemTableAnimais);
        // Each management number of the range goes to the first row that carries it, in number order.
        const QMap<int, int> primeiro =
            primeiraLinhaPorManejo(MemTableAnimais, inicial, final_, "NRO_SISBOV", "MANEJO");
        Progresso->setRange(0, int(primeiro.size()));
        Progresso->setVisible(true);
        int i = 0;
        for (const int linha : primeiro) {
            MemTableAnimais->setRow(linha);
            aplicarValores();
            Progresso->setValue(++i);
            deixarPassarEventos(i);
        }
        Progresso->setVisible(false);
    }
    MemTableAnimais->first();
}

void Tfrm_AnimaisCadastro::btnExcluirClick()
{
    MemTableAnimais->post();
    {
        TodasAsLinhas todas(MemTableAnimais);
        const int fUtil = MemTableAnimais->fieldByName("UTILIZADO").index();
        for (int r = MemTableAnimais->recordCount() - 1; r >= 0; --r)
            if (MemTableAnimais->valueAt(r, fUtil).toString() != kCert) {
                MemTableAnimais->setRow(r);
                MemTableAnimais->remove();
            }
    }
    MemTableAnimais->first();
    painelAnimais->updateCount();
}

// ------------------------------------------------------------------------------------------- spreadsheet

void Tfrm_AnimaisCadastro::btnExcelClick()
{
    planilhaDaLista(this, btnExcel, QStringLiteral("Cadastro de Animais.xls"),
                    QStringLiteral("Erro ao exportar lista Animais para Cadastro!"), GridAnimais, MemTableAnimais,
                    QStringLiteral("Importar Cadastro de Animais"), [this](const QString& a) { importarArquivo(a); });
}

bool Tfrm_AnimaisCadastro::importarArquivo(const QString& arquivo)
{
    if (!lerPlanilha(this, arquivo, GridImportar))
        return false;
    ImportarPlanilha();
    return true;
}

void Tfrm_AnimaisCadastro::ImportarPlanilha()
{
    const SpreadsheetTable& t = GridImportar;
    const int cSisbov = coluna(t, QString("Nº Sisbov"));
    const int cNascimento = coluna(t, "Nascimento");
    const int cIdentificacao = coluna(t, QString("Identificação"));
    const int cRacaCod = coluna(t, QString("Raça Cód"));
    const int cRaca = coluna(t, QString("Raça"));
    const int cSexo = coluna(t, "Sexo");
    if (!colunasSuficientes(this, cSisbov + cNascimento + cIdentificacao + cRaca + cSexo))
        return;
    MemTableAnimais->post();
    MemTableAnimais->first();
    QStringList recusadas;
    {
        Ocupado ocupado({grpCabecalho, grpFaixaDadosPrincipais, grpAnimaisEdicao, grpDB});
        TodasAsLinhas todas(MemTableAnimais);
        Progresso->setRange(0, std::max(0, t.rowCount() - 1));
        Progresso->setValue(0);
        Progresso->setVisible(true);
        if (cSisbov >= 0) {
            const int fNro = MemTableAnimais->fieldByName("NRO_SISBOV").index();
            const int fUtil = MemTableAnimais->fieldByName("UTILIZADO").index();
            QHash<qint64, int> linhaDoNumero;
            for (int r = 0; r < MemTableAnimais->recordCount(); ++r)
                linhaDoNumero.insert(MemTableAnimais->valueAt(r, fNro).toLongLong(), r);
            Field& campoData = MemTableAnimais->fieldByName("NASCIMENTO");
            for (int r = 1; r < t.rowCount(); ++r) {
                Progresso->setValue(r);
                deixarPassarEventos(r);
                const QString digitos = RotinasSisbov::SoNumeros(t.text(r, cSisbov));
                if (digitos.isEmpty())
                    continue;
                const auto it = linhaDoNumero.constFind(digitos.toLongLong());
                if (it == linhaDoNumero.constEnd() || MemTableAnimais->valueAt(*it, fUtil).toString() != kCert)
                    continue;
                // Both dates are read before anything is written: a row with a bad date is left as it was.
                QStringList erros;
                const auto nascimento = dataCelula(t, r, cNascimento, campoData, "Nascimento", erros);
                const auto identificacao = dataCelula(t, r, cIdentificacao, campoData, QString("Identificação"), erros);
                if (!erros.isEmpty()) {
                    recusadas << linhaRecusada(r, digitos, QString("data inválida em ") + erros.join(", "));
                    continue;
                }
                MemTableAnimais->setRow(*it);
                MemTableAnimais->edit();
                if (nascimento)
                    MemTableAnimais->setValue("NASCIMENTO", *nascimento);
                if (identificacao)
                    MemTableAnimais->setValue("IDENTIFICACAO", *identificacao);
                const QString racaCod = textoCelula(t, r, cRacaCod);
                if (!racaCod.isEmpty())
                    MemTableAnimais->setValue("RACA", racaCod);
                const QString raca = textoCelula(t, r, cRaca);
                if (!raca.isEmpty())
                    MemTableAnimais->setValue("RACA_DESCRICAO", raca);
                const QString sexo = textoCelula(t, r, cSexo);
                if (!sexo.isEmpty())
                    MemTableAnimais->setValue("SEXO", sexo.left(1).toUpper());
                MemTableAnimais->post();
            }
        }
        Progresso->setVisible(false);
    }
    MemTableAnimais->first();
    avisarImportacao(this, recusadas);
}

// ------------------------------------------------------------------------------------------- save

bool Tfrm_AnimaisCadastro::apto(int row) const
{
    const Dataset* d = MemTableAnimais;
    auto valor = [d, row](const char* campo) { return d->valueAt(row, d->fieldByName(campo).index()); };
    auto vazio = [](const QVariant& v) { return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty(); };
    return valor("UTILIZADO").toString() == kCert && !vazio(valor("NASCIMENTO")) && !vazio(valor("IDENTIFICACAO")) &&
           !vazio(valor("RACA")) && !vazio(valor("SEXO")) && !vazio(valor("RACA_DESCRICAO"));
}

int Tfrm_AnimaisCadastro::contarAptos()
{
    // Every listed number counts, whatever the grid's search line shows.
    TodasAsLinhas todas(MemTableAnimais);
    int n = 0;
    for (int r = 0; r < MemTableAnimais->recordCount(); ++r)
        if (apto(r))
            ++n;
    return n;
}

void Tfrm_AnimaisCadastro::btnSalvarClick()
{
    MemTableAnimais->post();
    bool vazia = MemTableAnimais->isEmpty();
    if (vazia && MemTableAnimais->filtered()) {
        // The search line may hide every row; the list is empty only when it holds none at all.
        TodasAsLinhas todas(MemTableAnimais);
        vazia = MemTableAnimais->isEmpty();
    }
    if (vazia) {
        btnCancelarClick();
        return;
    }
    const int n = contarAptos();
    if (n == 0) {
        Prompt::warning(windowTitle(),
                        "Não há registros aptos para o cadastro, revise e caso não queira continuar clique em "
                        "cancelar!",
                        this);
        return;
    }
    Prompt::Request r;
    r.kind = Prompt::Kind::Question;
    r.title = windowTitle();
    r.text = QString("Há %1 Registro(s) apto(s) para cadastro, deseja continuar?").arg(n);
    r.buttons = Prompt::Yes | Prompt::No;
    r.defaultButton = Prompt::No;
    if (Prompt::show(r, this) == Prompt::Yes)
        SalvarCadastro();
}

bool Tfrm_AnimaisCadastro::SalvarCadastro()
{
    CadastroAnimais::Cadastro cadastro;
    cadastro.codProprietario = edtNProprietario->text().toLongLong();
    cadastro.codPropriedade = edtNPropriedade->text().toLongLong();
    cadastro.data = Clock::today();
    cadastro.tipoEntrada = BoxTipoEntrada->currentIndex() + 1;
    if (!edtNLote->text().trimmed().isEmpty())
        cadastro.lote = edtNLote->text().toLongLong();
    {
        TodasAsLinhas todas(MemTableAnimais);
        const Dataset* d = MemTableAnimais;
        const int fNro = d->fieldByName("NRO_SISBOV").index();
        const int fNasc = d->fieldByName("NASCIMENTO").index();
        const int fIdent = d->fieldByName("IDENTIFICACAO").index();
        const int fRaca = d->fieldByName("RACA").index();
        const int fSexo = d->fieldByName("SEXO").index();
        for (int r = 0; r < d->recordCount(); ++r)
            if (apto(r))
                cadastro.animais.append({d->valueAt(r, fNro).toLongLong(), d->valueAt(r, fNasc).toDate(),
                                         d->valueAt(r, fIdent).toDate(), d->valueAt(r, fRaca).toString(),
                                         d->valueAt(r, fSexo).toString()});
    }

    DM->FecharQrys();
    CadastroAnimais::Resultado r;
    try {
        // The window takes no input while the transaction is open; its messages still pass.
        ModalProgress progresso(this, windowTitle(), "Cadastrando os animais...", false);
        r = CadastroAnimais::salvarCadastro(*DM->Conexao, cadastro,
                                            [&progresso](int maximo, int posicao) { progresso.step(maximo, posicao); });
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return false;
    }
    if (!r.gravado) {
        avisarNaoGravado(r);
        return false;
    }
    Prompt::information(windowTitle(),
                        "Animais Salvos com Sucesso!\r\n\r\nNº da Coleta de Cadastro = " + QString::number(r.idColeta) +
                            "\r\n\r\nNº do Lote de Cadastro de Animais = " + QString::number(r.idCadastro),
                        this);
    btnCancelarClick();
    return true;
}

void Tfrm_AnimaisCadastro::avisarNaoGravado(const CadastroAnimais::Resultado& r)
{
    // The numbers another user or screen took are shown in red; one another user is still saving is not
    // taken yet and stays as it is.
    QList<qint64> tomados, emGravacao;
    for (auto it = r.foraDeEstoque.cbegin(); it != r.foraDeEstoque.cend(); ++it)
        (it.value() == kCert ? emGravacao : tomados) << it.key();
    marcarForaDeEstoque(r.foraDeEstoque);
    auto lista = [](const QList<qint64>& numeros) {
        const int limite = 30;
        QStringList l;
        for (int i = 0; i < numeros.size() && i < limite; ++i)
            l << QString::number(numeros[i]);
        if (numeros.size() > limite)
            l << QString("... e mais %1 número(s)").arg(numeros.size() - limite);
        return l.join("\r\n");
    };
    Prompt::Request m;
    m.kind = Prompt::Kind::Error;
    m.title = windowTitle();
    if (r.conflito)
        m.details = r.conflito->details();
    const QString revise = "\r\n\r\nEles agora aparecem em vermelho na lista; revise e salve novamente.";
    if (!r.conflito)
        m.text = "Nenhum animal foi cadastrado: os números abaixo saíram do estoque depois de listados.\r\n\r\n" +
                 lista(tomados) + revise;
    else if (!tomados.isEmpty())
        m.text = "Outro usuário cadastrou os mesmos números neste mesmo momento: nenhum animal foi "
                 "cadastrado.\r\n\r\nNúmeros gravados pelo outro usuário:\r\n" +
                 lista(tomados) + revise;
    else
        m.text = "Outro usuário está gravando os mesmos números neste momento: nenhum animal foi "
                 "cadastrado.\r\n\r\nNúmero que o outro usuário está gravando:\r\n" +
                 lista(emGravacao) + "\r\n\r\nAguarde um instante e salve novamente.";
    Prompt::show(m, this);
}

void Tfrm_AnimaisCadastro::marcarForaDeEstoque(const QMap<qint64, QString>& estados)
{
    {
        TodasAsLinhas todas(MemTableAnimais);
        Dataset* d = MemTableAnimais;
        for (auto it = estados.cbegin(); it != estados.cend(); ++it) {
            if (it.value() == kCert)
                continue;
            if (d->locate("NRO_SISBOV", qlonglong(it.key()))) {
                d->edit();
                d->setValue("UTILIZADO", it.value().isEmpty() ? QStringLiteral("USO") : it.value());
                d->post();
            }
        }
    }
    GridAnimais->viewport()->update();
}
