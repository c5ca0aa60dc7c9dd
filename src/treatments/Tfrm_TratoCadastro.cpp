/*
 * Records a sanitary-treatment lot. The user picks an owner and property, whose living animals
 * fill the farm list. Animals are gathered from that list, a Sisbov range, a collection, a lot or
 * a text file, then products are chosen and given to the animals, and the whole is saved with
 * TratamentoAnimais::salvar. The real state is m_listas, holding the listed animals, the product
 * list and each animal's treatments, together with m_fazenda and m_numerosFazenda for the farm's
 * animals. The four Datasets are only screen copies, which mostrarAnimais, mostrarProdutos and
 * mostrarTratosAnimal rebuild after each change. FormShow chooses between editing a lot picked in
 * the search and starting a new one.
 */
#include "Tfrm_TratoCadastro.h"
#include "core/TDM.h"
#include "platform/SpecialFolders.h"
#include "registers/CaixasColeta.h"
#include "registers/FaixaSisbov.h"
#include "registers/PadraoCadastro.h"
#include "registers/TelasAnimais.h"
#include "registers/animals/ListaNumeros.h"
#include "registers/deaths/ComponentesMortes.h"
#include "widgets/Caixas.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/FileDialogs.h"
#include "widgets/FormRegistry.h"
#include "widgets/ModalForms.h"
#include "widgets/Prompt.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

using ComponentesMortes::botaoIcone;
using TratamentoAnimais::Animal;
using TratamentoAnimais::Produto;

namespace {

// An in-memory list owned by the window.
Dataset* novaLista(QObject* dono, const char* nome)
{
    // The parent dono frees the list with the window.
    auto* d = new Dataset(dono);
    d->name = QString::fromLatin1(nome);
    return d;
}

// The fields of a product line, after the ones a list puts first.
void camposDoProduto(Dataset* d)
{
    // The order of these fields must match valoresDoProduto, because rows are appended as
    // positional value lists.
    d->addFieldDef("ID_PRODUTO", FieldType::BigInt, 0, "#");
    d->addFieldDef("DESCRICAO", FieldType::String, 50, "Descrição");
    d->addFieldDef("DIAS_CARENCIA", FieldType::Integer, 0, "Carência");
    d->addFieldDef("FIM_TRATO", FieldType::Date, 0, "Fim da Carência");
    d->addFieldDef("INDICACAO", FieldType::String, 40, "Indicação");
    d->addFieldDef("CATEGORIA", FieldType::String, 40, "Categoria");
    d->addFieldDef("FABRICANTE", FieldType::String, 80, "Fabricante");
    d->addFieldDef("UND", FieldType::String, 5, "UND");
    d->addFieldDef("PRINCIPIO_ATIVO", FieldType::String, 40, "Princípio Ativo");
    d->addFieldDef("LOCAL_APLICACAO", FieldType::String, 40, "Local da Aplicação");
    d->addFieldDef("TIPO_APLICACAO", FieldType::String, 40, "Tipo de Aplicação");
    d->addFieldDef("QTD_DOSAGEM", FieldType::Double, 0, "Dosagem");
    // Where the row stands in its list, so a removal finds it whatever order the grid shows.
    d->addFieldDef("ORDEM", FieldType::Integer)->visible = false;
}

// Gives thirteen values, one per field of camposDoProduto, with ORDEM last. MemTableAnimaisTratos
// puts the animal's number in front to match its extra first field.
QVariantList valoresDoProduto(const Produto& p, int ordem)
{
    // An invalid date becomes a null value, so the cell shows empty.
    return {p.id,  p.descricao,     p.diasCarencia,     p.fimTrato.isValid() ? QVariant(p.fimTrato) : QVariant(),
            p.indicacao, p.categoria, p.fabricante,     p.und,
            p.principioAtivo, p.localAplicacao, p.tipoAplicacao, p.qtdDosagem, ordem};
}

QVariantList valoresDoAnimal(const Animal& a)
{
    // Unknown birth or identification dates become null cells, as in valoresDoProduto.
    auto data = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); };
    // Gives eight values in the field order of MemTableAnimais in criarListas.
    return {a.nroSisbov, a.manejo, data(a.nascimento), data(a.identificacao), a.raca, a.racaDescricao, a.sexo,
            a.entrada};
}

// The two product grids share these columns and differ only in two titles. ORDEM has no column, so
// it never shows.
QList<DatasetModel::Column> colunasProduto(const QString& tituloDescricao, const QString& tituloPrincipio)
{
    return {{"ID_PRODUTO", "#", 50},
            {"DESCRICAO", tituloDescricao, 180},
            {"DIAS_CARENCIA", "Carência", 65},
            {"FIM_TRATO", "Fim da Carência", 95},
            {"INDICACAO", "Indicação"},
            {"CATEGORIA", "Categoria"},
            {"FABRICANTE", "Fabricante"},
            {"UND", "UND", 45},
            {"PRINCIPIO_ATIVO", tituloPrincipio},
            {"LOCAL_APLICACAO", "Local da Aplicação"},
            {"TIPO_APLICACAO", "Tipo de Aplicação"},
            {"QTD_DOSAGEM", "Dosagem", 70}};
}

} // namespace

// The order of the build steps matters. criarListas hands datasets to grids that the three criar
// functions create. ligarSinais comes last because it connects to the button pointers and to
// MemTableAnimais, which exist only after the steps before it.
Tfrm_TratoCadastro::Tfrm_TratoCadastro(QWidget* parent) : TelaComAbertura(parent)
{
    setObjectName("frm_TratoCadastro");
    setWindowTitle(QStringLiteral("Trato Sanitário"));
    auto* lay = new QVBoxLayout(this);
    criarCabecalho(lay);
    grpAnimaisTratamento = new QGroupBox(QStringLiteral("Tratamento de Animais"), this);
    grpAnimaisTratamento->setObjectName("grpAnimaisTratamento");
    auto* divisao = new QSplitter(Qt::Horizontal, grpAnimaisTratamento);
    divisao->addWidget(criarFazenda());
    divisao->addWidget(criarAnimais());
    divisao->addWidget(criarProdutos());
    // The stretch factors of 2:4:4 share out any growth of the window. setSizes gives only the
    // starting widths.
    divisao->setStretchFactor(0, 2);
    divisao->setStretchFactor(1, 4);
    divisao->setStretchFactor(2, 4);
    divisao->setSizes({290, 500, 470});
    auto* g = new QVBoxLayout(grpAnimaisTratamento);
    g->addWidget(divisao);
    lay->addWidget(grpAnimaisTratamento, 1);
    // The four button pointers are passed in and used by ligarSinais, so this call must come
    // before it.
    grpDB = PadraoCadastro::criarPainelBotoes(this, btnNovo, btnSalvar, btnCancelar, btnFechar);
    lay->addWidget(grpDB);
    criarListas();
    ligarSinais();
    resize(1280, 720);
}

void Tfrm_TratoCadastro::criarCabecalho(QVBoxLayout* lay)
{
    // criarCaixasCabecalho provides the owner and property boxes that the next lines name and the
    // Lote box joins.
    grpCabecalho = criarCaixasCabecalho(this);
    Caixas::nomear(edtNProprietario, QStringLiteral("# Proprietário"));
    Caixas::nomear(edtNPropriedade, QStringLiteral("# Propriedade"));
    edtProprietario->setButtonHint(QStringLiteral("Escolher Proprietário e Propriedade"));
    edtNLote = Caixas::novaCaixa(grpCabecalho, "edtNLote");
    edtNLote->setReadOnly(true);
    edtNLote->setMaximumWidth(80);
    auto* g = qobject_cast<QGridLayout*>(grpCabecalho->layout());
    // columnCount() puts the Lote box to the right of the columns the header already uses.
    Caixas::rotular(g, QStringLiteral("Lote"), edtNLote, 0, g->columnCount());
    lay->addWidget(grpCabecalho);
}

// The farm's living animals, the range boxes and the other sources of animals.
QWidget* Tfrm_TratoCadastro::criarFazenda()
{
    auto* w = new QWidget(grpAnimaisTratamento);
    auto* l = new QGridLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    painelNumeros = new GridPanel(w);
    GridNumeros = painelNumeros->grid();
    GridNumeros->setObjectName("GridNumeros");
    GridNumeros->setAccessibleName(QStringLiteral("Animais da Propriedade"));
    auto* rotulo = new QLabel(QStringLiteral("Animais da Propriedade (duplo clique adiciona)"), w);
    rotulo->setBuddy(GridNumeros);
    l->addWidget(rotulo, 0, 0, 1, 3);
    l->addWidget(painelNumeros, 1, 0, 1, 3);
    // The two range boxes are wrapped by m_faixa in ligarSinais.
    FaixaSisbov::criarCaixas(w, edtSisbovInicial, edtSisbovFinal);
    Caixas::rotular(l, QStringLiteral("Sisbov/Manejo Inicial"), edtSisbovInicial, 1, 0, 3);
    Caixas::rotular(l, QStringLiteral("Sisbov/Manejo Final"), edtSisbovFinal, 2, 0, 3);
    btnAdicionar = Caixas::novoBotao(w, "btnAdicionar", QStringLiteral("Adicionar!"));
    btnExcluir = botaoIcone(w, "btnExcluir", QStyle::SP_DialogDiscardButton, QStringLiteral("Remover a Faixa da Lista"));
    btnBuscar = Caixas::novoBotao(w, "btnBuscar", QStringLiteral("Buscar..."));
    btnBuscar->setToolTip(QStringLiteral("Animais de uma Coleta, de um Lote ou de um Arquivo"));
    l->addWidget(btnAdicionar, 6, 0);
    l->addWidget(btnExcluir, 6, 1);
    l->addWidget(btnBuscar, 6, 2);
    // Only the farm list's row grows with the panel.
    l->setRowStretch(1, 1);
    return w;
}

// The animals to treat, with the ways of giving them the product list.
QWidget* Tfrm_TratoCadastro::criarAnimais()
{
    auto* w = new QWidget(grpAnimaisTratamento);
    auto* l = new QGridLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto* rotulo = new QLabel(QStringLiteral("Animais para Trato Sanitário"), w);
    painelAnimais = new GridPanel(w);
    GridAnimais = painelAnimais->grid();
    GridAnimais->setObjectName("GridAnimais");
    GridAnimais->setAccessibleName(QStringLiteral("Animais para Trato Sanitário"));
    rotulo->setBuddy(GridAnimais);
    btnRemover = botaoIcone(w, "btnRemover", QStyle::SP_TrashIcon, QStringLiteral("Remover o Animal Selecionado"));
    btnExcel = botaoIcone(w, "btnExcel", QStyle::SP_DialogSaveButton, QStringLiteral("Exportar Animais para Excel"));
    l->addWidget(rotulo, 0, 0, 1, 4);
    l->addWidget(btnRemover, 0, 4);
    l->addWidget(btnExcel, 0, 5);
    l->addWidget(painelAnimais, 1, 0, 1, 6);
    edtManejoInicial = Caixas::novaCaixa(w, "edtManejoInicial");
    edtManejoFinal = Caixas::novaCaixa(w, "edtManejoFinal");
    for (QLineEdit* e : {edtManejoInicial, edtManejoFinal}) {
        // Six digits matches the 000000 display format of Manejo. An empty or non-numeric box
        // reads as 0 in btnAplicarClick.
        Caixas::digitos(e, 6);
        e->setText(QStringLiteral("0"));
        e->setMaximumWidth(90);
    }
    Caixas::rotular(l, QStringLiteral("Manejo Inicial"), edtManejoInicial, 1, 0);
    Caixas::rotular(l, QStringLiteral("Manejo Final"), edtManejoFinal, 1, 1);
    btnAplicar = botaoIcone(w, "btnAplicar", QStyle::SP_DialogApplyButton,
                            QStringLiteral("Aplicar os Tratos aos Animais da Faixa de Manejo"));
    l->addWidget(btnAplicar, 3, 2);
    chkAplicarTratos = new QCheckBox(QStringLiteral("Aplicar Tratos Abaixo"), w);
    chkAplicarTratos->setObjectName("chkAplicarTratos");
    chkSomenteListados = new QCheckBox(QStringLiteral("Somente os Listados"), w);
    chkSomenteListados->setObjectName("chkSomenteListados");
    // LimpaCampos puts only chkAplicarTratos back to checked; chkSomenteListados keeps whatever
    // the user left.
    chkAplicarTratos->setChecked(true);
    chkSomenteListados->setChecked(true);
    btnTodos = Caixas::novoBotao(w, "btnTodos", QStringLiteral("Todos"));
    btnTodos->setToolTip(QStringLiteral("Definir os Tratos para Todos os Animais"));
    l->addWidget(chkAplicarTratos, 3, 3);
    l->addWidget(chkSomenteListados, 3, 4);
    l->addWidget(btnTodos, 3, 5);
    l->setRowStretch(1, 1);
    return w;
}

// The date, the products to give and the products of the selected animal.
QWidget* Tfrm_TratoCadastro::criarProdutos()
{
    auto* w = new QWidget(grpAnimaisTratamento);
    auto* l = new QGridLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    edtDataTrato = Caixas::novaData(w, "edtDataTrato");
    Caixas::rotular(l, QStringLiteral("Data do Tratamento Sanitário"), edtDataTrato, 0, 0);
    GridTratos = new DBGrid(w);
    GridTratos->setObjectName("GridTratos");
    GridTratos->setAccessibleName(QStringLiteral("Produtos para o Trato"));
    // Sorting by title reorders rows, which is why removals use the hidden ORDEM field and not the
    // row position.
    GridTratos->setSortOnTitleClick(true);
    btnAdicionarTrato = Caixas::novoBotao(w, "btnAdicionarTrato", QStringLiteral("Adicionar Produto"));
    btnRemoverTrato = botaoIcone(w, "btnRemoverTrato", QStyle::SP_TrashIcon, QStringLiteral("Remover o Produto da Lista"));
    btnExcelTratos = botaoIcone(w, "btnExcelTratos", QStyle::SP_DialogSaveButton, QStringLiteral("Exportar Produtos para Excel"));
    l->addWidget(btnAdicionarTrato, 1, 1);
    l->addWidget(btnRemoverTrato, 1, 2);
    l->addWidget(btnExcelTratos, 1, 3);
    l->addWidget(GridTratos, 2, 0, 1, 4);
    auto* rotulo = new QLabel(QStringLiteral("Tratos do Animal Selecionado"), w);
    GridTratosAnimal = new DBGrid(w);
    GridTratosAnimal->setObjectName("GridTratosAnimal");
    GridTratosAnimal->setAccessibleName(QStringLiteral("Tratos do Animal Selecionado"));
    GridTratosAnimal->setSortOnTitleClick(true);
    rotulo->setBuddy(GridTratosAnimal);
    btnRemoverTratoAnimal = botaoIcone(w, "btnRemoverTratoAnimal", QStyle::SP_TrashIcon,
                                       QStringLiteral("Remover o Trato do Animal Selecionado"));
    btnExcelAnimaisTratos = botaoIcone(w, "btnExcelAnimaisTratos", QStyle::SP_DialogSaveButton,
                                       QStringLiteral("Exportar os Tratos do Animal para Excel"));
    l->addWidget(rotulo, 3, 0, 1, 2);
    l->addWidget(btnRemoverTratoAnimal, 3, 2);
    l->addWidget(btnExcelAnimaisTratos, 3, 3);
    l->addWidget(GridTratosAnimal, 4, 0, 1, 4);
    l->setColumnStretch(0, 1);
    l->setRowStretch(2, 1);
    l->setRowStretch(4, 1);
    return w;
}

void Tfrm_TratoCadastro::criarListas()
{
    QryNumeros = novaLista(this, "QryNumeros");
    QryNumeros->addFieldDef("NRO_SISBOV", FieldType::BigInt, 0, "Nº Sisbov");
    // With this format a Manejo of 42 shows as 000042.
    QryNumeros->addFieldDef("NRO_MANEJO", FieldType::Integer, 0, "Manejo")->displayFormat = "000000";
    QryNumeros->open();
    DM->QryPesquisaAfterOpen(*QryNumeros);
    GridNumeros->setDataset(QryNumeros);
    GridNumeros->setColumns({{"NRO_SISBOV", "Nº Sisbov", 175}, {"NRO_MANEJO", "Manejo", 60}});

    MemTableAnimais = novaLista(this, "MemTableAnimais");
    MemTableAnimais->addFieldDef("NRO_SISBOV", FieldType::BigInt, 0, "Nº Sisbov");
    MemTableAnimais->addFieldDef("NRO_MANEJO", FieldType::Integer, 0, "Manejo")->displayFormat = "000000";
    MemTableAnimais->addFieldDef("NASCIMENTO", FieldType::Date, 0, "Nascimento");
    MemTableAnimais->addFieldDef("IDENTIFICACAO", FieldType::Date, 0, "Identificação");
    MemTableAnimais->addFieldDef("RACA", FieldType::String, 2, "Cód");
    MemTableAnimais->addFieldDef("RACA_DESCRICAO", FieldType::String, 80, "Raça");
    MemTableAnimais->addFieldDef("SEXO", FieldType::String, 1, "Sexo");
    MemTableAnimais->addFieldDef("Entrada", FieldType::String, 20, "Entrada");
    // Each list is opened after its fields are defined and before it is given to its grid.
    MemTableAnimais->open();
    DM->QryPesquisaAfterOpen(*MemTableAnimais);
    GridAnimais->setDataset(MemTableAnimais);
    GridAnimais->setColumns({{"NRO_SISBOV", "Nº Sisbov", 175},
                             {"NRO_MANEJO", "Manejo", 60},
                             {"NASCIMENTO", "Nascimento", 85},
                             {"IDENTIFICACAO", "Identificação", 85},
                             {"RACA", "Cód", 40},
                             {"RACA_DESCRICAO", "Raça", 110},
                             {"SEXO", "Sexo", 40},
                             {"Entrada", "Entrada", 90}});

    MemTableTratos = novaLista(this, "MemTableTratos");
    camposDoProduto(MemTableTratos);
    MemTableTratos->open();
    GridTratos->setDataset(MemTableTratos);
    GridTratos->setColumns(colunasProduto(QStringLiteral("Descrição"), QStringLiteral("Princípio Ativo")));

    MemTableAnimaisTratos = novaLista(this, "MemTableAnimaisTratos");
    MemTableAnimaisTratos->addFieldDef("NRO_SISBOV", FieldType::BigInt, 0, "Nº Sisbov");
    camposDoProduto(MemTableAnimaisTratos);
    MemTableAnimaisTratos->open();
    GridTratosAnimal->setDataset(MemTableAnimaisTratos);
    // The animal's number leads the columns, matching the extra first field added before
    // camposDoProduto.
    QList<DatasetModel::Column> c{{"NRO_SISBOV", "Nº Sisbov", 175}};
    c << colunasProduto(QStringLiteral("Produto Sanitário"), QStringLiteral("Princípio Ativo/Composição"));
    GridTratosAnimal->setColumns(c);
    for (Dataset* d : {MemTableTratos, MemTableAnimaisTratos}) {
        DM->QryPesquisaAfterOpen(*d);
        // With this pattern a dosage of 1234.5 shows as 1,234.50 in both product grids.
        d->fieldByName("QTD_DOSAGEM").displayFormat = "#,##0.00";
    }
}

void Tfrm_TratoCadastro::ligarSinais()
{
    // The range boxes made in criarFazenda are read again through TratamentoAnimais::faixa in
    // AdicionarRemoverFaixa.
    m_faixa = new CaixasFaixaSisbov(edtSisbovInicial, edtSisbovFinal, FaixaSisbov::Variante::F, nullptr, this);
    connect(edtProprietario, &EditButton::buttonClicked, this, &Tfrm_TratoCadastro::edtProprietarioClickBtn);
    connect(btnNovo, &QPushButton::clicked, this, &Tfrm_TratoCadastro::btnNovoClick);
    connect(btnSalvar, &QPushButton::clicked, this, &Tfrm_TratoCadastro::btnSalvarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &Tfrm_TratoCadastro::btnCancelarClick);
    connect(btnFechar, &QPushButton::clicked, this, &Tfrm_TratoCadastro::btnFecharClick);
    connect(GridNumeros, &DBGrid::rowDoubleClicked, this, &Tfrm_TratoCadastro::GridNumerosDblClick);
    connect(btnAdicionar, &QPushButton::clicked, this, &Tfrm_TratoCadastro::btnAdicionarClick);
    connect(btnExcluir, &QToolButton::clicked, this, &Tfrm_TratoCadastro::btnExcluirClick);
    connect(btnBuscar, &QPushButton::clicked, this, &Tfrm_TratoCadastro::btnBuscarClick);
    connect(btnRemover, &QToolButton::clicked, this, &Tfrm_TratoCadastro::btnRemoverClick);
    connect(btnAdicionarTrato, &QPushButton::clicked, this, &Tfrm_TratoCadastro::btnAdicionarTratoClick);
    connect(btnRemoverTrato, &QToolButton::clicked, this, &Tfrm_TratoCadastro::btnRemoverTratoClick);
    connect(GridAnimais, &DBGrid::rowDoubleClicked, this, &Tfrm_TratoCadastro::GridAnimaisDblClick);
    connect(btnTodos, &QPushButton::clicked, this, &Tfrm_TratoCadastro::btnTodosClick);
    connect(btnAplicar, &QToolButton::clicked, this, &Tfrm_TratoCadastro::btnAplicarClick);
    connect(btnRemoverTratoAnimal, &QToolButton::clicked, this, &Tfrm_TratoCadastro::btnRemoverTratoAnimalClick);
    connect(btnExcel, &QToolButton::clicked, this, &Tfrm_TratoCadastro::btnExcelClick);
    connect(btnExcelTratos, &QToolButton::clicked, this, &Tfrm_TratoCadastro::btnExcelTratosClick);
    connect(btnExcelAnimaisTratos, &QToolButton::clicked, this, &Tfrm_TratoCadastro::btnExcelAnimaisTratosClick);
    // The selected animal's products follow the selection.
    connect(MemTableAnimais, &Dataset::currentChanged, this, [this] {
        // mostrarAnimais sets m_mostrandoAnimais while it rebuilds, so moves during the rebuild do
        // not trigger this refresh.
        if (!m_mostrandoAnimais)
            mostrarTratosAnimal();
    });
}

// ---------------------------------------------------------------- opening, states

void Tfrm_TratoCadastro::FormShow()
{
    // Today is set first, so a new lot starts with today's date; an edited lot overwrites it
    // below.
    edtDataTrato->setDate(Clock::today());
    // Edit mode means a row of the lot search is available; without one the window starts empty.
    m_editando = PadraoCadastro::haLinhaDaPesquisa();
    if (!m_editando) {
        // With m_editando false, btnCancelarClick resets the window instead of closing it.
        btnCancelarClick();
        return;
    }
    // The header comes from the current row of the shared search query.
    const Dataset* q = DM->QryPesquisa;
    edtNLote->setText(q->fieldByName("ID").asString());
    edtNProprietario->setText(q->fieldByName("COD_PROPRIETARIO").asString());
    edtCGC->setText(q->fieldByName("CPF_CGC").asString());
    edtProprietario->setText(q->fieldByName("NOME_PRO").asString());
    edtNPropriedade->setText(q->fieldByName("COD_PROPRIEDADE").asString());
    edtIDSisbov->setText(q->fieldByName("ID_SISBOV").asString());
    edtPropriedade->setText(q->fieldByName("RAZAO_SOCIAL").asString());
    edtDataTrato->setDate(q->fieldByName("DATA").asDate());
    try {
        abrirFazenda();
        // abrirFazenda runs first, so the farm's animals are known before the lot's saved lines
        // are loaded. If either step throws, the error is shown and the window goes on with what
        // was loaded.
        m_listas.carregar(TratamentoAnimais::carregar(*DM->Conexao, edtNLote->text().toLongLong()));
    } catch (const DbError& e) {
        Prompt::error(titulo(), e, this);
    }
    mostrarAnimais();
    mostrarProdutos();
    grpCabecalho->setEnabled(true);
    grpAnimaisTratamento->setEnabled(true);
    btnCancelar->setEnabled(true);
    // In edit mode Cancel is the only way out, and btnCancelarClick then closes the window.
    btnNovo->setVisible(false);
    btnFechar->setVisible(false);
    // Enables Save, and locks the date, when the loaded lot has animals or products.
    MemTableAnimaisAfterPost();
}

void Tfrm_TratoCadastro::btnNovoClick()
{
    grpCabecalho->setEnabled(true);
    btnNovo->setEnabled(false);
    btnCancelar->setEnabled(true);
    // A new lot goes straight to choosing the owner and property.
    edtProprietarioClickBtn();
}

void Tfrm_TratoCadastro::edtProprietarioClickBtn()
{
    // When the choice is abandoned, the window keeps its current state.
    if (!escolherProdutor(QStringLiteral("N"), Consultas::Fechar))
        return;
    // For a new lot the header locks once chosen; in edit mode it stays enabled.
    if (!m_editando)
        grpCabecalho->setEnabled(false);
    bool temAnimais = false;
    try {
        // A database error leaves temAnimais false, so it ends in the "no animals" message and the
        // reset below.
        temAnimais = abrirFazenda();
    } catch (const DbError& e) {
        Prompt::error(titulo(), e, this);
    }
    if (!temAnimais) {
        Prompt::error(titulo(), QStringLiteral("Sem Animais para Lançar Tratamento!"), this);
        btnCancelarClick();
        return;
    }
    grpAnimaisTratamento->setEnabled(true);
    MemTableAnimaisAfterPost();
}

// Rebuilds the three views of the farm's animals: m_fazenda by number, m_numerosFazenda in query
// order, and the QryNumeros grid. The maps are cleared before the query runs, so a failing query
// leaves them empty. Returns true when at least one animal came back.
bool Tfrm_TratoCadastro::abrirFazenda()
{
    m_fazenda.clear();
    m_numerosFazenda.clear();
    const QList<Animal> animais =
        TratamentoAnimais::animaisDaFazenda(*DM->Conexao, codPropriedade(), codProprietario());
    const ControlsDisabled suspensa(QryNumeros);
    QryNumeros->emptyTable();
    m_numerosFazenda.reserve(animais.size());
    for (const Animal& a : animais) {
        m_fazenda.insert(a.nroSisbov, a);
        m_numerosFazenda << a.nroSisbov;
        QryNumeros->appendRecord({a.nroSisbov, a.manejo});
    }
    // Selects the first farm animal, so a double click right away has a row to read.
    QryNumeros->first();
    return !animais.isEmpty();
}

void Tfrm_TratoCadastro::btnCancelarClick()
{
    // An edited lot is not reset: cancelling closes the window.
    if (m_editando) {
        close();
        return;
    }
    grpCabecalho->setEnabled(false);
    grpAnimaisTratamento->setEnabled(false);
    LimpaCampos();
    btnNovo->setEnabled(true);
    btnNovo->setFocus();
    btnCancelar->setEnabled(false);
    // LimpaCampos already emptied the lists, so Save is disabled here as well as by
    // MemTableAnimaisAfterPost.
    btnSalvar->setEnabled(false);
}

void Tfrm_TratoCadastro::btnFecharClick() { close(); }

void Tfrm_TratoCadastro::LimpaCampos()
{
    edtNLote->clear();
    limpar();
    edtSisbovInicial->clear();
    edtSisbovFinal->clear();
    edtManejoInicial->setText(QStringLiteral("0"));
    edtManejoFinal->setText(QStringLiteral("0"));
    chkAplicarTratos->setChecked(true);
    // Clears the listed animals, products and treatments before the grids are rebuilt empty.
    m_listas.limpar();
    m_fazenda.clear();
    m_numerosFazenda.clear();
    QryNumeros->emptyTable();
    mostrarAnimais();
    mostrarProdutos();
    MemTableAnimaisAfterPost();
}

void Tfrm_TratoCadastro::MemTableAnimaisAfterPost()
{
    // The date is editable only while nothing is listed, because each product's end of withdrawal
    // is worked out from the date when it is added. For example, adding one product makes vazias
    // false, which locks the date and enables Save.
    const bool vazias = m_listas.quantidadeAnimais() == 0 && m_listas.produtos().isEmpty();
    edtDataTrato->setEnabled(vazias);
    btnSalvar->setEnabled(!vazias);
}

// ---------------------------------------------------------------- the lists on screen

qint64 Tfrm_TratoCadastro::animalAtual() const
{
    // 0 stands for "no animal", and every caller tests for it before acting.
    return MemTableAnimais->isEmpty() ? 0 : MemTableAnimais->fieldByName("NRO_SISBOV").asLargeInt();
}

bool Tfrm_TratoCadastro::somenteListados() const { return chkSomenteListados->isChecked(); }

void Tfrm_TratoCadastro::mostrarAnimais()
{
    // The selected number is kept so the same animal is selected again after the rebuild. If it
    // was removed, or none was selected, the first row is selected.
    const qint64 atual = animalAtual();
    {
        // The selected animal's products are shown once, after the list is whole.
        const QScopedValueRollback<bool> mostrando(m_mostrandoAnimais, true);
        const ControlsDisabled suspensa(MemTableAnimais);
        MemTableAnimais->emptyTable();
        for (const auto& a : m_listas.animais())
            MemTableAnimais->appendRecord(valoresDoAnimal(a.second));
        if (!atual || !MemTableAnimais->locate("NRO_SISBOV", atual))
            MemTableAnimais->first();
    }
    painelAnimais->updateCount();
    // Runs once here, since the guard kept the selection handler quiet during the rebuild.
    mostrarTratosAnimal();
    MemTableAnimaisAfterPost();
}

void Tfrm_TratoCadastro::mostrarProdutos()
{
    {
        const ControlsDisabled suspensa(MemTableTratos);
        MemTableTratos->emptyTable();
        const QList<Produto>& produtos = m_listas.produtos();
        for (int i = 0; i < produtos.size(); ++i)
            MemTableTratos->appendRecord(valoresDoProduto(produtos[i], i));
        // Selects the last row appended, which is the newest product while the grid is unsorted.
        MemTableTratos->last();
    }
    MemTableAnimaisAfterPost();
}

void Tfrm_TratoCadastro::mostrarTratosAnimal()
{
    const qint64 numero = animalAtual();
    const ControlsDisabled suspensa(MemTableAnimaisTratos);
    MemTableAnimaisTratos->emptyTable();
    // With no animal selected the grid stays empty. ORDEM is then the index within that animal's
    // own treatment list.
    const QList<Produto> tratos = numero ? m_listas.tratosDe(numero) : QList<Produto>();
    for (int i = 0; i < tratos.size(); ++i)
        MemTableAnimaisTratos->appendRecord(QVariantList{numero} + valoresDoProduto(tratos[i], i));
    MemTableAnimaisTratos->first();
}

// ---------------------------------------------------------------- gathering animals

void Tfrm_TratoCadastro::adicionarNumeros(const QList<qint64>& numeros)
{
    // Numbers outside the farm list (another farm's animals, dead ones) are passed over.
    for (qint64 n : numeros) {
        const auto it = m_fazenda.constFind(n);
        if (it != m_fazenda.cend())
            m_listas.adicionarAnimal(*it, somenteListados());
    }
    mostrarAnimais();
}

void Tfrm_TratoCadastro::GridNumerosDblClick()
{
    // Nothing happens on an empty farm list, because there is no row to read.
    if (QryNumeros->isEmpty())
        return;
    adicionarNumeros({QryNumeros->fieldByName("NRO_SISBOV").asLargeInt()});
}

void Tfrm_TratoCadastro::AdicionarRemoverFaixa(const QString& acao)
{
    // Faixa::Tipo::Nenhuma means the boxes gave no usable range, so nothing is added or removed.
    const TratamentoAnimais::Faixa f = TratamentoAnimais::faixa(edtSisbovInicial->text(), edtSisbovFinal->text());
    if (f.tipo == TratamentoAnimais::Faixa::Tipo::Nenhuma)
        return;
    // Any acao other than "Adicionar" removes.
    if (acao == QLatin1String("Adicionar")) {
        // Adding takes the range from the farm's numbers; removing takes it only from the numbers
        // already listed.
        adicionarNumeros(TratamentoAnimais::naFaixa(f, m_numerosFazenda));
        return;
    }
    QList<qint64> listados;
    listados.reserve(m_listas.quantidadeAnimais());
    for (const auto& a : m_listas.animais())
        listados << a.first;
    for (qint64 n : TratamentoAnimais::naFaixa(f, listados))
        m_listas.removerAnimal(n, false);
    // One refresh after all removals, as adicionarNumeros does for additions.
    mostrarAnimais();
}

void Tfrm_TratoCadastro::btnAdicionarClick() { AdicionarRemoverFaixa(QStringLiteral("Adicionar")); }
void Tfrm_TratoCadastro::btnExcluirClick() { AdicionarRemoverFaixa(QStringLiteral("Remover")); }

void Tfrm_TratoCadastro::btnBuscarClick()
{
    QList<qint64> numeros;
    try {
        // The questions are asked in turn and the first Yes picks the source; No to all three does
        // nothing. Collections are filtered by this owner and property. Lots are not filtered in
        // the chooser, but numerosDoLote receives the property and owner.
        if (Prompt::yesNo(titulo(), QStringLiteral("Pesquisar Animais de Uma Coleta?"), Prompt::Yes, this)) {
            const Dataset* q = escolherComFiltros(QStringLiteral("Tfrm_ColetaConsulta"), QStringLiteral("Consulta de Coletas"),
                                                  QStringLiteral("ID_COLETA"), edtNProprietario->text(),
                                                  edtNPropriedade->text());
            // A null result means the chooser closed without a choice.
            if (!q)
                return;
            numeros = TratamentoAnimais::numerosDaColeta(*DM->Conexao, q->fieldByName("ID_COLETA").asLargeInt());
        } else if (Prompt::yesNo(titulo(), QStringLiteral("Pesquisar Animais de Um Lote?"), Prompt::Yes, this)) {
            const Dataset* q = escolherComFiltros(QStringLiteral("Tfrm_LoteConsulta"), QStringLiteral("Consulta Lotes"),
                                                  QStringLiteral("ID_LOTE"), QString(), QString());
            if (!q)
                return;
            numeros = TratamentoAnimais::numerosDoLote(*DM->Conexao, q->fieldByName("ID_LOTE").asLargeInt(),
                                                       codPropriedade(), codProprietario());
        } else if (Prompt::yesNo(titulo(), QStringLiteral("Filtrar Animais de um Arquivo?"), Prompt::Yes, this)) {
            adicionarDoArquivo();
            // The file path shows its own errors and adds its own animals, so it returns here.
            return;
        } else {
            return;
        }
    } catch (const DbError& e) {
        Prompt::error(titulo(), e, this);
        return;
    }
    // Numbers not in the farm list are dropped inside adicionarNumeros.
    adicionarNumeros(numeros);
}

void Tfrm_TratoCadastro::adicionarDoArquivo()
{
    const QString arquivo = FileDialogs::openFile(QStringLiteral("Filtrar Animais de um Arquivo"), SpecialFolders::desktop(),
                                                  QStringLiteral("Arquivo de Texto (*.txt);;Todos os Arquivos (*)"), this);
    // An empty name means the dialog was cancelled.
    if (arquivo.isEmpty())
        return;
    const ListaNumeros::Leitura lida = ListaNumeros::lerArquivo(arquivo);
    if (!lida.ok) {
        Prompt::error(titulo(), lida.erro, this);
        return;
    }
    TratamentoAnimais::DoArquivo achados;
    try {
        // The chip query is passed as a function, together with the farm's numbers, for
        // animaisDoArquivo to match lines against.
        achados = TratamentoAnimais::animaisDoArquivo(lida.linhas, m_numerosFazenda, [this] {
            return TratamentoAnimais::chipsDaFazenda(*DM->Conexao, codPropriedade(), codProprietario());
        });
    } catch (const DbError& e) {
        Prompt::error(titulo(), e, this);
        return;
    }
    const int antes = m_listas.quantidadeAnimais();
    adicionarNumeros(achados.numeros);
    // Growth of the list counts only new animals. For example, 10 found numbers with 3 already
    // listed gives novos 7 and "Já estavam na lista: 3".
    const int novos = m_listas.quantidadeAnimais() - antes;

    // What the file gave, and every line that gave nothing.
    Prompt::Request r;
    r.title = titulo();
    r.text = QStringLiteral("Animais da propriedade adicionados do arquivo: %1").arg(novos);
    if (achados.numeros.size() > novos)
        r.text += QStringLiteral("\r\nJá estavam na lista: %1").arg(achados.numeros.size() - novos);
    if (!achados.semAnimal.isEmpty())
        r.text += QStringLiteral("\r\nLinhas sem animal vivo desta propriedade: %1").arg(achados.semAnimal.size());
    if (!achados.naoReconhecidas.isEmpty())
        r.text += QStringLiteral("\r\nLinhas que não são Nº Sisbov, Manejo ou Chip: %1").arg(achados.naoReconhecidas.size());
    QStringList detalhes;
    // The details keep at most 1000 lines. For example, 1500 unmatched lines give 1000 detail
    // lines and "... e mais 500 linhas.".
    constexpr int kLinhasMostradas = 1000;
    for (const QString& l : achados.semAnimal)
        if (detalhes.size() < kLinhasMostradas)
            detalhes << QStringLiteral("Sem animal vivo desta propriedade: ") + l.trimmed();
    for (const QString& l : achados.naoReconhecidas)
        if (detalhes.size() < kLinhasMostradas)
            detalhes << QStringLiteral("Não é Nº Sisbov, Manejo ou Chip: ") + l.trimmed().left(60);
    const qsizetype deFora = achados.semAnimal.size() + achados.naoReconhecidas.size();
    if (deFora > detalhes.size())
        detalhes << QStringLiteral("... e mais %1 linhas.").arg(deFora - detalhes.size());
    r.details = detalhes.join(u'\n');
    // The message is Information only when every line matched and at least one number was found;
    // otherwise it is Warning.
    r.kind = deFora == 0 && !achados.numeros.isEmpty() ? Prompt::Kind::Information : Prompt::Kind::Warning;
    Prompt::show(r, this);
}

void Tfrm_TratoCadastro::btnRemoverClick()
{
    const qint64 numero = animalAtual();
    if (!numero)
        return;
    // The default answer is No, so a stray Enter keeps the animal.
    if (!Prompt::yesNo(titulo(), QStringLiteral("Deseja Excluir o Animal Tratato e os Tratos que recebeu?"), Prompt::No,
                       this))
        return;
    // Removes the animal together with its treatments, unlike a range removal, which passes false.
    m_listas.removerAnimal(numero, true);
    mostrarAnimais();
    Prompt::information(titulo(), QStringLiteral("Animal e tratamentos removidos com Sucesso!"), this);
}

// ---------------------------------------------------------------- products

void Tfrm_TratoCadastro::btnAdicionarTratoClick()
{
    {
        // The inner scope destroys the chooser before its result is read from DM->QryConsulta.
        std::unique_ptr<QDialog> consulta(FormRegistry::create(QStringLiteral("Tfrm_TratoProdutoConsulta")));
        DM->QryConsulta->close();   // a result left by another chooser must not read as a choice
        ModalForms::exec(consulta.get());
    }
    const Dataset* q = DM->QryConsulta;
    // A closed or empty query means no choice was made. A missing DIAS_CARENCIA field means the
    // query holds some other chooser's columns.
    if (!q->active() || q->isEmpty() || !q->findField("DIAS_CARENCIA"))
        return;
    // The product is built from the chosen row and the treatment date, which
    // MemTableAnimaisAfterPost then locks.
    m_listas.adicionarProduto(TratamentoAnimais::produtoEscolhido(*q, edtDataTrato->date()));
    mostrarProdutos();
}

void Tfrm_TratoCadastro::btnRemoverTratoClick()
{
    if (MemTableTratos->isEmpty())
        return;
    if (!Prompt::yesNo(titulo(), QStringLiteral("Deseja Remover O Tratamento desta Lista?"), Prompt::No, this))
        return;
    // ORDEM, not the grid row, gives the index into the product list, so a sorted grid removes the
    // right product.
    m_listas.removerProduto(MemTableTratos->fieldByName("ORDEM").asInteger());
    mostrarProdutos();
    Prompt::information(titulo(), QStringLiteral("Tratamento da Lista foi Removido com Sucesso!"), this);
}

void Tfrm_TratoCadastro::btnRemoverTratoAnimalClick()
{
    const qint64 numero = animalAtual();
    if (!numero || MemTableAnimaisTratos->isEmpty())
        return;
    if (!Prompt::yesNo(titulo(), QStringLiteral("Deseja Remover O Tratamento deste Animal?"), Prompt::No, this))
        return;
    // ORDEM indexes this animal's own treatments, as written by mostrarTratosAnimal.
    m_listas.removerTrato(numero, MemTableAnimaisTratos->fieldByName("ORDEM").asInteger());
    mostrarTratosAnimal();
    Prompt::information(titulo(), QStringLiteral("Tratamento do Animal Selecionado foi Removido com Sucesso!"), this);
}

void Tfrm_TratoCadastro::GridAnimaisDblClick()
{
    const qint64 numero = animalAtual();
    // With "Aplicar Tratos Abaixo" unchecked, a double click gives nothing.
    if (!numero || !chkAplicarTratos->isChecked())
        return;
    m_listas.darProdutos(numero, somenteListados());
    mostrarTratosAnimal();
}

void Tfrm_TratoCadastro::btnTodosClick()
{
    if (!Prompt::yesNo(titulo(), QStringLiteral("Deseja Definir os Tratos para Todos os Animais Conforme Abaixo?"),
                       Prompt::No, this))
        return;
    if (chkAplicarTratos->isChecked())
        m_listas.darProdutosATodos(somenteListados());
    mostrarTratosAnimal();
}

void Tfrm_TratoCadastro::btnAplicarClick()
{
    int inicial = edtManejoInicial->text().toInt();
    int final_ = edtManejoFinal->text().toInt();
    // Reversed bounds are swapped and written back. For example, 150 and 20 become 20 and 150.
    if (final_ < inicial) {
        std::swap(inicial, final_);
        edtManejoInicial->setText(QString::number(inicial));
        edtManejoFinal->setText(QString::number(final_));
    }
    if (chkAplicarTratos->isChecked())
        m_listas.darProdutosAosManejos(inicial, final_, somenteListados());
    MemTableAnimais->first();
    // Refreshes explicitly because first() may not move the selection, and then the selection
    // handler would not run.
    mostrarTratosAnimal();
}

// ---------------------------------------------------------------- save

bool Tfrm_TratoCadastro::ValidaCampos()
{
    // Saving needs at least one treatment, and a treatment for every listed animal.
    if (m_listas.quantidadeTratos() == 0) {
        Prompt::warning(titulo(), QStringLiteral("Não há tratos para os Animais Lançados!"), this);
        return false;
    }
    if (m_listas.animaisSemTratos() > 0) {
        Prompt::warning(titulo(), QStringLiteral("Há animais sem tratos Lançados!"), this);
        return false;
    }
    return true;
}

void Tfrm_TratoCadastro::btnSalvarClick()
{
    if (!Prompt::yesNo(titulo(), QStringLiteral("Deseja Salvar os Tratos Listados?"), Prompt::Yes, this))
        return;
    if (!ValidaCampos())
        return;
    TratamentoAnimais::Evento e;
    // A Lote number means an existing lot; an empty box leaves e.id unset for a new one.
    if (!edtNLote->text().trimmed().isEmpty())
        e.id = edtNLote->text().toLongLong();
    e.codPropriedade = codPropriedade();
    e.codProprietario = codProprietario();
    e.data = edtDataTrato->date();
    e.linhas = m_listas.linhas();
    qint64 id = 0;
    // The animals panel is disabled while saving and is restored only on failure. On success
    // btnCancelarClick closes or resets the window.
    grpAnimaisTratamento->setEnabled(false);
    try {
        id = TratamentoAnimais::salvar(*DM->Conexao, e);
    } catch (const DbError& erro) {
        // Nothing was kept: the lists stay as they were, to be saved again.
        grpAnimaisTratamento->setEnabled(true);
        Prompt::error(titulo(), erro, this);
        return;
    }
    // Reports the lot number that salvar returned.
    Prompt::information(titulo(),
                        QStringLiteral("Tratos Sanitários Salvos Com Sucesso no Lote de Trato Santiário Nº %1!").arg(id),
                        this);
    btnCancelarClick();
}

// ---------------------------------------------------------------- exports

void Tfrm_TratoCadastro::btnExcelClick()
{
    // The three exports differ only in the button, the sheet title and the grid and dataset pair
    // passed to DM->ExcelTable.
    DM->ExcelTable(btnExcel, QStringLiteral("Trato de Animais"), titulo(), QString(), GridAnimais, MemTableAnimais);
}

void Tfrm_TratoCadastro::btnExcelTratosClick()
{
    DM->ExcelTable(btnExcelTratos, QStringLiteral("Tratamentos"), titulo(), QString(), GridTratos, MemTableTratos);
}

void Tfrm_TratoCadastro::btnExcelAnimaisTratosClick()
{
    DM->ExcelTable(btnExcelAnimaisTratos, QStringLiteral("Tratamento de Animais"), titulo(), QString(), GridTratosAnimal,
                   MemTableAnimaisTratos);
}
