#include "Tfrm_AnimaisEditar.h"
#include "AlteracaoAnimais.h"
#include "ManualOnline.h"
#include "TelasAnimais.h"
#include "core/RotinasSisbov.h"
#include "core/TDM.h"
#include "registers/FaixaSisbov.h"
#include "registers/choosers/EscolhaEraProdutor.h"
#include "registers/stock/EstoqueBrincos.h"
#include "widgets/Caixas.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/ModalProgress.h"
#include "widgets/Prompt.h"
#include "widgets/TwoColumnComboBox.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace TelasAnimais;

namespace {

// The pairs of old and new values of a row; a row is changed when one pair differs.
const std::pair<const char*, const char*> kPares[] = {{"NASCIMENTO", "N_NASCIMENTO"},
                                                      {"IDENTIFICACAO", "N_IDENTIFICACAO"},
                                                      {"RACA", "N_RACA"},
                                                      {"RACA_DESCRICAO", "N_RACA_DESCRICAO"},
                                                      {"SEXO", "N_SEXO"},
                                                      {"Entrada", "N_Entrada"}};

// Dates compare as dates (an empty one as none), texts exactly.
bool iguais(const QVariant& a, const QVariant& b, bool data)
{
    if (data)
        return a.toDate() == b.toDate();
    return a.toString() == b.toString();
}

bool entradaValida(const QString& t) { return AlteracaoAnimais::tipoEntrada(t) != 0; }

} // namespace

Tfrm_AnimaisEditar::Tfrm_AnimaisEditar(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_AnimaisEditar");
    setWindowTitle("Editar Animais");
    auto* principal = new QVBoxLayout(this);
    const Cabecalho c = criarCabecalho(this);
    grpCabecalho = c.grupo;
    edtNProprietario = c.edtNProprietario;
    edtCGC = c.edtCGC;
    edtProprietario = c.edtProprietario;
    edtNPropriedade = c.edtNPropriedade;
    edtIDSisbov = c.edtIDSisbov;
    edtPropriedade = c.edtPropriedade;
    principal->addWidget(grpCabecalho);
    principal->addWidget(criarFaixa(), 2);
    principal->addWidget(criarGrade(), 5);
    const Botoes b = criarBotoes(this);
    grpDB = b.grupo;
    btnSalvar = b.btnSalvar;
    btnNovo = b.btnNovo;
    btnCancelar = b.btnCancelar;
    btnFechar = b.btnFechar;
    sTitleBarItems1 = b.ajuda;
    principal->addWidget(grpDB);
    criarTabelas();
    ligarSinais();
    Caixas::ordemTab({edtSisbovInicial, edtSisbovFinal, btnAdicionar, btnExcluir, GridNumeros});
    resize(1180, 780);
}

// "Lançar": a range of numbers or management numbers, and the farm's living animals to pick one by one.
QGroupBox* Tfrm_AnimaisEditar::criarFaixa()
{
    grpFaixaDadosPrincipais = new QGroupBox("Lançar", this);
    grpFaixaDadosPrincipais->setObjectName("grpFaixaDadosPrincipais");
    QWidget* g = grpFaixaDadosPrincipais;
    auto* lay = new QHBoxLayout(g);
    auto* caixas = new QWidget(g);
    auto* l = new QGridLayout(caixas);
    l->setContentsMargins(0, 0, 0, 0);
    l->setVerticalSpacing(2);
    edtSisbovInicial = Caixas::novaCaixa(caixas, "edtSisbovInicial");
    edtSisbovFinal = Caixas::novaCaixa(caixas, "edtSisbovFinal");
    for (QLineEdit* e : {edtSisbovInicial, edtSisbovFinal}) {
        Caixas::permitidos(e, QStringLiteral("0123456789 "), 15);
        e->setMinimumWidth(130);
    }
    colocar(l, "Sisbov/Manejo Inicial", edtSisbovInicial, 0, 0);
    colocar(l, "Sisbov/Manejo Final", edtSisbovFinal, 1, 0);
    btnAdicionar = Caixas::novoBotao(caixas, "btnAdicionar", "Adicionar!");
    btnAdicionar->setToolTip("Adicionar à lista os animais da faixa");
    btnExcluir = Caixas::novoBotao(caixas, "btnExcluir", "Remover!");
    btnExcluir->setToolTip("Retirar da lista os animais da faixa");
    l->addWidget(btnAdicionar, 4, 0);
    l->addWidget(btnExcluir, 5, 0);
    l->setRowStretch(6, 1);
    lay->addWidget(caixas);
    auto* nota = new QLabel("Dê um duplo clique num animal da lista para incluí-lo na edição.", g);
    nota->setWordWrap(true);
    nota->setMaximumWidth(160);
    lay->addWidget(nota);
    painelNumeros = new GridPanel(g);
    GridNumeros = painelNumeros->grid();
    GridNumeros->setObjectName("GridNumeros");
    GridNumeros->setAccessibleName("Animais Vivos da Propriedade");
    GridNumeros->setSortOnTitleClick(true);
    GridNumeros->setSelectionBehavior(QAbstractItemView::SelectRows);
    lay->addWidget(painelNumeros, 1);
    return grpFaixaDadosPrincipais;
}

// "Edição de Animais": the grid, its progress and, beside it, the values applied to rows and ranges of
// management numbers, the spreadsheet, the row removal and the reason.
QGroupBox* Tfrm_AnimaisEditar::criarGrade()
{
    grpAnimaisEdicao = new QGroupBox("Edição de Animais", this);
    grpAnimaisEdicao->setObjectName("grpAnimaisEdicao");
    QWidget* g = grpAnimaisEdicao;
    auto* lay = new QHBoxLayout(g);
    painelAnimais = new GridPanel(g);
    GridAnimais = painelAnimais->grid();
    GridAnimais->setObjectName("GridAnimais");
    GridAnimais->setAccessibleName("Edição de Animais");
    lay->addWidget(painelAnimais, 1);
    Progresso = new QProgressBar(g);
    Progresso->setObjectName("Progresso");
    Progresso->setOrientation(Qt::Vertical);
    Progresso->setTextVisible(false);
    Progresso->setAccessibleName("Progresso");
    Progresso->setValue(0);
    lay->addWidget(Progresso);

    auto* lado = new QWidget(g);
    lado->setMaximumWidth(330);
    auto* l = new QGridLayout(lado);
    l->setContentsMargins(0, 0, 0, 0);
    l->setVerticalSpacing(2);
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
    BoxTipoEntrada = Caixas::novaLista(lado, "BoxTipoEntrada");
    BoxTipoEntrada->addItems({"NASCIMENTO", "COMPRA"});
    marcado(chkNascimento, "chkNascimento", "DT Nascimento", edtNNascimento);
    marcado(chkIdentificacao, "chkIdentificacao", "DT Identificação", edtNIdentificacao);
    marcado(chkSexo, "chkSexo", "Sexo", BoxNSexo);
    marcado(chkRaca, "chkRaca", "Raça", BoxNRaca);
    marcado(chkEntrada, "chkEntrada", "Tipo da Entrada", BoxTipoEntrada);
    edtNMesesNascimento = new QLineEdit("10", lado);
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
    btnAplicar = Caixas::novoBotao(lado, "btnAplicar", "Aplicar");
    btnAplicar->setToolTip("Aplicar os valores marcados à faixa de manejos");
    btnExcel = Caixas::novoBotao(lado, "btnExcel", "Excel");
    btnExcel->setToolTip("Gerar ou importar a lista em planilha Excel");
    btnRemover = Caixas::novoBotao(lado, "btnRemover", "Retirar Animal");
    btnRemover->setToolTip("Retirar da lista o animal selecionado");
    Box_Motivo = Caixas::novaLista(lado, "Box_Motivo");
    Box_Motivo->addItems(AlteracaoAnimais::motivos());
    Box_Motivo->setCurrentIndex(-1);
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
    auto* nota = new QLabel("Marque os valores e dê um duplo clique num animal da edição, ou aplique-os a uma "
                            "faixa de manejos.",
                            lado);
    nota->setWordWrap(true);
    int r = 0;
    l->addWidget(nota, r++, 0, 1, 2);
    l->addWidget(chkNascimento, r, 0);
    l->addWidget(edtNNascimento, r++, 1);
    l->addWidget(chkIdentificacao, r, 0);
    l->addWidget(edtNIdentificacao, r++, 1);
    l->addLayout(linhaMeses, r++, 1);
    l->addWidget(chkSexo, r, 0);
    l->addWidget(BoxNSexo, r++, 1);
    l->addWidget(chkRaca, r, 0);
    l->addWidget(BoxNRaca, r++, 1);
    l->addWidget(chkEntrada, r, 0);
    l->addWidget(BoxTipoEntrada, r++, 1);
    l->addWidget(rotulo("Manejo Inicial", edtManejoInicial), r, 0);
    l->addWidget(rotulo("Manejo Final", edtManejoFinal), r++, 1);
    l->addWidget(edtManejoInicial, r, 0);
    l->addWidget(edtManejoFinal, r++, 1);
    l->addWidget(btnAplicar, r++, 0, 1, 2);
    l->addWidget(btnExcel, r, 0);
    l->addWidget(btnRemover, r++, 1);
    l->addWidget(rotulo("Motivo", Box_Motivo), r++, 0, 1, 2);
    l->addWidget(Box_Motivo, r++, 0, 1, 2);
    l->setRowStretch(r, 1);
    lay->addWidget(lado);
    return grpAnimaisEdicao;
}

void Tfrm_AnimaisEditar::criarTabelas()
{
    QryNumeros = new Dataset(DM->Conexao, this);
    QryNumeros->name = "QryNumeros";
    // Animals whose breed is missing from the breed list are listed too: the change is what mends them.
    QryNumeros->setSql("select a.NRO_SISBOV,\n"
                       "       coalesce(a.MANEJO, substring(cast(a.NRO_SISBOV as varchar(20)) from 9 for 6)) as MANEJO,\n"
                       "       a.RACA,\n"
                       "       lr.DESCRICAO as RACA_DESCRICAO,\n"
                       "       a.SEXO,\n"
                       "       a.DATA_NASC,\n"
                       "       a.DATA_IDENTIFICACAO,\n"
                       "       a.REGISTRO,\n"
                       "       a.ID_TIPO_ENTRADA\n"
                       "from ANIMAIS a\n"
                       "left join LISTA_RACA lr on lr.CODIGO = a.RACA\n"
                       "where a.COD_PROPRIETARIO = :cod_proprietario and a.COD_PROPRIEDADE = :cod_propriedade and "
                       "a.STATUS = 1\n"
                       "order by a.NRO_SISBOV asc");
    GridNumeros->setDataset(QryNumeros);
    GridNumeros->setColumns({{"NRO_SISBOV", "Nº Sisbov", 140}, {"MANEJO", "Manejo", 70}});

    MemTableAnimais = new Dataset(this);
    MemTableAnimais->name = "MemTableAnimais";
    MemTableAnimais->addFieldDef("NRO_SISBOV", FieldType::BigInt, 0, "Nº Sisbov");
    MemTableAnimais->addFieldDef("MANEJO", FieldType::String, 6, "Manejo");
    MemTableAnimais->addFieldDef("NASCIMENTO", FieldType::Date, 0, "Nascimento");
    MemTableAnimais->addFieldDef("IDENTIFICACAO", FieldType::Date, 0, "Identificação");
    MemTableAnimais->addFieldDef("RACA", FieldType::String, 2, "Cód Raça");
    MemTableAnimais->addFieldDef("RACA_DESCRICAO", FieldType::String, 80, "Raça");
    MemTableAnimais->addFieldDef("SEXO", FieldType::String, 1, "Sexo");
    MemTableAnimais->addFieldDef("Entrada", FieldType::String, 20, "Entrada");
    MemTableAnimais->addFieldDef("N_NASCIMENTO", FieldType::Date, 0, "Nascimento*");
    MemTableAnimais->addFieldDef("N_IDENTIFICACAO", FieldType::Date, 0, "Identificação*");
    MemTableAnimais->addFieldDef("N_RACA", FieldType::String, 2, "Cód Raça*");
    MemTableAnimais->addFieldDef("N_RACA_DESCRICAO", FieldType::String, 80, "Raça*");
    MemTableAnimais->addFieldDef("N_SEXO", FieldType::String, 1, "Sexo*");
    MemTableAnimais->addFieldDef("N_Entrada", FieldType::String, 20, "Entrada*");
    MemTableAnimais->setIndexFieldNames("NRO_SISBOV");
    MemTableAnimais->open();
    for (const char* f : {"NRO_SISBOV", "MANEJO", "NASCIMENTO", "IDENTIFICACAO", "RACA", "RACA_DESCRICAO", "SEXO",
                          "Entrada", "N_RACA_DESCRICAO"})
        MemTableAnimais->fieldByName(f).readOnly = true;
    MemTableAnimais->beforeInsert = [this](Dataset& d) { MemTableAnimaisBeforeInsert(d); };
    MemTableAnimais->onNewRecord = [this](Dataset& d) { MemTableAnimaisBeforeInsert(d); };
    MemTableAnimais->beforePost = [this](Dataset& d) { MemTableAnimaisBeforePost(d); };
    MemTableAnimais->fieldByName("N_RACA").onChange = [this](Field&) { novaRacaDigitada(); };

    MemTableRacas = new Dataset(this);
    MemTableRacas->name = "MemTableRacas";
    MemTableRacas->addFieldDef("Codigo", FieldType::String, 2);
    MemTableRacas->addFieldDef("Descricao", FieldType::String, 80);
    MemTableRacas->open();

    GridAnimais->setColumns({{"NRO_SISBOV", "Nº Sisbov", 140, kAzulCeu, true},
                             {"MANEJO", "Manejo", 60, kAzulCeu, true},
                             {"NASCIMENTO", "Nascimento", 85, kAzulCeu, true},
                             {"IDENTIFICACAO", "Identificação", 85, kAzulCeu, true},
                             {"N_NASCIMENTO", "Nascimento*", 90, kVerdeDinheiro},
                             {"N_IDENTIFICACAO", "Identificação*", 90, kVerdeDinheiro},
                             {"RACA", "Cód Raça", 60, kAzulCeu, true},
                             {"RACA_DESCRICAO", "Raça", 120, kAzulCeu, true},
                             {"N_RACA", "Cód Raça*", 65, kVerdeDinheiro},
                             {"N_RACA_DESCRICAO", "Raça*", 120, kVerdeDinheiro, true},
                             {"SEXO", "Sexo", 40, kAzulCeu, true},
                             {"Entrada", "Entrada", 90, kAzulCeu, true},
                             {"N_SEXO", "Sexo*", 45, kVerdeDinheiro},
                             {"N_Entrada", "Entrada*", 90, kVerdeDinheiro}});
    GridAnimais->setDataset(MemTableAnimais);
    GridAnimais->setEditable(true);
    // A double-click applies the ticked values to the row; editing starts by typing or F2.
    GridAnimais->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    GridAnimais->setItemDelegate(new EditorAnimais(GridAnimais));
    // A new value that differs from the old one is drawn in red, and so is the number of a changed row.
    QHash<int, std::pair<int, bool>> antigo;   // new-value field -> (old field, compared as dates)
    for (const auto& [velho, novo] : kPares)
        antigo.insert(MemTableAnimais->fieldByName(novo).index(),
                      {MemTableAnimais->fieldByName(velho).index(),
                       MemTableAnimais->fieldByName(velho).dataType() == FieldType::Date});
    const int numero = MemTableAnimais->fieldByName("NRO_SISBOV").index();
    GridAnimais->setCellStyle([this, antigo, numero](int row, const Field& f, int role) -> QVariant {
        if (role != Qt::ForegroundRole || MemTableAnimais->isEmpty())
            return {};
        if (f.index() == numero)
            return alterada(row) ? QVariant(kVermelho) : QVariant();
        const auto it = antigo.constFind(f.index());
        if (it == antigo.constEnd())
            return {};
        const bool mudou = !iguais(MemTableAnimais->valueAt(row, it->first), MemTableAnimais->valueAt(row, f.index()),
                                   it->second);
        return mudou ? QVariant(kVermelho) : QVariant();
    });
    faixaSisbov = new CaixasFaixaSisbov(edtSisbovInicial, edtSisbovFinal, FaixaSisbov::Variante::C, nullptr, this);
}

void Tfrm_AnimaisEditar::ligarSinais()
{
    connect(MemTableAnimais, &Dataset::rowsReset, painelAnimais, &GridPanel::updateCount);
    connect(MemTableAnimais, &Dataset::rowInserted, painelAnimais, &GridPanel::updateCount);
    connect(MemTableAnimais, &Dataset::rowRemoved, painelAnimais, &GridPanel::updateCount);
    connect(QryNumeros, &Dataset::rowsReset, painelNumeros, &GridPanel::updateCount);
    connect(btnNovo, &QPushButton::clicked, this, &Tfrm_AnimaisEditar::btnNovoClick);
    connect(btnCancelar, &QPushButton::clicked, this, &Tfrm_AnimaisEditar::btnCancelarClick);
    connect(btnFechar, &QPushButton::clicked, this, &Tfrm_AnimaisEditar::btnFecharClick);
    connect(btnSalvar, &QPushButton::clicked, this, &Tfrm_AnimaisEditar::btnSalvarClick);
    connect(edtProprietario, &EditButton::buttonClicked, this, &Tfrm_AnimaisEditar::edtProprietarioClickBtn);
    connect(btnAdicionar, &QPushButton::clicked, this, &Tfrm_AnimaisEditar::btnAdicionarClick);
    connect(btnExcluir, &QPushButton::clicked, this, &Tfrm_AnimaisEditar::btnExcluirClick);
    connect(btnAplicar, &QPushButton::clicked, this, &Tfrm_AnimaisEditar::btnAplicarClick);
    connect(btnExcel, &QPushButton::clicked, this, &Tfrm_AnimaisEditar::btnExcelClick);
    connect(btnRemover, &QPushButton::clicked, this, &Tfrm_AnimaisEditar::btnRemoverClick);
    connect(sTitleBarItems1, &QToolButton::clicked, this, &Tfrm_AnimaisEditar::sTitleBarItems1Click);
    connect(GridNumeros, &DBGrid::rowDoubleClicked, this, &Tfrm_AnimaisEditar::GridNumerosDblClick);
    connect(GridNumeros, &DBGrid::enterPressed, this, &Tfrm_AnimaisEditar::GridNumerosDblClick);
    connect(GridAnimais, &DBGrid::rowDoubleClicked, this, &Tfrm_AnimaisEditar::GridAnimaisDblClick);
    // The month box follows what the user types; values the screen sets itself do not start a new round.
    connect(edtNNascimento, &QDateEdit::dateChanged, this, &Tfrm_AnimaisEditar::edtNNascimentoChange);
    connect(edtNIdentificacao, &QDateEdit::dateChanged, this, &Tfrm_AnimaisEditar::edtNIdentificacaoChange);
    connect(edtNMesesNascimento, &QLineEdit::textEdited, this, &Tfrm_AnimaisEditar::edtNMesesNascimentoChange);
}

void Tfrm_AnimaisEditar::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void Tfrm_AnimaisEditar::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ------------------------------------------------------------------------------------------- opening and states

void Tfrm_AnimaisEditar::FormShow()
{
    m_ajustandoDatas = true;
    edtNIdentificacao->setDate(Clock::today());
    edtNMesesNascimento->setText("10");
    m_ajustandoDatas = false;
    edtNMesesNascimentoChange();
    DM->FecharQrys();
    carregarRacas(MemTableRacas, {BoxNRaca});
    btnCancelarClick();
}

void Tfrm_AnimaisEditar::LimpaCampos()
{
    for (QLineEdit* e : {edtNProprietario, edtCGC, static_cast<QLineEdit*>(edtProprietario), edtNPropriedade,
                         edtIDSisbov, edtPropriedade, edtSisbovInicial, edtSisbovFinal, edtManejoInicial, edtManejoFinal})
        e->clear();
    BoxTipoEntrada->setCurrentIndex(0);
    for (QCheckBox* c : {chkSexo, chkNascimento, chkIdentificacao, chkRaca})
        c->setChecked(false);
    BoxNSexo->setCurrentIndex(-1);
    BoxNRaca->setCurrentIndex(-1);
    // The birth date stays the months of its box before the identification date.
    m_ajustandoDatas = true;
    edtNIdentificacao->setDate(Clock::today());
    m_ajustandoDatas = false;
    edtNMesesNascimentoChange();
    MemTableAnimais->cancel();
    MemTableAnimais->emptyTable();
    // A search left in the lines would hide part of the next lists.
    painelAnimais->searchLine()->clear();
    painelNumeros->searchLine()->clear();
    QryNumeros->close();
    painelAnimais->updateCount();
    painelNumeros->updateCount();
}

void Tfrm_AnimaisEditar::btnCancelarClick()
{
    grpCabecalho->setEnabled(false);
    grpFaixaDadosPrincipais->setEnabled(false);
    grpAnimaisEdicao->setEnabled(false);
    LimpaCampos();
    btnNovo->setEnabled(true);
    btnCancelar->setEnabled(false);
    btnSalvar->setEnabled(false);
    Progresso->setValue(0);
    btnNovo->setFocus();
}

void Tfrm_AnimaisEditar::btnFecharClick() { close(); }

void Tfrm_AnimaisEditar::btnNovoClick()
{
    grpCabecalho->setEnabled(true);
    btnNovo->setEnabled(false);
    btnCancelar->setEnabled(true);
    edtProprietarioClickBtn();
}

void Tfrm_AnimaisEditar::edtProprietarioClickBtn()
{
    DM->FecharQrys();
    DM->Repasse.SomenteCertificadas = "S";
    if (!escolherEraProdutor())
        return;
    CaixasEraProdutor{edtNProprietario, edtCGC, edtProprietario, edtNPropriedade, edtIDSisbov, edtPropriedade}
        .preencher(*DM->QryConsulta);
    QryNumeros->close();
    QryNumeros->setParam("cod_proprietario", edtNProprietario->text().toLongLong());
    QryNumeros->setParam("cod_propriedade", edtNPropriedade->text().toLongLong());
    try {
        QryNumeros->open();
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    painelNumeros->updateCount();
    grpCabecalho->setEnabled(false);
    grpFaixaDadosPrincipais->setEnabled(true);
    edtSisbovInicial->setFocus();
}

bool Tfrm_AnimaisEditar::edtSisbovInicialExit() { return faixaSisbov->sairInicial(); }
bool Tfrm_AnimaisEditar::edtSisbovFinalExit() { return faixaSisbov->sairFinal(); }

void Tfrm_AnimaisEditar::sTitleBarItems1Click() { ManualOnline::abrir(QStringLiteral("#_Toc818610"), this); }

// ------------------------------------------------------------------------------------------- dates

void Tfrm_AnimaisEditar::edtNMesesNascimentoChange()
{
    mesesDigitados(edtNNascimento, edtNIdentificacao, edtNMesesNascimento, m_ajustandoDatas);
}

void Tfrm_AnimaisEditar::edtNNascimentoChange()
{
    datasMudaram(edtNNascimento, edtNIdentificacao, edtNMesesNascimento, m_ajustandoDatas);
}

void Tfrm_AnimaisEditar::edtNIdentificacaoChange() { edtNNascimentoChange(); }

// ------------------------------------------------------------------------------------------- gathering animals

QHash<qint64, int> Tfrm_AnimaisEditar::numerosListados() const
{
    QHash<qint64, int> out;
    const int f = MemTableAnimais->fieldByName("NRO_SISBOV").index();
    for (int r = 0; r < MemTableAnimais->recordCount(); ++r)
        out.insert(MemTableAnimais->valueAt(r, f).toLongLong(), r);
    return out;
}

void Tfrm_AnimaisEditar::adicionarAnimal(int linha, QHash<qint64, int>* listados)
{
    const Dataset* q = QryNumeros;
    auto valor = [q, linha](const char* campo) { return q->valueAt(linha, q->fieldByName(campo).index()); };
    const qint64 numero = valor("NRO_SISBOV").toLongLong();
    if (listados ? listados->contains(numero) : MemTableAnimais->find("NRO_SISBOV", {qlonglong(numero)}) >= 0)
        return;
    const QString entrada = AlteracaoAnimais::textoEntrada(valor("ID_TIPO_ENTRADA"));
    const QString sexo = valor("SEXO").toString().trimmed().left(1);
    const QString raca = valor("RACA").toString().trimmed();
    const QString racaDescricao = valor("RACA_DESCRICAO").toString();
    const bool antes = Adicionando;
    Adicionando = true;
    MemTableAnimais->append();
    MemTableAnimais->setValue("NRO_SISBOV", qlonglong(numero));
    MemTableAnimais->setValue("MANEJO", valor("MANEJO"));
    for (const char* f : {"NASCIMENTO", "N_NASCIMENTO"})
        MemTableAnimais->setValue(f, valor("DATA_NASC"));
    for (const char* f : {"IDENTIFICACAO", "N_IDENTIFICACAO"})
        MemTableAnimais->setValue(f, valor("DATA_IDENTIFICACAO"));
    m_ajustandoRaca = true;
    for (const char* f : {"RACA", "N_RACA"})
        MemTableAnimais->setValue(f, raca);
    m_ajustandoRaca = false;
    for (const char* f : {"RACA_DESCRICAO", "N_RACA_DESCRICAO"})
        MemTableAnimais->setValue(f, racaDescricao);
    for (const char* f : {"SEXO", "N_SEXO"})
        MemTableAnimais->setValue(f, sexo);
    for (const char* f : {"Entrada", "N_Entrada"})
        MemTableAnimais->setValue(f, entrada);
    MemTableAnimais->post();
    Adicionando = antes;
    if (listados)
        listados->insert(numero, MemTableAnimais->row());
}

void Tfrm_AnimaisEditar::atualizarPainel()
{
    bool linhas = !MemTableAnimais->isEmpty();
    if (!linhas && MemTableAnimais->filtered()) {
        // The search line may hide every row; the list is empty only when it holds none at all.
        TodasAsLinhas todas(MemTableAnimais);
        linhas = !MemTableAnimais->isEmpty();
    }
    grpAnimaisEdicao->setEnabled(linhas);
    btnSalvar->setEnabled(linhas);
    painelAnimais->updateCount();
}

void Tfrm_AnimaisEditar::GridNumerosDblClick()
{
    if (!QryNumeros->active() || QryNumeros->isEmpty() || QryNumeros->row() < 0)
        return;
    MemTableAnimais->post();
    adicionarAnimal(QryNumeros->row());
    atualizarPainel();
}

bool Tfrm_AnimaisEditar::conferirFaixa(int& digitos)
{
    const QString ini = edtSisbovInicial->text();
    const QString fim = edtSisbovFinal->text();
    if (ini.size() == 15 && fim.size() == 15) {
        digitos = 15;
        return conferirFaixaSisbov(this, edtSisbovInicial, edtSisbovFinal);
    }
    if (ini.size() == 6 && fim.size() == 6 && RotinasSisbov::SoNumeros(ini) == ini &&
        RotinasSisbov::SoNumeros(fim) == fim) {
        digitos = 6;
        faixaDeManejos(edtSisbovInicial, edtSisbovFinal);
        return true;
    }
    Prompt::error(windowTitle(),
                  QString("Informe nas duas caixas números Sisbov completos (15 dígitos) ou manejos (6 dígitos)."),
                  this);
    edtSisbovInicial->setFocus();
    return false;
}

void Tfrm_AnimaisEditar::ProcessarFaixa(Modo modo)
{
    int digitos = 0;
    if (!conferirFaixa(digitos))
        return;
    MemTableAnimais->post();
    {
        Ocupado ocupado({grpCabecalho, grpFaixaDadosPrincipais, grpAnimaisEdicao, grpDB});
        TodasAsLinhas todasNumeros(QryNumeros);
        TodasAsLinhas todasAnimais(MemTableAnimais);
        Dataset* origem = modo == Modo::Adicionar ? QryNumeros : MemTableAnimais;
        // The rows of the range, taken from what is listed: a wide range is never walked number by number.
        QList<int> linhas;
        if (digitos == 15) {
            const qint64 ini = edtSisbovInicial->text().left(14).toLongLong();
            const qint64 fim = edtSisbovFinal->text().left(14).toLongLong();
            const int f = origem->fieldByName("NRO_SISBOV").index();
            for (int r = 0; r < origem->recordCount(); ++r) {
                const qint64 base = origem->valueAt(r, f).toLongLong() / 10;
                if (base >= ini && base <= fim)
                    linhas << r;
            }
        } else {
            linhas = primeiraLinhaPorManejo(origem, edtSisbovInicial->text().toInt(), edtSisbovFinal->text().toInt(),
                                            "NRO_SISBOV", "MANEJO")
                         .values();
        }
        if (modo == Modo::Adicionar) {
            QHash<qint64, int> listados = numerosListados();
            int i = 0;
            for (int r : linhas) {
                adicionarAnimal(r, &listados);
                deixarPassarEventos(++i);
            }
        } else {
            std::sort(linhas.begin(), linhas.end(), std::greater<int>());
            for (int r : linhas) {
                MemTableAnimais->setRow(r);
                MemTableAnimais->remove();
            }
        }
    }
    MemTableAnimais->first();
    atualizarPainel();
}

void Tfrm_AnimaisEditar::btnAdicionarClick() { ProcessarFaixa(Modo::Adicionar); }
void Tfrm_AnimaisEditar::btnExcluirClick() { ProcessarFaixa(Modo::Remover); }

void Tfrm_AnimaisEditar::btnRemoverClick()
{
    MemTableAnimais->cancel();
    if (MemTableAnimais->isEmpty() || MemTableAnimais->row() < 0)
        return;
    MemTableAnimais->remove();
    atualizarPainel();
}

// ------------------------------------------------------------------------------------------- grid rules

void Tfrm_AnimaisEditar::MemTableAnimaisBeforeInsert(Dataset&)
{
    // Rows come only from the farm's list, never from the grid.
    if (!Adicionando)
        throw AbortAction{};
}

void Tfrm_AnimaisEditar::MemTableAnimaisBeforePost(Dataset& d)
{
    // A new value typed in the grid that is not one the animal can take goes back to the old value.
    auto voltar = [&d](const char* novo, const char* velho) { d.setValue(novo, d.value(velho)); };
    const QString sexo = d.fieldByName("N_SEXO").asString();
    if (sexo != "M" && sexo != "F")
        voltar("N_SEXO", "SEXO");
    const QString entrada = d.fieldByName("N_Entrada").asString().trimmed();
    if (entrada != d.fieldByName("Entrada").asString() && !entradaValida(entrada))
        voltar("N_Entrada", "Entrada");
    const QString raca = d.fieldByName("N_RACA").asString().trimmed();
    if (raca == d.fieldByName("RACA").asString()) {
        voltar("N_RACA_DESCRICAO", "RACA_DESCRICAO");
        return;
    }
    const int r = linhaDaRaca(MemTableRacas, raca);
    m_ajustandoRaca = true;
    if (r >= 0) {
        d.setValue("N_RACA", MemTableRacas->valueAt(r, 0));
        d.setValue("N_RACA_DESCRICAO", MemTableRacas->valueAt(r, 1));
    } else {
        voltar("N_RACA", "RACA");
        voltar("N_RACA_DESCRICAO", "RACA_DESCRICAO");
    }
    m_ajustandoRaca = false;
}

void Tfrm_AnimaisEditar::novaRacaDigitada()
{
    // A complete code typed shows its breed at once; the post decides what stays.
    if (m_ajustandoRaca || Adicionando)
        return;
    const QString codigo = MemTableAnimais->fieldByName("N_RACA").asString();
    const int r = codigo.size() == 2 ? linhaDaRaca(MemTableRacas, codigo) : -1;
    if (r < 0)
        return;
    m_ajustandoRaca = true;
    MemTableAnimais->setValue("N_RACA", MemTableRacas->valueAt(r, 0));
    MemTableAnimais->setValue("N_RACA_DESCRICAO", MemTableRacas->valueAt(r, 1));
    m_ajustandoRaca = false;
}

void Tfrm_AnimaisEditar::aplicarValores()
{
    const bool sexo = chkSexo->isChecked() && !BoxNSexo->currentText().isEmpty();
    const bool raca = chkRaca->isChecked() && !BoxNRaca->code().isEmpty();
    if (!sexo && !raca && !chkNascimento->isChecked() && !chkIdentificacao->isChecked() && !chkEntrada->isChecked())
        return;
    Dataset* d = MemTableAnimais;
    d->edit();
    if (sexo)
        d->setValue("N_SEXO", BoxNSexo->currentText().left(1));
    if (chkNascimento->isChecked())
        d->setValue("N_NASCIMENTO", edtNNascimento->date());
    if (chkIdentificacao->isChecked())
        d->setValue("N_IDENTIFICACAO", edtNIdentificacao->date());
    if (raca) {
        m_ajustandoRaca = true;
        d->setValue("N_RACA", BoxNRaca->code());
        d->setValue("N_RACA_DESCRICAO", TwoColumnComboBox::fieldsOf(BoxNRaca->currentText()).value(1));
        m_ajustandoRaca = false;
    }
    if (chkEntrada->isChecked())
        d->setValue("N_Entrada", BoxTipoEntrada->currentText());
    d->post();
}

void Tfrm_AnimaisEditar::GridAnimaisDblClick()
{
    if (!MemTableAnimais->active() || MemTableAnimais->isEmpty() || MemTableAnimais->row() < 0)
        return;
    aplicarValores();
    GridAnimais->viewport()->update();
}

void Tfrm_AnimaisEditar::btnAplicarClick()
{
    if (!chkSexo->isChecked() && !chkNascimento->isChecked() && !chkIdentificacao->isChecked() &&
        !chkRaca->isChecked() && !chkEntrada->isChecked())
        return;
    MemTableAnimais->post();
    const auto [inicial, final_] = faixaDeManejos(edtManejoInicial, edtManejoFinal);
    {
        Ocupado ocupado({grpCabecalho, grpFaixaDadosPrincipais, grpAnimaisEdicao, grpDB});
        TodasAsLinhas todas(MemTableAnimais);
        // Each management number of the range goes to the first row that carries it, in number order.
        const QMap<int, int> primeiro = primeiraLinhaPorManejo(MemTableAnimais, inicial, final_, "NRO_SISBOV", "MANEJO");
        Progresso->setRange(0, std::max(1, int(primeiro.size())));
        int i = 0;
        for (const int linha : primeiro) {
            MemTableAnimais->setRow(linha);
            aplicarValores();
            Progresso->setValue(++i);
            deixarPassarEventos(i);
        }
    }
    Progresso->setValue(0);
    MemTableAnimais->first();
}

// ------------------------------------------------------------------------------------------- spreadsheet

void Tfrm_AnimaisEditar::btnExcelClick()
{
    planilhaDaLista(this, btnExcel, QStringLiteral("Edição de Animais"),
                    QStringLiteral("Erro ao exportar lista Animais para Edição!"), GridAnimais, MemTableAnimais,
                    QStringLiteral("Importar Cadastro de Animais"), [this](const QString& a) { importarArquivo(a); });
}

bool Tfrm_AnimaisEditar::importarArquivo(const QString& arquivo)
{
    if (!lerPlanilha(this, arquivo, GridImportar))
        return false;
    ImportarPlanilha();
    return true;
}

void Tfrm_AnimaisEditar::ImportarPlanilha()
{
    const SpreadsheetTable& t = GridImportar;
    const int cSisbov = coluna(t, QString("Nº Sisbov"));
    const int cNascimento = coluna(t, "Nascimento*");
    const int cIdentificacao = coluna(t, QString("Identificação*"));
    const int cRacaCod = coluna(t, QString("Cód Raça*"));
    const int cRaca = coluna(t, QString("Raça*"));
    const int cSexo = coluna(t, "Sexo*");
    const int cEntrada = coluna(t, "Entrada*");
    if (!colunasSuficientes(this, cSisbov + cNascimento + cIdentificacao + cRaca + cSexo + cEntrada))
        return;
    MemTableAnimais->post();
    QStringList recusadas;
    if (cSisbov >= 0) {
        Ocupado ocupado({grpCabecalho, grpFaixaDadosPrincipais, grpAnimaisEdicao, grpDB});
        TodasAsLinhas todasNumeros(QryNumeros);
        TodasAsLinhas todas(MemTableAnimais);
        QHash<qint64, int> vivos;
        if (QryNumeros->active()) {
            const int f = QryNumeros->fieldByName("NRO_SISBOV").index();
            for (int r = 0; r < QryNumeros->recordCount(); ++r)
                vivos.insert(QryNumeros->valueAt(r, f).toLongLong(), r);
        }
        QHash<qint64, int> listados = numerosListados();
        Field& campoData = MemTableAnimais->fieldByName("N_NASCIMENTO");
        Progresso->setRange(0, std::max(1, t.rowCount() - 1));
        for (int r = 1; r < t.rowCount(); ++r) {
            Progresso->setValue(r);
            deixarPassarEventos(r);
            const QString digitos = RotinasSisbov::SoNumeros(t.text(r, cSisbov));
            if (digitos.isEmpty())
                continue;
            const qint64 numero = digitos.toLongLong();
            if (!listados.contains(numero) && !vivos.contains(numero)) {
                recusadas << linhaRecusada(r, digitos, QString("não é um animal vivo deste produtor nesta propriedade"));
                continue;
            }
            // Every cell is read before anything is written: a row with a bad cell is left as it was.
            QStringList erros;
            const auto nascimento = dataCelula(t, r, cNascimento, campoData, "Nascimento*", erros);
            const auto identificacao = dataCelula(t, r, cIdentificacao, campoData, QString("Identificação*"), erros);
            const QString sexo = textoCelula(t, r, cSexo).left(1).toUpper();
            if (!sexo.isEmpty() && sexo != "M" && sexo != "F")
                erros << QString("Sexo* \"%1\"").arg(textoCelula(t, r, cSexo));
            const QString entrada = textoCelula(t, r, cEntrada).toUpper();
            if (!entrada.isEmpty() && !entradaValida(entrada))
                erros << QString("Entrada* \"%1\"").arg(textoCelula(t, r, cEntrada));
            if (!erros.isEmpty()) {
                recusadas << linhaRecusada(r, digitos, QString("valor inválido em ") + erros.join(", "));
                continue;
            }
            if (!listados.contains(numero))
                adicionarAnimal(vivos.value(numero), &listados);
            MemTableAnimais->setRow(listados.value(numero));
            // The breed is what the user changed on the sheet: its code, or else its name.
            const QString codigo = textoCelula(t, r, cRacaCod).toUpper();
            const QString nome = textoCelula(t, r, cRaca);
            int raca = -1;
            if (!codigo.isEmpty() && codigo != MemTableAnimais->value("N_RACA").toString()) {
                raca = linhaDaRaca(MemTableRacas, codigo);
                if (raca < 0)
                    erros << QString("Cód Raça* \"%1\" não cadastrada").arg(codigo);
            } else if (!nome.isEmpty() && nome != MemTableAnimais->value("N_RACA_DESCRICAO").toString()) {
                raca = MemTableRacas->find("Descricao", {nome}, Dataset::CaseInsensitive);
                if (raca < 0)
                    erros << QString("Raça* \"%1\" não cadastrada").arg(nome);
            }
            if (!erros.isEmpty()) {
                recusadas << linhaRecusada(r, digitos, erros.join(", "));
                continue;
            }
            MemTableAnimais->edit();
            if (nascimento)
                MemTableAnimais->setValue("N_NASCIMENTO", *nascimento);
            if (identificacao)
                MemTableAnimais->setValue("N_IDENTIFICACAO", *identificacao);
            if (raca >= 0) {
                m_ajustandoRaca = true;
                MemTableAnimais->setValue("N_RACA", MemTableRacas->valueAt(raca, 0));
                MemTableAnimais->setValue("N_RACA_DESCRICAO", MemTableRacas->valueAt(raca, 1));
                m_ajustandoRaca = false;
            }
            if (!sexo.isEmpty())
                MemTableAnimais->setValue("N_SEXO", sexo);
            if (!entrada.isEmpty())
                MemTableAnimais->setValue("N_Entrada", entrada);
            MemTableAnimais->post();
        }
    }
    Progresso->setValue(0);
    MemTableAnimais->first();
    atualizarPainel();
    avisarImportacao(this, recusadas);
}

// ------------------------------------------------------------------------------------------- save

bool Tfrm_AnimaisEditar::alterada(int row) const
{
    const Dataset* d = MemTableAnimais;
    for (const auto& [velho, novo] : kPares) {
        const Field& f = d->fieldByName(velho);
        if (!iguais(d->valueAt(row, f.index()), d->valueAt(row, d->fieldByName(novo).index()),
                    f.dataType() == FieldType::Date))
            return true;
    }
    return false;
}

int Tfrm_AnimaisEditar::contarAlteradas()
{
    // Every listed animal counts, whatever the grid's search line shows.
    TodasAsLinhas todas(MemTableAnimais);
    int n = 0;
    for (int r = 0; r < MemTableAnimais->recordCount(); ++r)
        if (alterada(r))
            ++n;
    return n;
}

void Tfrm_AnimaisEditar::btnSalvarClick()
{
    MemTableAnimais->post();
    bool vazia = MemTableAnimais->isEmpty();
    if (vazia && MemTableAnimais->filtered()) {
        TodasAsLinhas todas(MemTableAnimais);
        vazia = MemTableAnimais->isEmpty();
    }
    if (vazia) {
        btnCancelarClick();
        return;
    }
    const int n = contarAlteradas();
    if (Box_Motivo->currentText().isEmpty()) {
        Prompt::plain(QStringLiteral("Telva"), QStringLiteral("Informe um motivo!"), this);
        Box_Motivo->setFocus();
        return;
    }
    if (n == 0) {
        Prompt::warning(windowTitle(),
                        "Não há registros aptos salvar a edição, revise e caso não queira continuar clique em "
                        "cancelar!",
                        this);
        return;
    }
    Prompt::Request r;
    r.kind = Prompt::Kind::Question;
    r.title = windowTitle();
    r.text = QString("Há %1 Registro(s) apto(s) para edição, deseja continuar?").arg(n);
    r.buttons = Prompt::Yes | Prompt::No;
    r.defaultButton = Prompt::No;
    if (Prompt::show(r, this) == Prompt::Yes)
        SalvarAlteracao();
}

bool Tfrm_AnimaisEditar::SalvarAlteracao()
{
    AlteracaoAnimais::Alteracao alteracao;
    alteracao.codProprietario = edtNProprietario->text().toLongLong();
    alteracao.codPropriedade = edtNPropriedade->text().toLongLong();
    alteracao.data = Clock::today();
    alteracao.motivo = Box_Motivo->currentText();
    {
        TodasAsLinhas todas(MemTableAnimais);
        const Dataset* d = MemTableAnimais;
        auto valor = [d](int r, const char* campo) { return d->valueAt(r, d->fieldByName(campo).index()); };
        auto mudou = [&](int r, const char* velho, const char* novo, bool data) {
            return !iguais(valor(r, velho), valor(r, novo), data);
        };
        for (int r = 0; r < d->recordCount(); ++r) {
            if (!alterada(r))
                continue;
            // Only what the user changed goes: the other values stay as they are stored now.
            AlteracaoAnimais::Mudanca m;
            m.nroSisbov = valor(r, "NRO_SISBOV").toLongLong();
            if (mudou(r, "NASCIMENTO", "N_NASCIMENTO", true))
                m.nascimento = valor(r, "N_NASCIMENTO").toDate();
            if (mudou(r, "IDENTIFICACAO", "N_IDENTIFICACAO", true))
                m.identificacao = valor(r, "N_IDENTIFICACAO").toDate();
            if (mudou(r, "RACA", "N_RACA", false))
                m.raca = valor(r, "N_RACA").toString();
            if (mudou(r, "SEXO", "N_SEXO", false))
                m.sexo = valor(r, "N_SEXO").toString();
            if (mudou(r, "Entrada", "N_Entrada", false))
                m.tipoEntrada = AlteracaoAnimais::tipoEntrada(valor(r, "N_Entrada").toString());
            alteracao.animais.append(m);
        }
    }

    DM->FecharQrys();
    AlteracaoAnimais::Resultado r;
    try {
        // The window takes no input while the transaction is open; its messages still pass.
        ModalProgress progresso(this, windowTitle(), "Gravando as alterações...", false);
        r = AlteracaoAnimais::salvarAlteracao(*DM->Conexao, alteracao, [this, &progresso](int maximo, int posicao) {
            Progresso->setRange(0, std::max(1, maximo));
            Progresso->setValue(posicao);
            progresso.step(maximo, posicao);
        });
    } catch (const DbError& e) {
        Progresso->setValue(0);
        Prompt::error(windowTitle(), e, this);
        return false;
    }
    Progresso->setValue(0);
    if (!r.recusados.isEmpty()) {
        QList<QPair<qint64, QString>> recusados;
        for (const AlteracaoAnimais::Recusa& x : r.recusados)
            recusados.append({x.nroSisbov, x.motivo});
        avisarRecusados(recusados);
        return false;
    }
    if (r.conflito) {
        Prompt::Request m;
        m.kind = Prompt::Kind::Error;
        m.title = windowTitle();
        m.text = "Outro usuário alterou os mesmos animais neste mesmo momento: nada foi salvo.\r\n\r\nFeche a "
                 "edição, liste os animais de novo para ver os dados atuais e refaça as alterações.";
        m.details = r.conflito->details();
        Prompt::show(m, this);
        return false;
    }
    if (!r.gravado) {
        Prompt::warning(windowTitle(),
                        "Os animais listados já têm gravados os valores novos: não há o que salvar.", this);
        return false;
    }
    Prompt::information(windowTitle(),
                        "Animais Salvos com Sucesso!\r\n\r\nNº da Coleta de Alteração = " + QString::number(r.idColeta) +
                            "\r\n\r\nNº do Lote de Alteração de Animais = " + QString::number(r.idAlteracao),
                        this);
    btnCancelarClick();
    return true;
}

void Tfrm_AnimaisEditar::avisarRecusados(const QList<QPair<qint64, QString>>& recusados)
{
    QStringList linhas;
    for (const auto& [numero, motivo] : recusados)
        linhas << QString("%1: %2").arg(numero).arg(motivo);
    // The first animal at fault is shown in the grid.
    if (!recusados.isEmpty())
        MemTableAnimais->locate("NRO_SISBOV", qlonglong(recusados.first().first));
    Prompt::error(windowTitle(),
                  "Nenhuma alteração foi salva: os animais abaixo não podem ser alterados assim.\r\n\r\n" +
                      listaLimitada(linhas) +
                      "\r\n\r\nCorrija os valores ou retire esses animais da lista e salve novamente.",
                  this);
}
