/*
 * The collection search dialog: filter boxes at the top, the collections found in the upper grid
 * and the animals of the current collection in the lower one. btnBuscarClick turns the boxes into
 * PesquisaColeta::Filtros, runs the built statement on DM->QryPesquisa and reopens DM->QrySegunda
 * as its detail linked on ID_COLETA, so the lower grid follows the selected row. The buttons and
 * the context menu act on the current row's collection (coletaAtual) through PesquisaColeta,
 * PacoteColeta or DM_Relatorios, and most search again afterwards and return to the same
 * collection. Both datasets belong to the shared module DM, which is why the destructor unlinks
 * the detail.
 */
#include "Tfrm_ColetaPesquisa.h"
#include "collection/pages/ComponentesColeta.h"
#include "PacoteColeta.h"
#include "PesquisaColeta.h"
#include "collection/module/TDM_Coleta.h"
#include "core/TDM.h"
#include "data/DbError.h"
#include "reports/TDM_Relatorios.h"
#include "registers/FaixaSisbov.h"
#include "widgets/Caixas.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/FileDialogs.h"
#include "widgets/FormRegistry.h"
#include "widgets/ModalForms.h"
#include "widgets/Prompt.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

const QString kTitulo = QStringLiteral("Pesquisa de Coletas");

// The reports of a collection, by the text chosen in "Tipo de Relatório/Arquivo".
struct Relatorio {
    const char* texto;
    void (*imprimir)(Tfrm_ColetaPesquisa* tela, int idColeta);
};
// "Sumário da Coleta por Peso": the module's dialog first; nothing happens unless both values are whole numbers.
void sumarioPorPeso(Tfrm_ColetaPesquisa* t, int id)
{
    // When the dialog's executar returns false, nothing is printed.
    if (!DM_Relatorios->InputSumarioPeso.executar())
        return;
    bool okInicio = false, okFaixa = false;
    // Both values are read as text and converted; "10" passes, "10,5" or "" fails, and then no
    // report is made.
    const int inicio = DM_Relatorios->InputSumarioPeso.valores.value("inicio").toString().toInt(&okInicio);
    const int faixa = DM_Relatorios->InputSumarioPeso.valores.value("faixa").toString().toInt(&okFaixa);
    if (okInicio && okFaixa)
        DM_Relatorios->SumarioColetaPeso(id, t->btnImprimir, inicio, faixa);
}

// The type combo is filled from this array in order, and btnImprimirClick uses the combo's index
// to pick the entry here, so entries are added or reordered only in this array.
const Relatorio kRelatorios[] = {
    {"Imprimir Anexo XI", [](Tfrm_ColetaPesquisa*, int id) { DM_Relatorios->AnexoXI(id); }},
    {"Imprimir Amostra da Coleta", [](Tfrm_ColetaPesquisa*, int id) { DM_Relatorios->AmostraColeta(id); }},
    {"Imprimir Pesagens Sintética", [](Tfrm_ColetaPesquisa*, int id) { DM_Relatorios->AmostraPesagemSintetica(id); }},
    {"Imprimir Pesagens Analítica", [](Tfrm_ColetaPesquisa*, int id) { DM_Relatorios->AmostraPesagemAnalitica(id); }},
    {"Gerar ERAS da Coleta", [](Tfrm_ColetaPesquisa*, int id) { DM_Relatorios->GerarERASColeta(id); }},
    {"Sumário da Coleta por Peso", sumarioPorPeso},
    {"Sumário da Coleta por Idade", [](Tfrm_ColetaPesquisa* t, int id) { DM_Relatorios->SumarioColetaIdade(id, t->btnImprimir); }},
};

// The field names must match the aliases of montar's select. The "#" heading appears twice: once
// for the property code and once for the producer code.
const QList<DatasetModel::Column> kColunasColetas = {
    {"ID_COLETA", "Coleta"}, {"COMUNICADO", "Comunicados"}, {"FINALIDADE", "Finalidade", 120}, {"DATA", "Data"},
    {"QTD", "QTD"}, {"COD_PROPRIEDADE", "#"}, {"RAZAO_SOCIAL", "Propriedade", 180}, {"ID_SISBOV", "ID Sisbov"},
    {"COD_PROPRIETARIO", "#"}, {"NOME_PRO", "Produtor", 180}, {"PESOTOTAL", "Peso Total KG"}};

// The field names must match the aliases that sqlAnimais returns.
const QList<DatasetModel::Column> kColunasAnimais = {
    {"ID_COLETA", "Coleta"}, {"DATA_HORA", "Data/Hora", 130}, {"NRO_SISBOV", "Nº Sisbov", 130}, {"MANEJO", "Manejo"},
    {"RFID", "Chip", 120}, {"NRO_ANCA", "Nº Anca"}, {"ID_LOTE", "#"}, {"LOTE", "Lote", 150}, {"ALTERADO", "Alt"},
    {"CADASTRADO", "Cad"}, {"REIDENTIFICADO", "Reind."}, {"ERA_ANIMAL", "Era", 100}, {"HILTON", "Hilton"},
    {"IDADE", "Idade"}, {"NOVENTENA", "Noventena"}, {"PESO", "Peso"}, {"RFID_LIDO", "CHIP"}, {"N_CARGA", "Nº Carga"},
    {"RACA", "Raça"}, {"RACA_NOME", "Raça*", 110}, {"STATUS_NOME", "Status"}, {"SEXO", "Sexo"},
    {"DATA_NASC", "Nascimento"}, {"DATA_IDENTIFICACAO", "Identificação"}, {"DATA_LIBERACAO", "Liberação"},
    {"DATA_INCLUSAO", "Inclusão"}, {"IDADE_AGORA", "Agora"}, {"PESO_ULTIMO", "Peso Anterior"},
    {"DATA_ULTIMOPESO", "Data Peso Anterior"}, {"GANHOKG", "GanhoKG"}, {"GANHOARROBA", "Ganho @30"},
    {"ARROBABRUTA", "@30"}, {"ARROBA", "@15"}, {"PESO_ULTIMOARROBA", "Peso @Anterior"},
    {"DIAS", "Dias Entre Pesagens"}, {"GANHODIARIO", "Ganho Diário KG"}};

// The button shows only a style icon, so the tooltip text also becomes its accessible name.
QToolButton* botaoFigura(QWidget* pai, const char* nome, QStyle::StandardPixmap figura, const QString& dica)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setIcon(pai->style()->standardIcon(figura));
    b->setToolTip(dica);
    b->setAccessibleName(dica);
    return b;
}

} // namespace

// criarFiltros and criarResultado create every widget that the connects below refer to, so they
// must run first.
Tfrm_ColetaPesquisa::Tfrm_ColetaPesquisa(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_ColetaPesquisa");
    setWindowTitle(kTitulo);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(criarFiltros());
    lay->addWidget(criarResultado(), 1);
    connect(btnBuscar, &QPushButton::clicked, this, &Tfrm_ColetaPesquisa::btnBuscarClick);
    connect(edtProprietario, &EditButton::buttonClicked, this, [this] { escolherProdutor("S", Consultas::Fechar); });
    connect(btnEditar, &QToolButton::clicked, this, &Tfrm_ColetaPesquisa::btnEditarClick);
    connect(btnExcluir, &QToolButton::clicked, this, &Tfrm_ColetaPesquisa::btnExcluirClick);
    connect(btnImprimir, &QPushButton::clicked, this, &Tfrm_ColetaPesquisa::btnImprimirClick);
    connect(btnExportar, &QPushButton::clicked, this, &Tfrm_ColetaPesquisa::btnExportarClick);
    connect(btnImportar, &QPushButton::clicked, this, &Tfrm_ColetaPesquisa::btnImportarClick);
    connect(btnExcelColetas, &QPushButton::clicked, this, &Tfrm_ColetaPesquisa::btnExcelColetasClick);
    connect(btnExcelAnimais, &QPushButton::clicked, this, &Tfrm_ColetaPesquisa::btnExcelAnimaisClick);
    resize(1200, 720);
}

Tfrm_ColetaPesquisa::~Tfrm_ColetaPesquisa()
{
    // The animals stop following the collections once the screen is gone.
    if (DM)
        DM->QrySegunda->setMasterSource(nullptr);
}

QGroupBox* Tfrm_ColetaPesquisa::criarFiltros()
{
    auto* grp = new QGroupBox(QStringLiteral("Filtros"), this);
    grp->setObjectName("grpFiltros");
    auto* g = new QGridLayout(grp);
    criarCaixasFiltro(grp, false);
    // The boxes take a number as typed or as laid out on leaving ("105 00 000  000.002 - 8").
    FaixaSisbov::criarCaixas(grp, edtSisbovInicial, edtSisbovFinal, QStringLiteral("0123456789 .-"));
    // The helper is parented to the group box and lives as long as the box does.
    new CaixasFaixaSisbov(edtSisbovInicial, edtSisbovFinal, FaixaSisbov::Variante::A, nullptr, grp);
    // Wide enough for the laid-out form of a number, not just its digits.
    for (QLineEdit* e : {edtSisbovInicial, edtSisbovFinal})
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000 00 000  000.000 - 00")));
    dispor(g, {.duasLinhas = true, .colunasPropriedade = 1});
    Caixas::rotular(g, "Sisbov/Manejo Inicial", edtSisbovInicial, 0, 3);
    Caixas::rotular(g, "Sisbov/Manejo Final", edtSisbovFinal, 2, 3);
    dtpInicio = new QDateEdit(grp);
    dtpInicio->setObjectName("dtpInicio");
    dtpFim = new QDateEdit(grp);
    dtpFim->setObjectName("dtpFim");
    for (QDateEdit* d : {dtpInicio, dtpFim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat("dd/MM/yyyy");
    }
    Caixas::rotular(g, "Período das Coletas Entre:", dtpInicio, 0, 4);
    Caixas::rotular(g, "e", dtpFim, 2, 4);
    // These texts must equal the strings that montar compares against; "Indiferente" adds no
    // condition.
    cbbStatus = Caixas::novaLista(grp, "cbbStatus", {"Ativas", "Canceladas", "Sem Status", "Indiferente", "Sem Animais"});
    Caixas::rotular(g, "Status", cbbStatus, 0, 5);
    chkOcultarVazias = new QCheckBox(QStringLiteral("Ocultar Vazias"), grp);
    chkOcultarVazias->setObjectName("chkOcultarVazias");
    // Checked by default, matching Filtros::ocultarVazias.
    chkOcultarVazias->setChecked(true);
    g->addWidget(chkOcultarVazias, 3, 5);
    btnBuscar = Caixas::novoBotao(grp, "btnBuscar", "Buscar...");
    // As the dialog's default button, Buscar runs on Enter in any filter box.
    btnBuscar->setDefault(true);
    g->addWidget(btnBuscar, 3, 6);
    g->setColumnStretch(2, 3);
    return grp;
}

QGroupBox* Tfrm_ColetaPesquisa::criarResultado()
{
    auto* grp = new QGroupBox(QStringLiteral("Resultado"), this);
    grp->setObjectName("grpResultado");
    auto* l = new QVBoxLayout(grp);
    GridColetas = new DBGrid(grp);
    GridColetas->setObjectName("GridColetas");
    GridColetas->setAccessibleName("Coletas");
    GridColetas->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The grid stays bound to the shared QryPesquisa, which btnBuscarClick closes and reopens on
    // each search.
    GridColetas->setDataset(DM->QryPesquisa);
    GridColetas->setColumns(kColunasColetas);
    popMenuColetas = new QMenu(GridColetas);
    popMenuColetas->setObjectName("popMenuColetas");
    QAction* fin = popMenuColetas->addAction(QStringLiteral("Mudar/Informar a Finalidade"));
    fin->setObjectName("mniFinalidade");
    QAction* data = popMenuColetas->addAction(QStringLiteral("Alterar Data de Identificação destes Animais"));
    data->setObjectName("mniAlterarData");
    connect(fin, &QAction::triggered, this, &Tfrm_ColetaPesquisa::mniFinalidadeClick);
    connect(data, &QAction::triggered, this, &Tfrm_ColetaPesquisa::mniAlterarDataClick);
    GridColetas->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives a position in viewport coordinates, so it is mapped from the viewport, not
    // from the grid.
    connect(GridColetas, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popMenuColetas->popup(GridColetas->viewport()->mapToGlobal(p)); });
    l->addWidget(GridColetas, 3);

    auto* botoes = new QHBoxLayout;
    btnEditar = botaoFigura(grp, "btnEditar", QStyle::SP_FileDialogDetailedView, "Editar a Coleta");
    btnExcluir = botaoFigura(grp, "btnExcluir", QStyle::SP_DialogDiscardButton, "Excluir a Coleta");
    btnExcluir->setStyleSheet("background-color: #c00000;");
    cbbTipoRelatorio = Caixas::novaLista(grp, "cbbTipoRelatorio", {});
    // One item per kRelatorios entry, in its order, so the index of an item is the index of its
    // entry.
    for (const Relatorio& r : kRelatorios)
        cbbTipoRelatorio->addItem(QString::fromUtf8(r.texto));
    Caixas::nomear(cbbTipoRelatorio, "Tipo de Relatório/Arquivo");
    btnImprimir = Caixas::novoBotao(grp, "btnImprimir", "Imprimir");
    btnExportar = Caixas::novoBotao(grp, "btnExportar", "Exportar");
    btnImportar = Caixas::novoBotao(grp, "btnImportar", "Importar");
    btnExcelColetas = Caixas::novoBotao(grp, "btnExcelColetas", "Exportar Coletas");
    btnExcelAnimais = Caixas::novoBotao(grp, "btnExcelAnimais", "Exportar Animais");
    for (QWidget* w : std::initializer_list<QWidget*>{btnEditar, btnExcluir, new QLabel("Tipo de Relatório/Arquivo:", grp),
                                                      cbbTipoRelatorio, btnImprimir, btnExportar, btnImportar})
        botoes->addWidget(w);
    botoes->addStretch(1);
    botoes->addWidget(btnExcelColetas);
    botoes->addWidget(btnExcelAnimais);
    l->addLayout(botoes);

    GridAnimais = new DBGrid(grp);
    GridAnimais->setObjectName("GridAnimais");
    GridAnimais->setAccessibleName("Animais da Coleta");
    GridAnimais->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Bound to QrySegunda, which btnBuscarClick makes the detail of the upper grid's dataset.
    GridAnimais->setDataset(DM->QrySegunda);
    GridAnimais->setColumns(kColunasAnimais);
    l->addWidget(GridAnimais, 2);
    return grp;
}

void Tfrm_ColetaPesquisa::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // m_mostrada makes the loading below run on the first show only, not each time the dialog is
    // shown again.
    if (m_mostrada)
        return;
    m_mostrada = true;
    try {
        DM->AtualizarColetas();
        const QDate ultima = DM->Conexao->scalar("select max(DATA) from COLETA").toDate();
        // max over no rows is null, which converts to an invalid date, so an empty table falls
        // back to today. A last collection on 15/03 gives the range 15/02 to 15/03.
        const QDate fim = ultima.isValid() ? ultima : Clock::today();
        dtpFim->setDate(fim);
        dtpInicio->setDate(fim.addMonths(-1));
    } catch (const DbError& erro) {
        // A failure is shown and the dialog stays open, with the default dates.
        Prompt::error(windowTitle(), erro, this);
    }
}

void Tfrm_ColetaPesquisa::btnBuscarClick()
{
    PesquisaColeta::Filtros f;
    f.codProprietario = edtNProprietario->text();
    f.nomeProprietario = edtProprietario->text();
    f.codPropriedade = edtNPropriedade->text();
    f.idSisbov = edtIDSisbov->text();
    f.nomePropriedade = edtPropriedade->text();
    f.numeroInicial = edtSisbovInicial->text();
    f.numeroFinal = edtSisbovFinal->text();
    f.inicio = dtpInicio->date();
    f.fim = dtpFim->date();
    f.status = cbbStatus->currentText();
    f.ocultarVazias = chkOcultarVazias->isChecked();
    PesquisaColeta::Consulta c;
    try {
        // A non-numeric code or number boxes of different lengths throw here, before either
        // dataset is touched.
        c = PesquisaColeta::montar(f);
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e.message(), this);
        return;
    }
    // Shows the values montar may have swapped, so the boxes show what was searched.
    edtSisbovInicial->setText(f.numeroInicial);
    edtSisbovFinal->setText(f.numeroFinal);
    dtpInicio->setDate(f.inicio);
    dtpFim->setDate(f.fim);

    Dataset* q = DM->QryPesquisa;
    Dataset* animais = DM->QrySegunda;
    // The detail is closed and unlinked before the master is rebuilt, so it never follows a master
    // that is being reopened.
    animais->close();
    animais->setMasterSource(nullptr);
    q->close();
    // Clearing first keeps the parameters of a filter used in the last search from being bound to
    // a statement that lacks it.
    q->clearParams();
    q->setSql(c.sql);
    for (auto it = c.parametros.cbegin(); it != c.parametros.cend(); ++it)
        q->setParam(it.key(), it.value());
    try {
        q->open();
        animais->clearParams();
        animais->setSql(PesquisaColeta::sqlAnimais());
        // The detail is linked on ID_COLETA only after the master has opened; an error in either
        // step is shown and the focus stays where it was.
        animais->setMasterSource(q, "ID_COLETA", "ID_COLETA");
        animais->open();
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    GridColetas->setFocus();
}

// Returns nothing when the dataset is closed or empty, has no current row or lacks ID_COLETA.
// Every action stops quietly on that.
std::optional<int> Tfrm_ColetaPesquisa::coletaAtual() const
{
    const Dataset* q = DM->QryPesquisa;
    if (!q->active() || q->isEmpty() || q->row() < 0 || !q->findField("ID_COLETA"))
        return std::nullopt;
    return q->value("ID_COLETA").toInt();
}

// Reads the current row without checking it; callers call it only after coletaAtual has found a
// row.
QString Tfrm_ColetaPesquisa::valorAtual(const char* coluna) const { return DM->QryPesquisa->value(QLatin1String(coluna)).toString(); }

void Tfrm_ColetaPesquisa::buscarDeNovo(int idColeta)
{
    // Searches again with the boxes as they are now, then moves to the collection if the search
    // opened.
    btnBuscarClick();
    if (DM->QryPesquisa->active())
        DM->QryPesquisa->locate("ID_COLETA", idColeta);
}

void Tfrm_ColetaPesquisa::btnEditarClick()
{
    const std::optional<int> atual = coletaAtual();
    if (!atual)
        return;
    const int id = *atual;
    // "0" is the value that montar's coalesce gives when no communication uses the collection.
    if (valorAtual("COMUNICADO") != "0") {
        Prompt::error(windowTitle(), "Já há um ou mais comunicados com esta coleta!", this);
        return;
    }
    if (!Prompt::yesNo(windowTitle(), "Deseja Realmente Editar esta Coleta?\r\n\r\nEsta operação é irreversível!",
                       Prompt::Yes, this))
        return;
    // The grid is disabled while the edit window is open, so the current row that the window
    // reopens cannot change under it.
    GridColetas->setEnabled(false);
    {
        // The window reopens the collection of the search's current row.
        TDM_Coleta modulo(nullptr);
        // Opened by name, as a screen of another unit is.
        const std::unique_ptr<QDialog> janela(FormRegistry::create(QStringLiteral("Tfrm_ColetaCompleta")));
        // The window's own flags are passed again, so reparenting keeps it a separate window and
        // does not embed it.
        janela->setParent(this, janela->windowFlags());
        ModalForms::exec(janela.get());
    }
    GridColetas->setEnabled(true);
    buscarDeNovo(id);
}

void Tfrm_ColetaPesquisa::btnExcluirClick()
{
    const std::optional<int> atual = coletaAtual();
    // The question defaults to No, as a delete cannot be undone from here.
    if (!atual || !Prompt::yesNo(windowTitle(), "Deseja apagar esta coleta?", Prompt::No, this))
        return;
    try {
        PesquisaColeta::excluir(*DM->Conexao, *atual);
    } catch (const DbError& e) {
        // A refusal from recusaExclusao or DesfazerColeta reaches the user as this message.
        Prompt::error(windowTitle(), e.message(), this);
        return;
    }
    Prompt::information(windowTitle(), "Coleta Excluída com Sucesso!", this);
    // The search runs again without locating, as the collection no longer exists.
    btnBuscarClick();
}

void Tfrm_ColetaPesquisa::btnImprimirClick()
{
    const std::optional<int> id = coletaAtual();
    const int i = cbbTipoRelatorio->currentIndex();
    // The bounds check covers an empty combo, where the index is -1.
    if (id && i >= 0 && i < int(std::size(kRelatorios)))
        kRelatorios[i].imprimir(this, *id);
}

void Tfrm_ColetaPesquisa::btnExcelColetasClick()
{
    DM->ExcelGrid(btnExcelColetas, "Coletas.xls", "", "Erro ao Exportar Coletas!", GridColetas, DM->QryPesquisa);
}

void Tfrm_ColetaPesquisa::btnExcelAnimaisClick()
{
    if (const std::optional<int> id = coletaAtual())
        DM->ExcelGrid(btnExcelAnimais, QStringLiteral("Animais da Coleta Nº%1").arg(*id), "",
                      "Erro ao Exportar animais das Coletas!", GridAnimais, DM->QrySegunda);
}

void Tfrm_ColetaPesquisa::btnExportarClick()
{
    const std::optional<int> atual = coletaAtual();
    if (!atual)
        return;
    const int id = *atual;
    const QString arquivo = FileDialogs::saveFile(
        "Arquivo Compactado", QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        PacoteColeta::nomeSugerido(id), "Arquivo Zip (*.zip)", "zip", this);
    if (arquivo.isEmpty())
        return;
    try {
        // A name without the extension gets it: "coleta" becomes "coleta.zip", while "coleta.ZIP"
        // is kept as it is.
        PacoteColeta::exportar(*DM->Conexao, id, arquivo.endsWith(".zip", Qt::CaseInsensitive) ? arquivo : arquivo + ".zip");
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    Prompt::information("Telva", "Arquivo de Exportação Gerado com Sucesso!", this);
}

void Tfrm_ColetaPesquisa::btnImportarClick()
{
    const QString arquivo =
        FileDialogs::openFile("Importar Coleta de outro PC", {}, "Arquivo Compactado com Extrato Importado (*.zip)", this);
    if (arquivo.isEmpty())
        return;
    std::shared_ptr<const PacoteColeta::Pacote> pacote;
    QList<PacoteColeta::Copia> copias;
    try {
        pacote = PacoteColeta::abrir(arquivo);
        // Any copies of the package's collection already in this base are found before the
        // question is asked.
        copias = PacoteColeta::copias(*DM->Conexao, *pacote);
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    // Asked before anything is written: the import's transaction never waits on the operator.
    if (!copias.isEmpty()) {
        QStringList quais;
        for (const PacoteColeta::Copia& k : copias)
            quais << QStringLiteral("Nº %1 de %2, com %3 animais")
                         .arg(k.idColeta)
                         .arg(k.data.toString(QStringLiteral("dd/MM/yyyy")))
                         .arg(k.animais);
        const QString texto = QStringLiteral("A coleta deste pacote já está nesta base: coleta %1.\r\n\r\n"
                                             "Importar de novo cria outra cópia da mesma coleta, com os mesmos animais.\r\n\r\n"
                                             "Deseja importar mesmo assim?")
                                  .arg(quais.join(QStringLiteral("; coleta ")));
        if (!Prompt::yesNo(windowTitle(), texto, Prompt::No, this))
            return;
    }
    PacoteColeta::Importacao r;
    try {
        r = PacoteColeta::importar(*DM->Conexao, *pacote);
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    QString texto = QStringLiteral("Coleta importada com o número %1: %2 animais.").arg(r.idColeta).arg(r.linhas);
    texto += QStringLiteral("\r\n\r\nAnimais novos nesta base: %1.").arg(r.animaisNovos);
    texto += QStringLiteral("\r\nAnimais que já estavam nesta base, atualizados: %1").arg(r.atualizados);
    // The breakdown is added only when some animals were updated; the period that follows closes
    // the sentence in either case.
    if (r.atualizados > 0)
        texto += QStringLiteral(" (%1 mudaram de propriedade ou produtor; %2 mudaram de status)")
                     .arg(r.mudaramFazenda)
                     .arg(r.mudaramStatus);
    texto += QLatin1Char('.');
    if (!r.avisos.isEmpty())
        texto += "\r\n\r\n" + r.avisos.join("\r\n\r\n");
    Prompt::information(windowTitle(), texto, this);
}

void Tfrm_ColetaPesquisa::mniFinalidadeClick()
{
    const std::optional<int> atual = coletaAtual();
    if (!atual)
        return;
    const int id = *atual;
    QString finalidade = valorAtual("FINALIDADE");
    // The same 20-character limit that alterarFinalidade enforces is passed to the input box; an
    // empty answer stores NULL.
    if (!Prompt::inputText("Finalidade", "Finalidade da Coleta", finalidade, 20, this))
        return;
    try {
        PesquisaColeta::alterarFinalidade(*DM->Conexao, id, finalidade);
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e.message(), this);
        return;
    }
    // The search runs again and returns to the same collection, so the grid shows the new purpose.
    buscarDeNovo(id);
}

void Tfrm_ColetaPesquisa::mniAlterarDataClick()
{
    const std::optional<int> atual = coletaAtual();
    if (!atual)
        return;
    const int id = *atual;
    if (Prompt::yesNo("Telva", "Deseja Fazer um Backup Antes? Isto pode causar problemas...", Prompt::Yes, this)) {
        std::unique_ptr<QDialog> backup(FormRegistry::create("Tfrm_BackupRestauracao"));
        // FormRegistry::create may return null here; the backup is simply skipped then.
        if (backup)
            ModalForms::exec(backup.get());
    }
    Prompt::plain(windowTitle(), "Tudo por sua conta e risco!", this);

    QDialog dialogo(this);
    dialogo.setObjectName("frm_MudarDataIdentificacao");
    dialogo.setWindowTitle("Mudar Data de Identificação");
    auto* l = new QVBoxLayout(&dialogo);
    // The box starts at today, not at the collection's current date.
    auto* data = new QDateEdit(Clock::today(), &dialogo);
    data->setObjectName("dtpData");
    data->setCalendarPopup(true);
    data->setDisplayFormat("dd/MM/yyyy");
    Caixas::nomear(data, "Data de Identificação");
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
    botoes->button(QDialogButtonBox::Cancel)->setText("Cancelar");
    connect(botoes, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    l->addWidget(data);
    l->addWidget(botoes);
    // Cancelling leaves every date untouched.
    if (ModalForms::exec(&dialogo) != QDialog::Accepted)
        return;
    try {
        PesquisaColeta::alterarData(*DM->Conexao, id, data->date());
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e.message(), this);
        return;
    }
    Prompt::plain(windowTitle(), "Data da Coleta Alterado com Sucesso!", this);
    // The search runs again and returns to the same collection, showing its new date.
    buscarDeNovo(id);
}
