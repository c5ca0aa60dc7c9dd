/*
 * Builds the screen of stored extract imports and wires its actions. The constructor lays out the
 * filters, the comparison box and two tabs. It creates four comparison datasets owned by the
 * window, and when DM exists it binds the search and animals grids to DM's QryPesquisa and
 * QrySegunda. btnBuscarClick fills the search query and ties the animals query to it. Double
 * clicks on the extract grid feed m_escolha, and btnCompararClick needs that choice complete
 * before it runs the comparison and the three movement queries. The context menu exports the
 * current import as a zip package or saves its stored PDF, and every Excel button goes through
 * exportarGrade.
 */
#include "Tfrm_ExtratosImportados.h"
#include "PacoteExtrato.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "platform/SpecialFolders.h"
#include "registers/PesquisaPeriodo.h"
#include "registers/TelasAnimais.h"
#include "widgets/Caixas.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/FileDialogs.h"
#include "widgets/Prompt.h"
#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace ExtratosImportados;

namespace {

// Shared title of every prompt raised while mni_V1Click saves an imported PDF.
const QString kTituloPdf = QStringLiteral("Exportação de PDF já importado");
// Display pattern that formatarNumeros assigns to the displayFormat of each NRO_SISBOV field.
const char* const kFormatoSisbov = "00  00  0000  000000 - 0";

// Number columns read in the grids' pattern, again after every read of the query.
void formatarNumeros(Dataset* d)
{
    // Looks the field up on every call instead of keeping a pointer, so the format follows
    // whatever field set the dataset has after the signal. An inactive dataset, or one without
    // NRO_SISBOV, is left alone.
    auto aplicar = [d] {
        if (Field* f = d->active() ? d->findField("NRO_SISBOV") : nullptr)
            f->displayFormat = QString::fromLatin1(kFormatoSisbov);
    };
    // The dataset itself is the context object, so both connections live exactly as long as the
    // dataset does.
    QObject::connect(d, &Dataset::rowsReset, d, aplicar);
    QObject::connect(d, &Dataset::fieldsChanged, d, aplicar);
}

// Text for lblOrigem and lblDestino. An invalid extract, as when nothing is chosen, gives the bare
// label: "Com:" stays "Com:". A valid one gives three lines: farm, producer, and the import id
// with its date and time.
QString textoExtrato(const char* rotulo, const Extrato& e)
{
    if (!e.valido())
        return QString::fromUtf8(rotulo);
    // The two-argument arg call fills %6 and %7, the lowest markers still left, with the producer
    // name and its CPF/CNPJ.
    return QStringLiteral("%1 Propriedade %2 - %3 (ID Sisbov %4)\nProdutor %5 - %6 (%7)\nExtrato %8 de %9")
        .arg(QString::fromUtf8(rotulo))
        .arg(e.codPropriedade)
        .arg(e.propriedade)
        .arg(e.idSisbov)
        .arg(e.codProprietario)
        .arg(e.proprietario, e.cpfCgc)
        .arg(e.id)
        .arg(e.importacao.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
}

} // namespace

// Only builds and wires the widgets; no query runs here. The period dates, the base date and the
// cleared comparison are set in FormShow.
Tfrm_ExtratosImportados::Tfrm_ExtratosImportados(QWidget* parent) : TelaComAbertura(parent)
{
    setObjectName("frm_ExtratosImportados");
    setWindowTitle(QStringLiteral("Extratos Importados"));

    // --- filters
    grpFiltros = new QGroupBox(QStringLiteral("Filtros"), this);
    grpFiltros->setObjectName("grpFiltros");
    auto* gf = new QGridLayout(grpFiltros);
    // Creates edtIDSisbov, edtNProprietario, edtNPropriedade and the other producer and farm boxes
    // used on the next lines, so it has to come first.
    criarCaixasFiltro(grpFiltros, false, 9);
    edtIDSisbov->setPlaceholderText(QStringLiteral("Números"));
    for (QLineEdit* e : {edtNProprietario, edtNPropriedade})
        e->setMaximumWidth(70);
    edtIDSisbov->setMaximumWidth(100);
    edtDataInicio = Caixas::novaData(grpFiltros, "edtDataInicio");
    edtDataFim = Caixas::novaData(grpFiltros, "edtDataFim");
    btnBuscar = Caixas::novoBotao(grpFiltros, "btnBuscar", QStringLiteral("Buscar..."));
    btnBuscar->setDefault(true);
    // After dispor places the producer and farm boxes, edtDataFim and btnBuscar go into row 1, in
    // the columns right after the one given to edtDataInicio.
    dispor(gf, {});
    Caixas::rotular(gf, QStringLiteral("Período das Importações:"), edtDataInicio, 0, 7);
    gf->addWidget(edtDataFim, 1, 8);
    // The end date has no label of its own, so nomear gives it its name.
    Caixas::nomear(edtDataFim, QStringLiteral("Fim do Período das Importações"));
    gf->addWidget(btnBuscar, 1, 9);

    // --- the comparison choice
    grpComparativo = new QGroupBox(QStringLiteral("Comparativo"), this);
    grpComparativo->setObjectName("grpComparativo");
    auto* gc = new QGridLayout(grpComparativo);
    lblOrigem = new QLabel(grpComparativo);
    lblOrigem->setObjectName("lblOrigem");
    lblDestino = new QLabel(grpComparativo);
    lblDestino->setObjectName("lblDestino");
    for (QLabel* l : {lblOrigem, lblDestino})
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    btnComparar = Caixas::novoBotao(grpComparativo, "btnComparar", QStringLiteral("Comparar"));
    btnLimparComparativo = Caixas::novoBotao(grpComparativo, "btnLimparComparativo", QStringLiteral("Limpar"));
    btnLimparComparativo->setToolTip(QStringLiteral("Excluir Registro Selecionado"));
    edtIdadeIdentificado = Caixas::novaCaixa(grpComparativo, "edtIdadeIdentificado");
    Caixas::digitos(edtIdadeIdentificado, 3);
    // Default of 10. btnCompararClick passes the text through toInt, so the three-digit box
    // reaches comparativo as a whole number.
    edtIdadeIdentificado->setText("10");
    edtIdadeAtual = Caixas::novaCaixa(grpComparativo, "edtIdadeAtual");
    Caixas::digitos(edtIdadeAtual, 3);
    // Default of 24, read with toInt in the same way.
    edtIdadeAtual->setText("24");
    edtDataBase = Caixas::novaData(grpComparativo, "edtDataBase");
    gc->addWidget(lblOrigem, 0, 0, 2, 1);
    gc->addWidget(lblDestino, 2, 0, 2, 1);
    Caixas::rotular(gc, QStringLiteral("Identificado com:"), edtIdadeIdentificado, 0, 1);
    Caixas::rotular(gc, QStringLiteral("Idade até X Meses:"), edtIdadeAtual, 0, 2);
    Caixas::rotular(gc, QStringLiteral("Data de Base"), edtDataBase, 0, 3);
    gc->addWidget(btnComparar, 3, 1);
    gc->addWidget(btnLimparComparativo, 3, 2);
    // Column 0 holds the two multi-line choice labels and takes all the spare width.
    gc->setColumnStretch(0, 1);

    // --- pages
    Pages = new QTabWidget(this);
    Pages->setObjectName("Pages");
    // Makes an Excel button whose accessible name is the tooltip followed by the object name minus
    // its first 8 characters. For example, "btnExcelEntradas" gives "Exportar para Excel
    // Entradas".
    auto botaoExcel = [](QWidget* pai, const char* nome) {
        QPushButton* b = Caixas::novoBotao(pai, QString::fromLatin1(nome), QStringLiteral("Excel"));
        b->setToolTip(QStringLiteral("Exportar para Excel"));
        b->setAccessibleName(b->toolTip() + " " + QString::fromLatin1(nome).mid(8));
        return b;
    };
    // The accessible name also serves, further down, as the column caption and the title label of
    // the three movement grids.
    auto grade = [](QWidget* pai, const char* nome, const QString& leitura) {
        auto* g = new DBGrid(pai);
        g->setObjectName(QString::fromLatin1(nome));
        g->setAccessibleName(leitura);
        return g;
    };
    auto* pesquisa = new QWidget(Pages);
    pesquisa->setObjectName("tabPesquisa");
    GridExtratos = grade(pesquisa, "GridExtratos", QStringLiteral("Extratos importados"));
    GridExtratos->setColumns({{"DATA_HORA_IMPORTACAO", QStringLiteral("Data/Hora"), 150},
                              {"COD_PROPRIEDADE", "#", 45},
                              {"RAZAO_SOCIAL", QStringLiteral("Propriedade"), 200},
                              {"ID_SISBOV", QStringLiteral("ID Sisbov"), 80},
                              {"COD_PROPRIETARIO", "#", 45},
                              {"NOME_PRO", QStringLiteral("Produtor Rural"), 200},
                              {"TOTAL", QStringLiteral("Total"), 55},
                              {"LIBERACAO_PADRAO", QStringLiteral("Padrão"), 55}});
    // Whole-row selection, because the double click and both context actions work on the current
    // row of QryPesquisa.
    GridExtratos->setSelectionBehavior(QAbstractItemView::SelectRows);
    mni_E1 = new QAction(QStringLiteral("Exportar"), GridExtratos);
    mni_E1->setObjectName("mni_E1");
    auto* separador = new QAction(GridExtratos);
    separador->setSeparator(true);
    mni_V1 = new QAction(QStringLiteral("Visualizar Arquivo Importado"), GridExtratos);
    mni_V1->setObjectName("mni_V1");
    // The separator keeps the export action apart from the PDF viewer action in the context menu.
    GridExtratos->addActions({mni_E1, separador, mni_V1});
    GridExtratos->setContextMenuPolicy(Qt::ActionsContextMenu);
    GridAnimais = grade(pesquisa, "GridAnimais", QStringLiteral("Animais do extrato"));
    GridAnimais->setColumns({{"NRO_SISBOV", QStringLiteral("Nº Sisbov"), 170},
                             {"DATA_NASCIMENTO", QStringLiteral("Nascimento"), 80},
                             {"DATA_INCLUSAO", QStringLiteral("Inclusão"), 80},
                             {"RACA", QStringLiteral("Raça"), 45},
                             {"SEXO", QStringLiteral("Sexo"), 55},
                             {"DATA_IDENTIFICACAO", QStringLiteral("Identificação"), 85},
                             {"DATA_LIBERACAO", QStringLiteral("Liberação"), 80}});
    btnExcelExtratos = botaoExcel(pesquisa, "btnExcelExtratos");
    btnExcelAnimais = botaoExcel(pesquisa, "btnExcelAnimais");
    auto* lp = new QGridLayout(pesquisa);
    lp->addWidget(GridExtratos, 0, 0);
    lp->addWidget(GridAnimais, 0, 1);
    lp->addWidget(btnExcelExtratos, 1, 0, Qt::AlignRight);
    lp->addWidget(btnExcelAnimais, 1, 1, Qt::AlignRight);
    lp->setColumnStretch(0, 3);
    lp->setColumnStretch(1, 2);
    Pages->addTab(pesquisa, QStringLiteral("Pesquisa"));

    auto* comparativo = new QWidget(Pages);
    comparativo->setObjectName("tabComparativo");
    GridComparativo = grade(comparativo, "GridComparativo", QStringLiteral("Animais do Comparativo"));
    GridComparativo->setColumns({{"NRO_SISBOV", QStringLiteral("Nº Sisbov"), 170},
                                 {"DATA_NASC", QStringLiteral("Nascimento"), 80},
                                 {"DATA_INCLUSAO", QStringLiteral("Inclusão"), 80},
                                 {"RACA", QStringLiteral("Raça"), 40},
                                 {"RACA_DESCRICAO", QStringLiteral("Raça"), 110},
                                 {"SEXO", QStringLiteral("Sexo"), 55},
                                 {"DATA_IDENTIFICACAO", QStringLiteral("Identificação"), 85},
                                 {"DATA_LIBERACAO", QStringLiteral("Liberação"), 80},
                                 {"HILTON", QStringLiteral("Hilton"), 60},
                                 {"NOVENTENA", QStringLiteral("Noventena"), 80},
                                 {"IDADE", QStringLiteral("Idade"), 45},
                                 {"SITUACAO", QStringLiteral("Situação"), 75}});
    GridEntraram = grade(comparativo, "GridEntraram", QStringLiteral("Entradas"));
    GridSairam = grade(comparativo, "GridSairam", QStringLiteral("Saídas"));
    GridContinuam = grade(comparativo, "GridContinuam", QStringLiteral("Continuam"));
    // Each movement grid shows only NRO_SISBOV, captioned with the grid's accessible name, such as
    // "Saídas".
    for (DBGrid* g : {GridEntraram, GridSairam, GridContinuam})
        g->setColumns({{"NRO_SISBOV", g->accessibleName(), 170}});
    btnExcelComparativo = botaoExcel(comparativo, "btnExcelComparativo");
    btnExcelEntradas = botaoExcel(comparativo, "btnExcelEntradas");
    btnExcelSaidas = botaoExcel(comparativo, "btnExcelSaidas");
    btnExcelContinuam = botaoExcel(comparativo, "btnExcelContinuam");
    auto* lc = new QGridLayout(comparativo);
    auto* titulo = new QLabel(QStringLiteral("Animais do Comparativo"), comparativo);
    lc->addWidget(titulo, 0, 0);
    lc->addWidget(GridComparativo, 1, 0);
    lc->addWidget(btnExcelComparativo, 2, 0, Qt::AlignRight);
    int coluna = 1;
    // The three pairs fill columns 1 to 3 from left to right: the title label in row 0, the grid
    // in row 1 and the Excel button in row 2, the same as column 0.
    for (auto [g, b] : {std::pair{GridEntraram, btnExcelEntradas}, std::pair{GridSairam, btnExcelSaidas},
                        std::pair{GridContinuam, btnExcelContinuam}}) {
        lc->addWidget(new QLabel(g->accessibleName(), comparativo), 0, coluna);
        lc->addWidget(g, 1, coluna);
        lc->addWidget(b, 2, coluna, Qt::AlignRight);
        ++coluna;
    }
    lc->setColumnStretch(0, 4);
    Pages->addTab(comparativo, QStringLiteral("Comparativo"));

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(grpFiltros);
    lay->addWidget(grpComparativo);
    lay->addWidget(Pages, 1);

    // The comparison datasets are children of this window and use DM's connection. Without DM they
    // get no connection.
    QryComparativo = new Dataset(DM ? DM->Conexao : nullptr, this);
    QryEntraram = new Dataset(DM ? DM->Conexao : nullptr, this);
    QrySairam = new Dataset(DM ? DM->Conexao : nullptr, this);
    QryContinuam = new Dataset(DM ? DM->Conexao : nullptr, this);
    QryComparativo->name = "QryComparativo";
    QryEntraram->name = "QryEntraram";
    QrySairam->name = "QrySairam";
    QryContinuam->name = "QryContinuam";
    // The format hooks are set before any query opens, so the first read already shows the
    // pattern.
    for (Dataset* d : {QryComparativo, QryEntraram, QrySairam, QryContinuam})
        formatarNumeros(d);
    GridComparativo->setDataset(QryComparativo);
    GridEntraram->setDataset(QryEntraram);
    GridSairam->setDataset(QrySairam);
    GridContinuam->setDataset(QryContinuam);
    // The search and animals grids use datasets that DM owns. The destructor only unhooks
    // QrySegunda's master source and does not delete anything.
    if (DM) {
        GridExtratos->setDataset(DM->QryPesquisa);
        GridAnimais->setDataset(DM->QrySegunda);
        formatarNumeros(DM->QrySegunda);
    }

    connect(btnBuscar, &QPushButton::clicked, this, &Tfrm_ExtratosImportados::btnBuscarClick);
    connect(edtProprietario, &EditButton::buttonClicked, this, &Tfrm_ExtratosImportados::edtProprietarioClickBtn);
    connect(GridExtratos, &DBGrid::rowDoubleClicked, this, &Tfrm_ExtratosImportados::GridExtratosDblClick);
    connect(btnComparar, &QPushButton::clicked, this, &Tfrm_ExtratosImportados::btnCompararClick);
    connect(btnLimparComparativo, &QPushButton::clicked, this, &Tfrm_ExtratosImportados::btnLimparComparativoClick);
    connect(mni_E1, &QAction::triggered, this, &Tfrm_ExtratosImportados::mni_E1Click);
    connect(mni_V1, &QAction::triggered, this, &Tfrm_ExtratosImportados::mni_V1Click);
    // One row per Excel button: the sheet name, the error text and the grid to export.
    const struct {
        QPushButton* botao;
        const char* nome;
        const char* erro;
        DBGrid* grade;
    } exportacoes[] = {
        {btnExcelExtratos, "Consulta de Extratos", "Erro ao exportar pesquisa de extratos importados!", GridExtratos},
        {btnExcelAnimais, "Consulta de Animais de Extrato Importado",
         "Erro ao exportar pesquisa de animais de extratos importado!", GridAnimais},
        {btnExcelComparativo, "Comparativo de Extratos", "Erro ao exportar Comparativo de Extratos!", GridComparativo},
        {btnExcelEntradas, "Comparativo de Extratos - Entradas", "Erro ao exportar Comparativo de Extratos - Entradas!",
         GridEntraram},
        {btnExcelSaidas, "Comparativo de Extratos - Saídas", "Erro ao exportar Comparativo de Extratos - Saídas!",
         GridSairam},
        {btnExcelContinuam, "Comparativo de Extratos - Continuam",
         "Erro ao exportar Comparativo de Extratos - Continuam!", GridContinuam},
    };
    // Each lambda keeps its own copy of the row, so every button exports its own grid.
    for (const auto& x : exportacoes)
        connect(x.botao, &QPushButton::clicked, this, [this, x] {
            // The dataset is read from the grid when the button is clicked, so the export uses
            // whatever the grid is bound to at that moment.
            exportarGrade(x.botao, QString::fromUtf8(x.nome), QString::fromUtf8(x.erro), x.grade, x.grade->dataset());
        });
    resize(1250, 720);
}

Tfrm_ExtratosImportados::~Tfrm_ExtratosImportados()
{
    // The animals stop following the list once the screen is gone.
    if (DM)
        DM->QrySegunda->setMasterSource(nullptr);
}

// Reads the period that the stored imports cover. On a DbError the prompt shows and p keeps its
// default, invalid dates, so both boxes fall back to PesquisaPeriodo::diaZero.
void Tfrm_ExtratosImportados::FormShow()
{
    std::pair<QDate, QDate> p;
    try {
        p = periodo(*DM->Conexao);
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
    }
    edtDataInicio->setDate(p.first.isValid() ? p.first : PesquisaPeriodo::diaZero());
    edtDataFim->setDate(p.second.isValid() ? p.second : PesquisaPeriodo::diaZero());
    // The base date for the Hilton and 90-day state always starts at today each time the screen
    // opens.
    edtDataBase->setDate(Clock::today());
    // Leaves m_escolha empty, the four comparison datasets closed and the first tab showing.
    btnLimparComparativoClick();
}

void Tfrm_ExtratosImportados::btnBuscarClick()
{
    // Closes DM's queries first, so no grid keeps stale rows while the new search runs.
    DM->FecharQrys();
    Filtro f;
    f.codProprietario = edtNProprietario->text();
    f.proprietario = edtProprietario->text();
    f.codPropriedade = edtNPropriedade->text();
    f.idSisbov = edtIDSisbov->text();
    f.propriedade = edtPropriedade->text();
    f.inicio = edtDataInicio->date();
    f.fim = edtDataFim->date();
    try {
        // pesquisa fills QryPesquisa from the filter. animais then ties QrySegunda to it, a link
        // the destructor undoes with setMasterSource(nullptr).
        pesquisa(*DM->QryPesquisa, f);
        animais(*DM->QrySegunda, *DM->QryPesquisa);
    } catch (const DbError& e) {
        // On failure the search is closed, so GridExtratos shows no partial result.
        DM->QryPesquisa->close();
        Prompt::error(windowTitle(), e, this);
    }
}

void Tfrm_ExtratosImportados::edtProprietarioClickBtn() { escolherProdutor(QStringLiteral("S"), Consultas::Fechar); }

void Tfrm_ExtratosImportados::GridExtratosDblClick()
{
    // The current search row is offered to m_escolha. The labels are rewritten only when escolher
    // returns true.
    if (m_escolha.escolher(atual(*DM->QryPesquisa)))
        mostrarEscolha();
}

void Tfrm_ExtratosImportados::mostrarEscolha()
{
    lblOrigem->setText(textoExtrato("Comparar:", m_escolha.origem()));
    lblDestino->setText(textoExtrato("Com:", m_escolha.destino()));
}

void Tfrm_ExtratosImportados::btnCompararClick()
{
    // Does nothing until both an origin and a destination are chosen.
    if (!m_escolha.completa())
        return;
    const int origem = m_escolha.origem().id, destino = m_escolha.destino().id;
    try {
        // An empty or non-numeric age box gives 0 through toInt.
        comparativo(*QryComparativo, origem, destino, edtIdadeIdentificado->text().toInt(), edtIdadeAtual->text().toInt(),
                    edtDataBase->date());
        // Runs in this order after the comparison: continuing, leaving, entering. A DbError in any
        // query stops the later ones and leaves the earlier ones open.
        movimento(*QryContinuam, Movimento::Continuam, origem, destino);
        movimento(*QrySairam, Movimento::Sairam, origem, destino);
        movimento(*QryEntraram, Movimento::Entraram, origem, destino);
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    // Moves to the "Comparativo" tab only when the comparison returned rows. An empty result
    // leaves the user on the current tab.
    if (!QryComparativo->isEmpty())
        Pages->setCurrentIndex(1);
}

void Tfrm_ExtratosImportados::btnLimparComparativoClick()
{
    m_escolha.limpar();
    // With the choice cleared, textoExtrato receives invalid extracts, so the labels go back to
    // the bare "Comparar:" and "Com:".
    mostrarEscolha();
    for (Dataset* d : {QryComparativo, QryEntraram, QrySairam, QryContinuam})
        d->close();
    Pages->setCurrentIndex(0);
}

void Tfrm_ExtratosImportados::mni_E1Click()
{
    // atual reads the current QryPesquisa row. An invalid extract, such as when no row is current,
    // ends the export here.
    const Extrato e = atual(*DM->QryPesquisa);
    if (!e.valido())
        return;
    // The suggested file name is built from the ID Sisbov and the producer name, plus ".zip".
    const QString base = PacoteExtrato::nomeBase(e.idSisbov, e.proprietario);
    const QString arquivo = FileDialogs::saveFile(QStringLiteral("Arquivo Compactado"), SpecialFolders::documents(),
                                                  base + ".zip", QStringLiteral("Arquivo Zip (*.zip)"),
                                                  QStringLiteral("zip"), this);
    // An empty name means the save dialog was cancelled.
    if (arquivo.isEmpty())
        return;
    try {
        // The package is built from the import id and DM->Repasse.PastaExp. The success message
        // shows only when no DbError came out.
        PacoteExtrato::exportar(*DM->Conexao, e.id, DM->Repasse.PastaExp, arquivo);
    } catch (const DbError& erro) {
        Prompt::error(windowTitle(), erro, this);
        return;
    }
    Prompt::information(QStringLiteral("Extratos Importados"), QStringLiteral("Arquivos Gerados com Sucesso!"), this);
}

void Tfrm_ExtratosImportados::mni_V1Click()
{
    Dataset* q = DM->QryPesquisa;
    // Needs an active, non-empty search whose current row has an ID_PDF. An import without one is
    // ignored without a message.
    if (!q->active() || q->isEmpty() || q->value("ID_PDF").isNull())
        return;
    Documento d;
    try {
        d = documento(*DM->Conexao, q->value("ID_PDF").toInt());
    } catch (const DbError& e) {
        Prompt::error(kTituloPdf, e, this);
        return;
    }
    // An id with no stored document ends quietly.
    if (!d.encontrado)
        return;
    // The checks run in order: not imported by PDF, then PDF not stored. The user is asked for a
    // target file only when both pass.
    if (!d.porPdf()) {
        Prompt::warning(kTituloPdf, QStringLiteral("A Importação Selecionada não foi por PDF."), this);
        return;
    }
    if (d.pdf.isEmpty()) {
        Prompt::warning(kTituloPdf, QStringLiteral("O PDF desta importação não foi guardado no banco de dados."), this);
        return;
    }
    const QString arquivo = FileDialogs::saveFile(QStringLiteral("Salvar PDF já importado"), SpecialFolders::documents(),
                                                  d.nomeProposto(), QStringLiteral("PDF (*.pdf)"),
                                                  QStringLiteral("pdf"), this);
    if (arquivo.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves any existing file untouched. The checks stop at the first failing step,
    // and errorString reports that step.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(d.pdf) != d.pdf.size() || !f.commit()) {
        Prompt::error(kTituloPdf,
                      QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                          .arg(QDir::toNativeSeparators(arquivo), f.errorString()),
                      this);
        return;
    }
    // Offers to open the saved copy, with Yes as the default, through DM->ExecFile.
    if (Prompt::yesNo(kTituloPdf, QStringLiteral("Posso abrir o arquivo que já foi importado?"), Prompt::Yes, this))
        DM->ExecFile(arquivo);
}

void Tfrm_ExtratosImportados::exportarGrade(QPushButton* botao, const QString& nome, const QString& erro, DBGrid* grade,
                                            Dataset* qry)
{
    // A null or closed dataset is skipped without a message, as with the comparison grids before
    // "Comparar" has run.
    if (qry && qry->active())
        DM->ExcelGrid(botao, nome, windowTitle(), erro, grade, qry);
}
