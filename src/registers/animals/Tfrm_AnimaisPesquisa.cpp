/*
 * A search screen for animals with two tabs. On "Pesquisa", the filter boxes are read into a
 * PesquisaAnimais::Filtros, and the search fills the data module's shared search query, which a
 * grid shows with each cell styled by its row's status. On "Importação de Filtros", a text file of
 * numbers is checked line by line against the database into a local table; its rows marked as used
 * join the next search as a list of Sisbov numbers. Status styles and entry types are loaded only
 * by FormShow. A double-click on a result opens that animal's history. A hidden button writes a
 * breed-registry file from all results and becomes visible only when "Cadastrados" and "VIVO" are
 * both chosen.
 */
#include "Tfrm_AnimaisPesquisa.h"
#include "ArquivoABCZ.h"
#include "core/CoresTexto.h"
#include "ListaNumeros.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "platform/SpecialFolders.h"
#include "registers/FaixaSisbov.h"
#include "reports/EscolhaEraProdutor.h"
#include "widgets/Caixas.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/FileDialogs.h"
#include "widgets/FormRegistry.h"
#include "widgets/ModalForms.h"
#include "widgets/ModalProgress.h"
#include "widgets/Prompt.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

// The first item of every filter list. escolha() and filtros() treat index 0 as "no restriction".
const QString kIndiferente = QStringLiteral("Indiferente");
// The registry key from which the history dialog is created.
const QString kHistorico = QStringLiteral("Tfrm_AnimaisHistoricoIndividual");

// A double-click clears the lot instead of opening the chooser.
class CaixaLimpavel : public EditButton {
public:
    using EditButton::EditButton;
    // Left unset, a double-click does nothing, because the override never calls the base handler.
    std::function<void()> aoDuploClique;

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override
    {
        if (aoDuploClique)
            aoDuploClique();
    }
};

// The result grid's columns, in the order shown.
const QList<DatasetModel::Column>& colunasResultado()
{
    // Built on the first call and then shared by every instance of the screen. The optional third
    // value is the column width.
    static const QList<DatasetModel::Column> c = {
        {"NRO_SISBOV", "Nº Sisbov", 190},
        {"MANEJO", "Manejo"},
        {"NRO_ANCA", "ANCA"},
        {"RFID", "CHIP", 130},
        {"REGISTRO", "Registro"},
        {"RACA_CODIGO", "Raça"},
        {"SEXO", "Sexo"},
        {"STATUS_DESCRICAO", "Status"},
        {"PRIMEIRO_PESO_DATA", "1º Peso A"},
        {"PRIMEIRO_PESO_KG", "KG"},
        {"PRIMEIRO_PESO_AB", "@30"},
        {"PENULTIMO_PESO_DATA", "2º Peso B"},
        {"PENULTIMO_PESO_KG", "KG"},
        {"PENULTIMO_PESO_AB", "@30"},
        {"ULTIMO_PESO_DATA", "Últ Peso Z"},
        {"ULTIMO_PESO_KG", "KG"},
        {"ULTIMO_PESO_AB", "@30"},
        {"DIAS_PRIMEIROS", "Dias A-B"},
        {"GANHO_PRIMEIROS", "Ganho A-B"},
        {"GANHO_DIARIO_PRIMEIROS", "Diário A-B"},
        {"DIAS_ULTIMOS", "Dias B-C"},
        {"GANHO_ULTIMOS", "Ganho B-C"},
        {"GANHO_DIARIO_ULTIMOS", "Diário B-C"},
        {"DIAS", "Dias A-C"},
        {"GANHO", "Ganho A-C"},
        {"GANHO_DIARIO", "Diário A-C"},
        {"LOTE", "Lote", 120},
        {"DATA_NASC", "Nascimento"},
        {"IDADE", "Idade"},
        {"ERAS", "ERAS"},
        {"DATA_INCLUSAO", "Inclusão"},
        {"DATA_LIBERACAO", "Liberação"},
        {"NOVENTENA", "Noventena"},
        {"TRATO_SANITARIO", "Trato Sanitário"},
        {"FIM_TRATO", "Fim do Trato"},
        {"DATA_IDENTIFICACAO", "Identificação"},
        {"IDADE_IDENTIFICADO", "Identificado"},
        {"LIMITE_HILTON", "Max Hilton"},
        {"HILTON", "Hilton"},
        {"COD_PROPRIETARIO", "#"},
        {"NOME_PRO", "Produtor", 200},
        {"CPF_CGC", "CPF/CNPJ"},
        {"INSCRICAO", "Inscrição Estadual"},
        {"COD_PROPRIEDADE", "#"},
        {"RAZAO_SOCIAL", "Propriedade Rural", 200},
        {"ID_SISBOV", "ID Sisbov"},
        {"NIRF", "Nirf/Incra"},
        {"DATA_BASE", "DT Base"},
        {"SOLICITACAO", "Solicitação"},
        {"PAGINA", "Pág"},
        {"PAGINA_LINHA", "Linha"},
    };
    return c;
}

QComboBox* lista(QWidget* pai, const QString& nome, const QStringList& itens)
{
    QComboBox* b = Caixas::novaLista(pai, nome, itens);
    // Not editable, so only listed items can be chosen and index 0 keeps meaning "Indiferente".
    b->setEditable(false);
    return b;
}

// The caption above the box, which also names the box for screen readers.
void rotular(QGridLayout* l, const QString& rotulo, QWidget* caixa, int linha, int coluna, int colunas = 1,
             const QString& nome = {})
{
    Caixas::rotular(l, rotulo, caixa, linha, coluna, colunas);
    // Without an explicit name, the caption itself becomes the accessible name.
    caixa->setAccessibleName(nome.isEmpty() ? rotulo : nome);
}

// Index 0 ("Indiferente") and index -1 (nothing chosen, as BoxERAS starts) both give an empty
// string.
QString escolha(const QComboBox* b) { return b->currentIndex() > 0 ? b->currentText() : QString(); }

} // namespace

const QStringList& Tfrm_AnimaisPesquisa::nomesRacas()
{
    // The Raça filter lists these names after "Indiferente". filtros() turns the chosen name into
    // a breed code through the data module.
    static const QStringList r = {
        "Aberdeen Angus", "Africander", "Aubrac", "Ayrshire", "Barzona", "Beefalo", "Beefmaster", "Belgian Blue",
        "Belmont Red", "Blonde D´Aquitaine", "Bonsmara", "Braford", "Brahman", "Brahmental", "Braler", "Brangus",
        "Campino Red Pied", "Canadienne", "Canchim", "CARABAO", "Caracu", "Charbray", "Charolês", "Chianina",
        "Composto", "Curraleiro", "Danish Black & White", "Devon", "Dexter", "Dinamarquês Vermelho",
        "Draughtmaster", "East Fleming Red Pied", "Eringer", "Flamenga", "Fribourg", "Galloway", "Gascone",
        "Gelbvieh", "Gir", "Gir Leiteiro", "Gir Leiteiro Mocho", "Gir Mocho", "Girolando", "Grauvieh",
        "Gronninger", "Guernsey", "Guzerá", "Guzerá Leiteiro", "Guzolando", "Hays Converter", "Hereford",
        "Hereford Mocho", "Highland", "Holandês", "Holandês Vermelho", "Indubrasil", "Jafarabadi", "Jersey",
        "Kangaian", "Kobe (Wagyu)", "Lavinia", "Limousin", "Lincoln Red", "Luing", "Maine-Anjou", "Marchigiana",
        "Maremmana", "Mediterrâneo", "Mueserhineissel", "Murrah", "Murray Gray", "Nelore", "Nelore Mocho",
        "Normando", "Norwegian Red", "Pantaneiro", "Pardo Suiço - leite", "Pardo Suiço (Brown Swiss Beef)",
        "Parthenais", "Piemontês", "Pinzgauer", "Pirenaico", "Pitangueiras", "Ranger", "Red Angus", "Red Brangus",
        "Red Dane", "Red Poll", "Romagnola", "Rubia Galega", "Sahiwal", "Salers", "Santa Gertrudis", "Senangus",
        "Senepol", "Shortorn (Beef)", "Siboney", "Simbrasil", "Simental", "Sindi", "South Devon", "Sussex",
        "Tabapuã", "Tarentaise", "Tasmanian Grey", "Texas Longhorn", "Tuli", "Welsh Black", "West Flemish Rer"};
    return r;
}

Tfrm_AnimaisPesquisa::Tfrm_AnimaisPesquisa(QWidget* parent) : TelaComAbertura(parent)
{
    setObjectName("frm_AnimaisPesquisa");
    setWindowTitle("Pesquisa de Animais");
    auto* lay = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    lay->addWidget(PageControl);
    auto* pesquisa = new QWidget(PageControl);
    pesquisa->setObjectName("tabPesquisa");
    auto* importacao = new QWidget(PageControl);
    importacao->setObjectName("tabImportacao");
    PageControl->addTab(pesquisa, "Pesquisa");
    PageControl->addTab(importacao, "Importação de Filtros");
    montarPaginaPesquisa(pesquisa);
    montarPaginaImportacao(importacao);
    // Connections come last because ligar() dereferences widgets from both pages.
    ligar();
    resize(1280, 780);
}

Tfrm_AnimaisPesquisa::~Tfrm_AnimaisPesquisa()
{
    // The shared search query outlives this window: it leaves without the computed columns.
    GridAnimais->setDataset(nullptr);
    // The grid is detached first, so it no longer reads the query while liberar changes it.
    PesquisaAnimais::liberar(*DM->QryPesquisa);
}

void Tfrm_AnimaisPesquisa::montarFiltros(QGridLayout* l)
{
    QWidget* g = grpFiltros;
    criarCaixasFiltro(g, true, 9);
    edtProprietario->setButtonHint("Escolher produtor e propriedade");
    dispor(l, {.colunasCpf = 2, .colunasProprietario = 3, .colunasPropriedade = 3});
    edtNProprietario->setAccessibleName("Código do proprietário");
    edtNPropriedade->setAccessibleName("Código da propriedade");

    edtSisbovInicial = Caixas::novaCaixa(g, "edtSisbovInicial");
    edtSisbovFinal = Caixas::novaCaixa(g, "edtSisbovFinal");
    faixaSisbov = new CaixasFaixaSisbov(edtSisbovInicial, edtSisbovFinal, FaixaSisbov::Variante::A, nullptr, this);
    BoxStatus = lista(g, "BoxStatus", {kIndiferente});
    BoxRegistrados = lista(g, "BoxRegistrados", {kIndiferente, "Cadastrados", "Não Cadastrados"});
    BoxNoventena = lista(g, "BoxNoventena", {kIndiferente, "LIBERADA", "BLOQUEADA", "IMPOSSÍVEL"});
    edtIdadeIdentificado = Caixas::novaCaixa(g, "edtIdadeIdentificado");
    // Three digits at most, read with toInt() in filtros(). An emptied box therefore sends 0, not
    // the default 10 or 24.
    Caixas::digitos(edtIdadeIdentificado, 3);
    edtIdadeIdentificado->setText("10");
    edtIdadeAtual = Caixas::novaCaixa(g, "edtIdadeAtual");
    Caixas::digitos(edtIdadeAtual, 3);
    edtIdadeAtual->setText("24");
    chkSohHilton = new QCheckBox("Só Hilton", g);
    chkSohHilton->setObjectName("chkSohHilton");
    chkSohHilton->setAccessibleName("Só Hilton");
    chkSomenteComPeso = new QCheckBox("Só com Peso", g);
    chkSomenteComPeso->setObjectName("chkSomenteComPeso");
    chkSomenteComPeso->setAccessibleName("Só com Peso");
    rotular(l, "Sisbov/Manejo Inicial", edtSisbovInicial, 1, 0, 2);
    rotular(l, "Sisbov/Manejo Final", edtSisbovFinal, 1, 2, 2);
    rotular(l, "Status", BoxStatus, 1, 4, 2);
    rotular(l, "Nº de Registro", BoxRegistrados, 1, 6);
    rotular(l, "Noventena", BoxNoventena, 1, 7);
    rotular(l, "Identificado com:", edtIdadeIdentificado, 1, 8);
    rotular(l, "Idade até X Meses:", edtIdadeAtual, 1, 9);
    auto* marcas = new QWidget(g);
    auto* ml = new QVBoxLayout(marcas);
    ml->setContentsMargins(0, 0, 0, 0);
    ml->addWidget(chkSohHilton);
    ml->addWidget(chkSomenteComPeso);
    // The two check boxes share column 10 across grid rows 2 and 3.
    l->addWidget(marcas, 2, 10, 2, 1);

    BoxSexo = lista(g, "BoxSexo", {kIndiferente, "Só Machos", "Só Fêmeas"});
    BoxRaca = lista(g, "BoxRaca", QStringList{kIndiferente} + nomesRacas());
    edtNLote = Caixas::novaCaixa(g, "edtNLote");
    // Read-only, because the lot code comes only from the lot chooser and is cleared by
    // double-clicking the lot name.
    edtNLote->setReadOnly(true);
    edtNLote->setAccessibleName("Código do lote");
    edtNLote->setMaximumWidth(60);
    edtNLote->setPlaceholderText("#");
    auto* lote = new CaixaLimpavel(g);
    lote->setObjectName("edtLote");
    lote->setReadOnly(true);
    lote->setButtonHint("Escolher lote (duplo clique limpa)");
    // Double-clicking the name box empties both the code and the name, which removes the lot from
    // the filter.
    lote->aoDuploClique = [this] { edtLoteDblClick(); };
    edtLote = lote;
    auto* caixaLote = new QWidget(g);
    auto* ll = new QHBoxLayout(caixaLote);
    ll->setContentsMargins(0, 0, 0, 0);
    edtNLote->setParent(caixaLote);
    edtLote->setParent(caixaLote);
    ll->addWidget(edtNLote);
    ll->addWidget(edtLote, 1);
    // criarColeta creates edtNColeta, edtDataColeta and edtQTDColeta. It must run before the lines
    // below use them.
    criarColeta(g);
    edtNColeta->setAccessibleName("Código da coleta");
    edtNColeta->setMaximumWidth(60);
    edtNColeta->setPlaceholderText("#");
    edtQTDColeta->setAccessibleName("QTD");
    edtQTDColeta->setMaximumWidth(60);
    edtQTDColeta->setPlaceholderText("QTD");
    auto* caixaColeta = new QWidget(g);
    auto* cl = new QHBoxLayout(caixaColeta);
    cl->setContentsMargins(0, 0, 0, 0);
    // The casts give the initializer list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(edtNColeta), static_cast<QWidget*>(edtDataColeta),
                       static_cast<QWidget*>(edtQTDColeta)}) {
        w->setParent(caixaColeta);
        cl->addWidget(w);
    }
    edtDataBase = new QDateEdit(g);
    edtDataBase->setObjectName("edtDataBase");
    edtDataBase->setDisplayFormat("dd/MM/yyyy");
    edtDataBase->setCalendarPopup(true);
    rotular(l, "Sexo", BoxSexo, 2, 0, 2);
    rotular(l, "Raça", BoxRaca, 2, 2, 2);
    rotular(l, "Lote", caixaLote, 2, 4, 3);
    edtLote->setAccessibleName("Lote");
    rotular(l, "Data da Coleta", caixaColeta, 2, 7, 2);
    edtDataColeta->setAccessibleName("Data da Coleta");
    rotular(l, "Data de Base", edtDataBase, 2, 9);

    chkSemComunicadoEntradaCadastrado = new QCheckBox("Cadastrados sem Comunicado de Entrada", g);
    chkSemComunicadoEntradaCadastrado->setObjectName("chkSemComunicadoEntradaCadastrado");
    chkSemComunicadoEntradaCadastrado->setAccessibleName("Cadastrados sem Comunicado de Entrada");
    BoxERAS = lista(g, "BoxERAS", {kIndiferente, "0 a 12 Meses", "13 a 24 Meses", "25 a 36 Meses", "+36 Meses"});
    // No item is chosen at first, so ERAS filters nothing until the user picks a band. FormShow
    // does not reset it.
    BoxERAS->setCurrentIndex(-1);
    BoxTipoEntrada = lista(g, "BoxTipoEntrada", {kIndiferente});
    BoxSituacaoTrato = lista(g, "BoxSituacaoTrato", {kIndiferente, "ATIVO", "CONCLUÍDO"});
    l->addWidget(chkSemComunicadoEntradaCadastrado, 7, 0, 1, 4);
    rotular(l, "ERAS", BoxERAS, 3, 4, 2);
    rotular(l, "Tipo da Entrada", BoxTipoEntrada, 3, 6, 2);
    rotular(l, "Trato Sanitário", BoxSituacaoTrato, 3, 8, 2);
    // The code boxes of the lot and the collection, and the quantity box, are left out of the Tab
    // chain.
    Caixas::ordemTab({edtNProprietario, edtCGC, edtProprietario, edtNPropriedade, edtIDSisbov, edtPropriedade,
                      edtSisbovInicial, edtSisbovFinal, BoxStatus, BoxRegistrados, BoxNoventena,
                      edtIdadeIdentificado, edtIdadeAtual, chkSohHilton, chkSomenteComPeso, BoxSexo, BoxRaca, edtLote,
                      edtDataColeta, edtDataBase, chkSemComunicadoEntradaCadastrado, BoxERAS, BoxTipoEntrada,
                      BoxSituacaoTrato});
}

void Tfrm_AnimaisPesquisa::montarPaginaPesquisa(QWidget* pagina)
{
    auto* lay = new QVBoxLayout(pagina);
    grpFiltros = new QGroupBox("Filtros", pagina);
    grpFiltros->setObjectName("grpFiltros");
    auto* l = new QGridLayout(grpFiltros);
    montarFiltros(l);
    lay->addWidget(grpFiltros);

    auto* botoes = new QHBoxLayout;
    btnBuscar = new QPushButton("Buscar...", pagina);
    btnBuscar->setObjectName("btnBuscar");
    btnExcelAnimais = new QPushButton("Exportar para Excel", pagina);
    btnExcelAnimais->setObjectName("btnExcelAnimais");
    btnABCZ = new QPushButton("Arquivo ABCZ", pagina);
    btnABCZ->setObjectName("btnABCZ");
    // Hidden until BoxRegistradosClick finds "Cadastrados" together with "VIVO".
    btnABCZ->setVisible(false);
    for (QPushButton* b : {btnBuscar, btnExcelAnimais, btnABCZ}) {
        // With autoDefault off, Enter in a filter box triggers only btnBuscar, the default button.
        b->setAutoDefault(false);
        b->setAccessibleName(b->text());
        botoes->addWidget(b);
    }
    btnBuscar->setDefault(true);
    botoes->addStretch(1);
    lay->addLayout(botoes);

    GridAnimais = new DBGrid(pagina);
    GridAnimais->setObjectName("GridAnimais");
    GridAnimais->setAccessibleName("Animais");
    GridAnimais->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridAnimais->setDataset(DM->QryPesquisa);
    GridAnimais->setColumns(colunasResultado());
    // Styling is looked up per row, so it follows the query's rows however the grid is refreshed.
    GridAnimais->setCellStyle([this](int row, const Field&, int role) { return estiloDaCelula(row, role); });
    lay->addWidget(GridAnimais, 1);
}

void Tfrm_AnimaisPesquisa::montarPaginaImportacao(QWidget* pagina)
{
    auto* lay = new QVBoxLayout(pagina);
    auto* botoes = new QHBoxLayout;
    btnArquivoTXT = new QPushButton("Arquivo TXT", pagina);
    btnArquivoTXT->setObjectName("btnArquivoTXT");
    btnLimparFiltros = new QPushButton("Limpar", pagina);
    btnLimparFiltros->setObjectName("btnLimparFiltros");
    btnExcelResultadoLista = new QPushButton("Exportar para Excel", pagina);
    btnExcelResultadoLista->setObjectName("btnExcelResultadoLista");
    for (QPushButton* b : {btnArquivoTXT, btnLimparFiltros, btnExcelResultadoLista}) {
        b->setAutoDefault(false);
        b->setAccessibleName(b->text());
        botoes->addWidget(b);
    }
    botoes->addStretch(1);
    lblAceitos = new QLabel("São Aceitos Arquivos em .txt com:\n"
                            "Número Sisbov Completo com 15 Dígitos\n"
                            "Número de Manejo sem Dígito Verificador\n"
                            "Número RFID ou CHIP com 15 Dígitos",
                            pagina);
    lblAceitos->setObjectName("lblAceitos");
    botoes->addWidget(lblAceitos);
    lay->addLayout(botoes);

    MemTableLista = new Dataset(this);
    MemTableLista->name = "MemTableLista";
    // Shows the 15 digits grouped as 2, 2, 4, 6 and the check digit. filtros() reads columns 0 and
    // 3 by position, so these four fields must keep this order.
    MemTableLista->addFieldDef("NRO_SISBOV", FieldType::BigInt, 0, "Nº Sisbov")->displayFormat =
        "00  00  0000  000000 - 0";
    MemTableLista->addFieldDef("MANEJO", FieldType::String, 6, "MANEJO");
    MemTableLista->addFieldDef("RFID", FieldType::String, 20, "Nº Chip");
    MemTableLista->addFieldDef("RESULTADO", FieldType::String, 50, "Resultado");
    MemTableLista->open();

    auto* divisao = new QSplitter(Qt::Horizontal, pagina);
    MemoLista = new QPlainTextEdit(divisao);
    MemoLista->setObjectName("MemoLista");
    MemoLista->setReadOnly(true);
    MemoLista->setAccessibleName("Linhas do arquivo");
    GridLista = new DBGrid(divisao);
    GridLista->setObjectName("GridLista");
    GridLista->setAccessibleName("Resultado da lista");
    GridLista->setDataset(MemTableLista);
    GridLista->setColumns({{"NRO_SISBOV", "Nº Sisbov", 190},
                           {"MANEJO", "MANEJO", 80},
                           {"RFID", "Nº Chip", 130},
                           {"RESULTADO", "Resultado", 320}});
    divisao->addWidget(MemoLista);
    divisao->addWidget(GridLista);
    // The grid, at index 1, takes the extra width when the splitter grows.
    divisao->setStretchFactor(1, 2);
    lay->addWidget(divisao, 1);
}

void Tfrm_AnimaisPesquisa::ligar()
{
    connect(edtProprietario, &EditButton::buttonClicked, this, &Tfrm_AnimaisPesquisa::edtProprietarioClickBtn);
    connect(edtLote, &EditButton::buttonClicked, this, &Tfrm_AnimaisPesquisa::edtLoteClickBtn);
    connect(edtDataColeta, &EditButton::buttonClicked, this, &Tfrm_AnimaisPesquisa::edtDataColetaClickBtn);
    // Both the registry box and the status box decide whether the registry-file button is shown.
    connect(BoxRegistrados, &QComboBox::currentIndexChanged, this, &Tfrm_AnimaisPesquisa::BoxRegistradosClick);
    connect(BoxStatus, &QComboBox::currentIndexChanged, this, &Tfrm_AnimaisPesquisa::BoxRegistradosClick);
    connect(btnBuscar, &QPushButton::clicked, this, &Tfrm_AnimaisPesquisa::btnBuscarClick);
    connect(btnExcelAnimais, &QPushButton::clicked, this, &Tfrm_AnimaisPesquisa::btnExcelAnimaisClick);
    connect(btnABCZ, &QPushButton::clicked, this, &Tfrm_AnimaisPesquisa::btnABCZClick);
    connect(GridAnimais, &DBGrid::rowDoubleClicked, this, &Tfrm_AnimaisPesquisa::GridAnimaisDblClick);
    connect(btnArquivoTXT, &QPushButton::clicked, this, &Tfrm_AnimaisPesquisa::btnArquivoTXTClick);
    connect(btnLimparFiltros, &QPushButton::clicked, this, &Tfrm_AnimaisPesquisa::btnLimparFiltrosClick);
    connect(btnExcelResultadoLista, &QPushButton::clicked, this, &Tfrm_AnimaisPesquisa::btnExcelResultadoListaClick);
}

void Tfrm_AnimaisPesquisa::lerStatus()
{
    // Cleared first, so statuses missing from a reload lose their style.
    m_estilos.clear();
    // Signals are blocked while the box is refilled, so BoxRegistradosClick does not run for each
    // intermediate item. FormShow calls it once afterwards.
    const QSignalBlocker bloqueio(BoxStatus);
    BoxStatus->clear();
    BoxStatus->addItem(kIndiferente);
    for (const QVariantList& r : DM->Conexao->rows("select ID_STATUS, DESCRICAO, COR_FUNDO, COR_LETRA, NEGRITO, ITALICO, "
                                                   "RISCADO, SUBLINHADO from LISTA_STATUS order by ID_STATUS")) {
        BoxStatus->addItem(r.value(1).toString());
        Estilo e;
        e.fundo = CoresTexto::cor(r.value(2).toString());
        e.letra = CoresTexto::cor(r.value(3).toString());
        // Only "S" sets a flag. Any other value, including null, leaves it off.
        e.negrito = r.value(4).toString() == "S";
        e.italico = r.value(5).toString() == "S";
        e.riscado = r.value(6).toString() == "S";
        e.sublinhado = r.value(7).toString() == "S";
        // The map is keyed by ID_STATUS, not by the box position, and estiloDaCelula looks rows up
        // by their STATUS value.
        m_estilos.insert(r.value(0).toInt(), e);
    }
}

void Tfrm_AnimaisPesquisa::FormShow()
{
    PageControl->setCurrentIndex(0);
    try {
        lerStatus();
        BoxTipoEntrada->clear();
        BoxTipoEntrada->addItem(kIndiferente);
        for (const QVariantList& r : DM->Conexao->rows("select DESCRICAO from LISTA_TIPO_ENTRADA order by ID"))
            BoxTipoEntrada->addItem(r.value(0).toString());
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
    }
    // When any status was loaded, the first one in ID order is preselected. Otherwise
    // "Indiferente" is.
    BoxStatus->setCurrentIndex(BoxStatus->count() > 1 ? 1 : 0);
    BoxTipoEntrada->setCurrentIndex(0);
    edtDataBase->setDate(Clock::today());
    // Called directly because the index change above happened while signals were blocked in
    // lerStatus.
    BoxRegistradosClick();
}

QVariant Tfrm_AnimaisPesquisa::estiloDaCelula(int row, int role) const
{
    // Only background, text colour and font are styled. Every other role keeps the grid's default.
    if (role != Qt::BackgroundRole && role != Qt::ForegroundRole && role != Qt::FontRole)
        return {};
    const Dataset* q = DM->QryPesquisa;
    const Field* st = q->findField("STATUS");
    if (!st)
        return {};
    // A row whose status is not in the map, or a query without a STATUS field, is drawn with the
    // defaults.
    const auto it = m_estilos.constFind(q->valueAt(row, st->index()).toInt());
    if (it == m_estilos.constEnd())
        return {};
    if (role == Qt::BackgroundRole)
        return it->fundo.isValid() ? QVariant(it->fundo) : QVariant();
    if (role == Qt::ForegroundRole)
        return it->letra.isValid() ? QVariant(it->letra) : QVariant();
    // A font is returned only when some flag is set, so statuses with none keep the grid's own
    // font object.
    if (!it->negrito && !it->italico && !it->riscado && !it->sublinhado)
        return {};
    // Starts from the grid font and changes only the four flags. A status with only NEGRITO = "S",
    // for example, is drawn bold and otherwise unchanged.
    QFont f = GridAnimais->font();
    f.setBold(it->negrito);
    f.setItalic(it->italico);
    f.setStrikeOut(it->riscado);
    f.setUnderline(it->sublinhado);
    return f;
}

// ---------------------------------------------------------------------------------- filters

void Tfrm_AnimaisPesquisa::edtProprietarioClickBtn()
{
    DM->FecharQrys();
    escolherProdutor(perguntarCertificadas("Consulta de Animais", this), Consultas::Manter);
}

void Tfrm_AnimaisPesquisa::edtLoteClickBtn()
{
    // The producer and farm typed so far narrow the chooser.
    const Dataset* q = escolherComFiltros("Tfrm_LoteConsulta", "Consulta Lotes", "ID_LOTE", edtNProprietario->text(),
                                          edtNPropriedade->text());
    // When the chooser gives no row, any previous lot is cleared rather than kept.
    if (!q) {
        edtLoteDblClick();
        return;
    }
    // Only the lot code in edtNLote reaches the filter. The name box shows "NUMERO_LOTE - OBS" for
    // reading.
    edtNLote->setText(q->fieldByName("ID_LOTE").asString());
    edtLote->setText(q->fieldByName("NUMERO_LOTE").asString() + " - " + q->fieldByName("OBS").asString());
}

void Tfrm_AnimaisPesquisa::edtLoteDblClick()
{
    edtNLote->clear();
    edtLote->clear();
}

void Tfrm_AnimaisPesquisa::edtDataColetaClickBtn()
{
    escolherColeta(edtNProprietario->text(), edtNPropriedade->text());
}

void Tfrm_AnimaisPesquisa::BoxRegistradosClick()
{
    // An exact text comparison: a status spelled differently from "VIVO" keeps the button hidden.
    btnABCZ->setVisible(BoxRegistrados->currentText() == "Cadastrados" && BoxStatus->currentText() == "VIVO");
}

PesquisaAnimais::Filtros Tfrm_AnimaisPesquisa::filtros() const
{
    using namespace PesquisaAnimais;
    Filtros f;
    f.codProprietario = edtNProprietario->text().trimmed();
    f.cpfCgc = edtCGC->text().trimmed();
    f.proprietario = edtProprietario->text().trimmed();
    f.codPropriedade = edtNPropriedade->text().trimmed();
    f.idSisbov = edtIDSisbov->text().trimmed();
    f.propriedade = edtPropriedade->text().trimmed();
    // The range boxes are passed untrimmed, unlike the producer and farm fields above.
    f.sisbovInicial = edtSisbovInicial->text();
    f.sisbovFinal = edtSisbovFinal->text();
    f.status = escolha(BoxStatus);
    // Box index 1 means registered, 2 means not registered, and anything else means no
    // restriction. BoxSexo below follows the same pattern.
    f.registro = BoxRegistrados->currentIndex() == 1   ? Registro::Cadastrados
                 : BoxRegistrados->currentIndex() == 2 ? Registro::NaoCadastrados
                                                       : Registro::Indiferente;
    f.noventena = escolha(BoxNoventena);
    f.idadeIdentificado = edtIdadeIdentificado->text().toInt();
    f.idadeAtual = edtIdadeAtual->text().toInt();
    f.soHilton = chkSohHilton->isChecked();
    f.soComPeso = chkSomenteComPeso->isChecked();
    f.sexo = BoxSexo->currentIndex() == 1 ? Sexo::Machos : BoxSexo->currentIndex() == 2 ? Sexo::Femeas : Sexo::Indiferente;
    if (BoxRaca->currentIndex() > 0) {
        f.racaEscolhida = true;
        const QString nome = BoxRaca->currentText().toUpper();
        const QString codigo = DM->RetornaRacaDescricao(nome);
        // The lookup gives the name back when the breed list has no such breed.
        f.racaCodigo = codigo == nome ? QString() : codigo;
    }
    f.idLote = edtNLote->text().trimmed();
    f.idColeta = edtNColeta->text().trimmed();
    f.dataBase = edtDataBase->date();
    f.semComunicadoEntrada = chkSemComunicadoEntradaCadastrado->isChecked();
    f.eras = escolha(BoxERAS);
    f.tipoEntrada = escolha(BoxTipoEntrada);
    f.tratoSanitario = escolha(BoxSituacaoTrato);
    // Only list rows whose result column equals ListaNumeros::kUtilizado add their Sisbov number
    // to the list filter. Other rows of the imported list are ignored.
    for (int r = 0; r < MemTableLista->recordCount(); ++r)
        if (MemTableLista->valueAt(r, 3).toString() == ListaNumeros::kUtilizado)
            f.lista.append(MemTableLista->valueAt(r, 0).toLongLong());
    return f;
}

void Tfrm_AnimaisPesquisa::btnBuscarClick()
{
    const PesquisaAnimais::Filtros f = filtros();
    PesquisaAnimais::Consulta c;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        c = PesquisaAnimais::pesquisar(*DM->Conexao, *DM->QryPesquisa, f);
    } catch (const DbError& e) {
        // The cursor is restored on both paths before any message, so an error dialog never shows
        // under the wait cursor.
        QApplication::restoreOverrideCursor();
        Prompt::error(windowTitle(), e, this);
        return;
    }
    QApplication::restoreOverrideCursor();
    // When this returns false, the grid is not focused.
    if (!FaixaSisbov::mostrarNasCaixas(edtSisbovInicial, edtSisbovFinal, c))
        return;
    // Focus moves to the results only when the search found rows.
    if (!DM->QryPesquisa->isEmpty())
        GridAnimais->setFocus();
}

void Tfrm_AnimaisPesquisa::GridAnimaisDblClick()
{
    const Dataset* q = DM->QryPesquisa;
    if (!q->active() || q->isEmpty())
        return;
    int eventos = 0;
    try {
        // The current row's Sisbov number fills the data module's history table. Its rows get this
        // grey in the "Color" field that the history dialog paints.
        eventos = DM->HistoricoAnimal(q->fieldByName("NRO_SISBOV").asString(), true, QColor(192, 192, 192));
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    // The history always holds its summary row; an animal with nothing recorded is said so instead.
    if (eventos == 0) {
        Prompt::error(windowTitle(), "Animal sem histórico lançado!", this);
        return;
    }
    // The unique_ptr deletes the dialog once the modal run returns.
    std::unique_ptr<QDialog> f(FormRegistry::create(kHistorico, "Histórico do Animal"));
    ModalForms::exec(f.get());
}

void Tfrm_AnimaisPesquisa::btnExcelAnimaisClick()
{
    DM->ExcelGrid(btnExcelAnimais, "Consulta de Animais", windowTitle(), "Erro ao exportar pesquisa de animais!",
                  GridAnimais, DM->QryPesquisa);
}

// ---------------------------------------------------------------------------------- list page

void Tfrm_AnimaisPesquisa::btnArquivoTXTClick()
{
    // The button stays disabled through the file dialog and the whole import, so a second click
    // cannot start another import.
    btnArquivoTXT->setEnabled(false);
    const QString arquivo = FileDialogs::openFile("Importar Filtro por Arquivo de Texto", SpecialFolders::desktop(),
                                                  "Arquivo de Texto (*.txt)", this);
    if (!arquivo.isEmpty())
        importarArquivo(arquivo);
    btnArquivoTXT->setEnabled(true);
}

void Tfrm_AnimaisPesquisa::importarArquivo(const QString& caminho)
{
    const QString falha = "Erro ao importar o TXT como filtro!";
    const ListaNumeros::Leitura lida = ListaNumeros::lerArquivo(caminho);
    if (!lida.ok) {
        Prompt::error(windowTitle(), falha + "\r\n\r\n" + lida.erro, this);
        return;
    }
    // The old list is dropped only after the file was read, so a failed read keeps the previous
    // list and its filter.
    MemTableLista->emptyTable();
    MemoLista->setPlainText(lida.linhas.join('\n'));
    ListaNumeros::Conferencia conferida;
    try {
        // The progress dialog lives only inside the try block, so it is gone before the error
        // prompt or the table fill.
        ModalProgress progresso(this, windowTitle(), "Conferindo os números do arquivo...");
        conferida = ListaNumeros::conferir(*DM->Conexao, lida.linhas, [&](int feitas, int total) {
            // The callback returns false after the user cancels, which asks conferir to stop.
            progresso.step(total, feitas);
            return !progresso.canceled();
        });
    } catch (const DbError& e) {
        Prompt::Request r;
        r.kind = Prompt::Kind::Error;
        r.title = windowTitle();
        r.text = falha;
        // Falls back to the full text when the error has no details.
        r.details = e.details().isEmpty() ? e.fullText() : e.details();
        Prompt::show(r, this);
        return;
    }
    for (const ListaNumeros::Linha& l : conferida.linhas)
        MemTableLista->appendRecord({l.nroSisbov ? QVariant(l.nroSisbov) : QVariant(), l.manejo, l.rfid, l.resultado});
    MemTableLista->first();
    if (!conferida.recusadas.isEmpty()) {
        // Lines with words, dates or phone numbers are no number: they are named rather than searched.
        constexpr int kLinhasMostradas = 1000;
        Prompt::Request r;
        r.kind = Prompt::Kind::Warning;
        r.title = windowTitle();
        r.text = QString("Linhas do arquivo que não são Nº Sisbov, Manejo, Chip ou parte de um número, deixadas de fora: %1")
                     .arg(conferida.recusadas.size());
        QStringList detalhes;
        // Example: 1500 refused lines list the first 1000, each trimmed and cut to 60 characters,
        // followed by "... e mais 500 linhas.".
        for (const QString& l : conferida.recusadas.mid(0, kLinhasMostradas))
            detalhes << l.trimmed().left(60);
        if (conferida.recusadas.size() > kLinhasMostradas)
            detalhes << QString("... e mais %1 linhas.").arg(conferida.recusadas.size() - kLinhasMostradas);
        r.details = detalhes.join(u'\n');
        Prompt::show(r, this);
    }
    if (conferida.cortada)
        Prompt::warning(windowTitle(),
                        QString("A lista passou de %L1 linhas de resultado; as demais foram deixadas de fora.")
                            .arg(ListaNumeros::kResultadosMaximos),
                        this);
}

void Tfrm_AnimaisPesquisa::btnLimparFiltrosClick()
{
    MemoLista->clear();
    // With the list emptied, the next search has no list filter, since filtros() reads this table.
    MemTableLista->emptyTable();
}

void Tfrm_AnimaisPesquisa::btnExcelResultadoListaClick()
{
    DM->ExcelTable(btnExcelResultadoLista, "Importação de Filtros", windowTitle(),
                   "Erro ao exportar lista de números do filtro!", GridLista, MemTableLista);
}

// ---------------------------------------------------------------------------------- breed registry file

void Tfrm_AnimaisPesquisa::btnABCZClick()
{
    Dataset* q = DM->QryPesquisa;
    if (!q->active() || q->isEmpty())
        return;
    // The registry file needs the producer and the farm filled in the filter boxes, even though
    // every result row is written.
    if (edtNProprietario->text().trimmed().isEmpty() || edtNPropriedade->text().trimmed().isEmpty()) {
        Prompt::warning(windowTitle(), "Filtre Primeiro o produtor e a propriedade!", this);
        return;
    }
    {
        std::unique_ptr<QDialog> f(FormRegistry::create("Tfrm_CertificadorasConsulta", "Consulta de Certificadoras"));
        // The block ends the chooser's lifetime, and its choice is read afterwards from the data
        // module's consultation query.
        ModalForms::exec(f.get());
    }
    const Dataset* cert = DM->QryConsulta;
    // A cancelled or empty choice, or a query without a CNPJ field, ends here silently.
    if (!cert->active() || cert->isEmpty() || !cert->findField("CNPJ"))
        return;
    const QString cnpj = cert->fieldByName("CNPJ").asString();
    const QString arquivo =
        FileDialogs::saveFile("Salvar Arquivo ABCZ", SpecialFolders::desktop(), ArquivoABCZ::nomeSugerido(Clock::today()),
                              "Arquivo ABCZ (*.txt)", "txt", this);
    if (arquivo.isEmpty())
        return;
    QList<ArquivoABCZ::Animal> animais;
    animais.reserve(q->recordCount());
    // Column indices are looked up once. RACA_INSCRICAO is read from the query even though the
    // grid does not show it.
    const int iReg = q->fieldByName("REGISTRO").index();
    const int iSexo = q->fieldByName("SEXO").index();
    const int iNasc = q->fieldByName("DATA_NASC").index();
    const int iRaca = q->fieldByName("RACA_INSCRICAO").index();
    const int iNro = q->fieldByName("NRO_SISBOV").index();
    // Every row of the search result is written, not only the selected ones.
    for (int r = 0; r < q->recordCount(); ++r)
        animais.append({q->valueAt(r, iReg).toString(), q->valueAt(r, iSexo).toString(), q->valueAt(r, iNasc).toDate(),
                        q->valueAt(r, iRaca).toString(), q->valueAt(r, iNro).toLongLong()});
    QString erro;
    // The content is built in memory and then written. On failure, erro holds the message that is
    // shown.
    if (!ArquivoABCZ::gravar(arquivo, ArquivoABCZ::conteudo(animais, cnpj), &erro)) {
        Prompt::error(windowTitle(), erro, this);
        return;
    }
    Prompt::information("Telva. Informa!!!", "Arquivo gerado com sucesso!", this);
}
