/*
 * Builds the collection window: a tab widget with eight pages, a data panel and a notice label. It
 * then creates the reading queue and the four helper units and wires pages, panel, module and
 * helpers together. Device and key readings enter FilaLeituras and reach EntradaColeta::tratar
 * unless the queue is held, either by a list in progress or by a FilaLeituras::Retencao that
 * ligarOperacao places around each row operation. ColetaAbrir decides whether btnNovoClick starts
 * or reopens a collection. m_trocandoPagina keeps PagesChange out of tab switches made by the code
 * itself.
 */
#include "Tfrm_ColetaCompleta.h"
#include "collection/module/ColetaGravacao.h"
#include "collection/pages/ComponentesColeta.h"
#include "collection/devices/DispositivosColeta.h"
#include "collection/devices/FilaLeituras.h"
#include "collection/entry/EntradaColeta.h"
#include "collection/search/ImportacaoColeta.h"
#include "collection/operations/OperacoesColeta.h"
#include "collection/pages/PaginaColeta.h"
#include "collection/pages/PaginaConferencia.h"
#include "collection/pages/PaginaConfiguracoes.h"
#include "collection/pages/PaginaEstoque.h"
#include "collection/search/PaginaImportacao.h"
#include "collection/pages/PaginaResultado.h"
#include "collection/pages/PainelDadosColeta.h"
#include "collection/pages/RotuloDuploClique.h"
#include "collection/entry/Speaker.h"
#include "collection/pages/MenusColeta.h"
#include "collection/module/TDM_Coleta.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "platform/ProgramFolder.h"
#include "reports/EscolhaEraProdutor.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/Prompt.h"
#include "widgets/ProportionalScaling.h"
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Title shown while no collection is open; LimparTela puts it back after btnNovoClick replaced it
// with the collection number.
const QString kTitulo = QStringLiteral("Coleta de Números");
// The size the window is laid out for (at 96 dpi); the scaling marker scales it from there to the screen.
const QSize kTamanhoProjetado(1336, 662);

// Tab indexes in the order montar adds the pages, so kConferencia is 6 and kImportacao is 7;
// PagesChange and habilitarColeta compare against these, so the array in montar and this enum must
// change together.
enum Pagina { kColeta = 0, kConfiguracoes, kCadastros, kAlterados, kReidentificados, kEstoque, kConferencia, kImportacao };

} // namespace

// The pages are built first so they exist when the helpers receive the window. The queue comes
// before the units that take it by reference, and entrada before the two that take it. ligar runs
// last because it connects members of all of them.
Tfrm_ColetaCompleta::Tfrm_ColetaCompleta(QWidget* parent) : QDialog(parent)
{
    // A module already made by the opener is shared; otherwise the window makes its own and marks
    // it, so the destructor frees only that one.
    if (DM_Coleta) {
        m_modulo = DM_Coleta;
    } else {
        m_modulo = new TDM_Coleta(nullptr);
        m_moduloProprio = true;
    }
    setObjectName("Tfrm_ColetaCompleta");
    setWindowTitle(kTitulo);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    montar();
    fila = new FilaLeituras(this, this);
    entrada = new EntradaColeta(*this, *fila, this);
    dispositivos = new DispositivosColeta(*this, *fila, this);
    operacoes = new OperacoesColeta(*this, *entrada, this);
    importacao = new ImportacaoColeta(*this, *entrada, this);
    ligar();
}

// Only a module made by the constructor is deleted; a shared DM_Coleta stays with whoever made it.
Tfrm_ColetaCompleta::~Tfrm_ColetaCompleta()
{
    if (m_moduloProprio)
        delete m_modulo;
}

// ------------------------------------------------------------------------------------ building

void Tfrm_ColetaCompleta::montar()
{
    Pages = new QTabWidget(this);
    Pages->setObjectName("Pages");
    // Pages given m_modulo read and show the same module the window opens and closes collections
    // on.
    Page0Coleta = new PaginaColeta(m_modulo, Pages);
    Page0Coleta->setObjectName("Page0Coleta");
    Page1Configuracoes = new PaginaConfiguracoes(m_modulo, Pages);
    Page1Configuracoes->setObjectName("Page1Configuracoes");
    // A result page is described by its object name, grid name, caption, Excel button name and the
    // query's field/column-title pairs, and it shows the module's query given after the
    // description.
    Page3Cadastros = new PaginaResultado({"Page3Cadastros",
                                          "GridCadastrados",
                                          "Animais Cadastrados",
                                          "btnExcelCadastros",
                                          {{"CADASTRO_ID", "Lote"},
                                           {"ID_COLETA", "Coleta"},
                                           {"TIPO_ENTRADA", "Tipo de Entrada"},
                                           {"NRO_SISBOV", "Nº Sisbov"},
                                           {"RFID", "CHIP"},
                                           {"DATA_HORA", "Data"},
                                           {"ERA_ANIMAL", "Era"},
                                           {"HILTON", "Hilton"},
                                           {"IDADE", "Idade"},
                                           {"PESO", "Peso"},
                                           {"RFID_LIDO_NRO", "CHIP Lido"},
                                           {"RACA", "Raça Cód"},
                                           {"RACA_NOME", "Raça"},
                                           {"STATUS_NOME", "Status"},
                                           {"SEXO", "Sexo"},
                                           {"DATA_NASC", "Nascimento"},
                                           {"DATA_IDENTIFICACAO", "Identificação"},
                                           {"DATA_INCLUSAO", "Inclusão"}}},
                                         m_modulo->QryCadastrosAnimaisGrid, Pages);
    Page4Alterados = new PaginaResultado({"Page4Alterados",
                                          "GridAlterados",
                                          "Animais Alterados",
                                          "btnExcelAlterados",
                                          {{"NRO_SISBOV", "Nº Sisbov"},
                                           {"DATA_NASC", "Nascimento"},
                                           {"IDADE_ANTES", "Idade"},
                                           {"N_DATA_NASC", "Novo Nascimento"},
                                           {"IDADE_DEPOIS", "Nova Idade"},
                                           {"DATA_IDENTIFICACAO", "Identificação"},
                                           {"IDENTIFICADO_ANTES", "Identificado"},
                                           {"N_DATA_IDENTIFICACAO", "Nova Identificação"},
                                           {"IDENTIFICADO_DEPOIS", "Novo Identificado"},
                                           {"RACA", "Raça"},
                                           {"N_RACA", "Nova Raça"},
                                           {"SEXO", "Sexo"},
                                           {"N_SEXO", "Novo Sexo"}}},
                                         m_modulo->QryAlteracaoAnimaisGrid, Pages);
    Page5Reidentificados = new PaginaResultado({"Page5Reidentificados",
                                                "GridReidentificados",
                                                "Animais Reidentificados",
                                                "btnExcelReidentificados",
                                                {{"SISBOV_ANTIGO", "Sisbov Antigo"},
                                                 {"RACA", "Raça"},
                                                 {"SEXO", "Sexo"},
                                                 {"DATA_NASC", "Nascimento"},
                                                 {"DATA_INCLUSAO", "Inclusão"},
                                                 {"DATA_IDENTIFICACAO", "Identificação"},
                                                 {"DATA_LIBERACAO", "Liberação"},
                                                 {"SISBOV_NOVO", "Sisbov Novo"},
                                                 {"RACA_N", "Raça"},
                                                 {"SEXO_N", "Sexo"},
                                                 {"DATA_NASC_N", "Nascimento"},
                                                 {"DATA_INCLUSAO_N", "Inclusão"},
                                                 {"DATA_IDENTIFICACAO_N", "Identificação"},
                                                 {"DATA_LIBERACAO_N", "Liberação"}}},
                                               m_modulo->QryReidentificadosGrid, Pages);
    // The context menu of the re-identification results, filled from MenusColeta's table and
    // handed to that page.
    popMenuReidentificacao = new QMenu(this);
    popMenuReidentificacao->setObjectName("popMenuReidentificacao");
    MenusColeta::montar(popMenuReidentificacao, MenusColeta::reidentificados());
    Page5Reidentificados->definirMenu(popMenuReidentificacao);
    Page6EstoqueBrincos = new PaginaEstoque(m_modulo, Pages);
    Page6EstoqueBrincos->setObjectName("Page6EstoqueBrincos");
    Page8Conferencia = new PaginaConferencia(m_modulo, Pages);
    Page8Conferencia->setObjectName("Page8Conferencia");
    Page9Importacao = new PaginaImportacao(Pages);
    Page9Importacao->setObjectName("Page9Importacao");
    // The array's order is the tab order, and so it fixes the values of the Pagina enum.
    const std::pair<QWidget*, const char*> paginas[] = {
        {Page0Coleta, "Coleta"},           {Page1Configuracoes, "Configurações"}, {Page3Cadastros, "Cadastros"},
        {Page4Alterados, "Alterados"},     {Page5Reidentificados, "Reidentificados"},
        {Page6EstoqueBrincos, "Estoque de Brincos"}, {Page8Conferencia, "Conferência"},
        {Page9Importacao, "Importação"}};
    for (const auto& [pagina, titulo] : paginas)
        Pages->addTab(pagina, QString::fromUtf8(titulo));

    // The data panel and the notice label sit under the tabs; the label stays hidden until
    // mostrarAvisos has some text for it.
    painelDados = new PainelDadosColeta(m_modulo, this);
    lblAvisos = new QLabel(this);
    lblAvisos->setObjectName("lblAvisos");
    lblAvisos->setWordWrap(true);
    lblAvisos->setFrameShape(QFrame::StyledPanel);
    lblAvisos->setStyleSheet(QStringLiteral("QLabel { background-color: #fff4c2; padding: 2px; }"));
    lblAvisos->hide();
    auto* lay = new QVBoxLayout(this);
    // Stretch 1 gives the tab widget all the spare height; the panel and the label keep their own
    // sizes.
    lay->addWidget(Pages, 1);
    lay->addWidget(painelDados);
    lay->addWidget(lblAvisos);
}

// The lambda builds the Retencao before calling the member and destroys it when the call returns,
// so the queue is held for the whole operation, including any dialog it opens. Using operacoes as
// the context drops the connection if operacoes is destroyed.
template <typename Emissor, typename Sinal, typename Membro>
void Tfrm_ColetaCompleta::ligarOperacao(Emissor* emissor, Sinal sinal, Membro membro)
{
    connect(emissor, sinal, operacoes, [this, membro] {
        const FilaLeituras::Retencao espera(*fila);
        (operacoes->*membro)();
    });
}

void Tfrm_ColetaCompleta::ligar()
{
    // --- the readings: from the devices and the keys through the queue to the entry
    fila->definirTratador([this](const FilaLeituras::Leitura& l) { entrada->tratar(l); });
    // A list being imported reads animal after animal: what arrives meanwhile waits for its end.
    fila->definirRetida([this] { return m_modulo->ProcessandoLista; });
    // Gives the ID of the grid's current row. It gives 0 when no collection is open, or the grid
    // query is inactive or empty, or has no current row.
    fila->definirLinhaSelecionada([this]() -> qint64 {
        const Dataset& g = *m_modulo->QryAnimaisColetaGrid;
        return m_modulo->coletaAberta() && g.active() && !g.isEmpty() && g.row() >= 0 ? g.value("ID").toLongLong() : 0;
    });
    // Readings keep the order of their lines: what a port's thread read first goes first, even when the window
    // gets round to the other line's bytes before.
    fila->definirEmVoo([this] { return dispositivos->emVoo(); });
    fila->definirEmMontagem([this] { return dispositivos->leituraEmMontagem(); });
    // A change in the brinco stock seen by the entry makes the operations read the stock again.
    connect(entrada, &EntradaColeta::estoqueMudou, this, [this] { operacoes->buscarEstoque(); });
    connect(entrada, &EntradaColeta::ancaPedida, operacoes, &OperacoesColeta::lblLabel14DblClick);
    // After an import the settings are applied again and the filter and sound buttons recoloured.
    connect(importacao, &ImportacaoColeta::importada, this, &Tfrm_ColetaCompleta::Page1ConfiguracoesExit);

    PainelDadosColeta* p = painelDados;
    connect(p->btnNovo, &QPushButton::clicked, this, &Tfrm_ColetaCompleta::btnNovoClick);
    connect(p->btnSalvar, &QPushButton::clicked, this, &Tfrm_ColetaCompleta::btnSalvarClick);
    connect(p->btnCancelar, &QPushButton::clicked, this, &Tfrm_ColetaCompleta::btnCancelarClick);
    connect(p->btnFechar, &QPushButton::clicked, this, &Tfrm_ColetaCompleta::btnFecharClick);
    connect(p->btnAnexoXI, &QPushButton::clicked, this, &Tfrm_ColetaCompleta::btnAnexoXIClick);
    // The date is checked and written only when editing ends, not on each keystroke.
    connect(p->edtDataColeta, &QDateEdit::editingFinished, this, &Tfrm_ColetaCompleta::edtDataColetaExit);
    // The panel's "Faltam" label opens the same lot operation as the page's lot label, with the
    // queue held.
    ligarOperacao(p->lblFaltam, &RotuloDuploClique::duploClique, &OperacoesColeta::lblLoteDblClick);
    connect(Pages, &QTabWidget::currentChanged, this, &Tfrm_ColetaCompleta::PagesChange);
    // Both a status change and a reload of the collection refresh the panel's figures.
    connect(m_modulo, &TDM_Coleta::statusAtualizado, p, &PainelDadosColeta::atualizar);
    connect(m_modulo, &TDM_Coleta::coletaRecarregada, p, &PainelDadosColeta::atualizar);
    // A collection deleted from the module returns the window to its empty state.
    connect(m_modulo, &TDM_Coleta::coletaExcluida, this, &Tfrm_ColetaCompleta::LimparTela);
    // The speech's gaps (no sound files, no audio output) are told on the status line: the operator at the chute
    // sees them without a box to close between two animals, and the collection goes on without sound.
    if (auto* voz = dynamic_cast<SpeakerArquivos*>(&Speaker::atual()))
        connect(voz, &SpeakerArquivos::aviso, this, &Tfrm_ColetaCompleta::avisarSom);

    // --- page "Coleta"
    PaginaColeta* c = Page0Coleta;
    connect(c->btnFiltros, &QPushButton::clicked, this, &Tfrm_ColetaCompleta::btnFiltrosClick);
    connect(c->btnSom, &QPushButton::clicked, this, &Tfrm_ColetaCompleta::btnSomClick);
    // Numbers, weights and grid confirmations typed on the page go straight to the entry, not
    // through the queue.
    connect(c, &PaginaColeta::numeroConfirmado, entrada, &EntradaColeta::edtNumeroSisbovEnter);
    connect(c, &PaginaColeta::pesoConfirmado, entrada, &EntradaColeta::edtPesoEnter);
    connect(c, &PaginaColeta::pesoDeixado, entrada, &EntradaColeta::edtPesoExit);
    connect(c, &PaginaColeta::gradeConfirmada, entrada, &EntradaColeta::GridAnimaisColetaEnter);
    entrada->ligarGrade();
    connect(c->btnUSB, &QPushButton::clicked, dispositivos, &DispositivosColeta::btnUSBClick);
    connect(c->btnBalanca, &QPushButton::clicked, dispositivos, &DispositivosColeta::btnBalancaClick);
    connect(c->btnRFID, &QPushButton::clicked, dispositivos, &DispositivosColeta::btnRFIDClick);
    connect(c->btnRFIDAdicionarConsultar, &QPushButton::clicked, dispositivos,
            &DispositivosColeta::btnRFIDAdicionarConsultarClick);
    connect(c->lblRFID, &RotuloDuploClique::duploClique, dispositivos, &DispositivosColeta::edtRFIDLabelDblClick);
    ligarOperacao(c, &PaginaColeta::registroDuploClique, &OperacoesColeta::lblLabel12DblClick);
    ligarOperacao(c, &PaginaColeta::ancaDuploClique, &OperacoesColeta::lblLabel14DblClick);
    ligarOperacao(c, &PaginaColeta::loteDuploClique, &OperacoesColeta::lblLoteDblClick);
    ligarOperacao(c->btnExcelAnimais, &QPushButton::clicked, &OperacoesColeta::btnExcelAnimaisClick);
    using O = OperacoesColeta;
    // Each context action is found by object name among all the window's descendants and wired to
    // its operation with the queue held. A name with no action gets no connection, and several
    // actions with one name are each connected.
    const std::pair<const char*, void (O::*)()> grade[] = {
        {"mniMaisInformaes1", &O::mniMaisInformaes1Click},
        {"mniRemoverPeso1", &O::mniRemoverPeso1Click},
        {"mniRemoverChip1", &O::mniRemoverChip1Click},
        {"D1", &O::D1Click},
        {"mniExcluir1", &O::mniExcluir1Click},
        {"mniCancelarCadastro1", &O::mniCancelarCadastro1Click},
        {"mniCorrigirCadastro1", &O::mniCorrigirCadastro1Click},
        {"mniAlterar1", &O::mniAlterar1Click},
        {"mniCancelarAlterao1", &O::mniCancelarAlterao1Click},
        {"mniReidentificar1", &O::mniReidentificar1Click},
        {"mniCancelarReidentificao1", &O::mniCancelarReidentificao1Click},
        {"mniCadastrarAnimalcomEsteNmerodeBrinco1", &O::mniCadastrarAnimalcomEsteNmerodeBrinco1Click},
        {"mniReidentificarcomEstenmero1", &O::mniReidentificarcomEstenmero1Click},
        {"mniCancelaresteCadastro1", &O::mniCancelaresteCadastro1Click},
        {"mniCancelarestaReidentificao1", &O::mniCancelarestaReidentificao1Click},
    };
    for (const auto& [nome, membro] : grade)
        for (QAction* a : findChildren<QAction*>(QString::fromLatin1(nome)))
            ligarOperacao(a, &QAction::triggered, membro);

    // The menus' other actions are wired by the operations unit itself.
    operacoes->ligarMenus();

    // --- the other pages
    ligarOperacao(Page3Cadastros->btnExcel, &QPushButton::clicked, &O::btnExcelCadastrosClick);
    ligarOperacao(Page4Alterados->btnExcel, &QPushButton::clicked, &O::btnExcelAlteradosClick);
    ligarOperacao(Page5Reidentificados->btnExcel, &QPushButton::clicked, &O::btnExcelReidentificadosClick);
    PaginaEstoque* e = Page6EstoqueBrincos;
    ligarOperacao(e->btnBuscarEstoque, &QPushButton::clicked, &O::btnBuscarEstoqueClick);
    ligarOperacao(e->btnExcelEstoque, &QPushButton::clicked, &O::btnExcelEstoqueClick);
    PaginaConferencia* k = Page8Conferencia;
    // Every list the page takes in (after a choice of "Coletados"/"Faltam", an extract, an animal read) follows
    // the animal selected in the collection grid.
    ligarOperacao(k, &PaginaConferencia::listasMostradas, &O::Page8ConferenciaShow);
    ligarOperacao(k->btnExcelExtratos, &QPushButton::clicked, &O::btnExcelExtratosClick);
    ligarOperacao(k->btnExcelExtratosAnimais, &QPushButton::clicked, &O::btnExcelExtratosAnimaisClick);
    ligarOperacao(k->btnExcelFaltaExtrato, &QPushButton::clicked, &O::btnExcelFaltaExtratoClick);
    ligarOperacao(k->btnExcelFaltaSistema, &QPushButton::clicked, &O::btnExcelFaltaSistemaClick);
    PaginaImportacao* i = Page9Importacao;
    connect(i->btnArquivoTXT, &QPushButton::clicked, importacao, &ImportacaoColeta::btnArquivoTXTClick);
    connect(i->btnImportar, &QPushButton::clicked, importacao, &ImportacaoColeta::btnImportarClick);
    // The export shows its progress through the event loop: readings wait for it as for any other operation.
    connect(i->btnExcelResultadoLista, &QPushButton::clicked, importacao, [this] {
        const FilaLeituras::Retencao espera(*fila);
        importacao->btnExcelResultadoListaClick();
    });
}

// ------------------------------------------------------------------------------------ showing, closing

void Tfrm_ColetaCompleta::showEvent(QShowEvent* e)
{
    // The base class runs on every show. FormShow runs only the first time, so showing the window
    // again after hiding it keeps the open collection and the size.
    QDialog::showEvent(e);
    if (m_mostrada)
        return;
    m_mostrada = true;
    FormShow();
}

void Tfrm_ColetaCompleta::FormShow()
{
    // The window's state is set before it is sized, so a collection opened from the search is
    // already loaded when the window appears.
    IniciarTela();
    // A marker named like the program file with ".proporcional" appended, in the program folder (where the
    // program keeps its marker files), asks for the window to fill the screen with its fonts and controls scaled
    // to it; otherwise it keeps its designed size.
    const QString marcador =
        ProgramFolder::file(QFileInfo(QCoreApplication::applicationFilePath()).fileName() + ".proporcional");
    // The scaling object is made once and kept. Pending events are processed before maximizing,
    // and the factor is then taken from the screen's available area, not the whole screen.
    if (QFileInfo::exists(marcador)) {
        if (!m_escala)
            m_escala = new ProportionalScaling(this, kTamanhoProjetado);
        QApplication::processEvents();
        showMaximized();
        if (const QScreen* tela = screen())
            m_escala->apply(m_escala->factorFor(tela->availableGeometry().size()));
    } else if (const QScreen* tela = screen()) {
        const QRect livre = tela->availableGeometry();
        resize(std::min(kTamanhoProjetado.width(), livre.width()), std::min(kTamanhoProjetado.height(), livre.height()));
        move(livre.center() - rect().center());
    }
}

void Tfrm_ColetaCompleta::IniciarTela()
{
    // The flag keeps PagesChange from acting on this switch; m_paginaAnterior is set by hand
    // because PagesChange did not record it.
    m_trocandoPagina = true;
    Pages->setCurrentIndex(kColeta);
    m_paginaAnterior = kColeta;
    m_trocandoPagina = false;
    // The window counts as opened by the search when DM's QryPesquisa is active, has a row and has
    // an ID_COLETA field.
    const Dataset* pesquisa = DM ? DM->QryPesquisa : nullptr;
    if (pesquisa && pesquisa->active() && !pesquisa->isEmpty() && pesquisa->findField("ID_COLETA")) {
        // A collection already open in the module is left as it is and not reopened.
        if (m_modulo->coletaAberta())
            return;
        // This makes btnCancelarClick close the window after the question, whatever the answer.
        m_pelaPesquisa = true;
        const QVariant id = pesquisa->value("ID_COLETA");
        // A null ID leaves ColetaAbrir empty, so btnNovoClick starts a new collection; any other
        // value, 0 included, is reopened.
        ColetaAbrir = id.isNull() ? std::nullopt : std::optional<int>(id.toInt());
        btnNovoClick();
        return;
    }
    // Outside the search, btnCancelarClick with no collection open only clears the screen, unless
    // a list is in progress; in that case it only stops the list.
    ColetaAbrir.reset();
    btnCancelarClick();
}

void Tfrm_ColetaCompleta::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape: return;   // the window closes by "Fechar" only: a stray Esc at the chute closes nothing
    case Qt::Key_F2:
        // F2 jumps to the number box only while it is enabled, that is, with a collection open.
        if (Page0Coleta->edtNumeroSisbov->isEnabled()) {
            Page0Coleta->edtNumeroSisbov->setFocus();
            Page0Coleta->edtNumeroSisbov->selectAll();
        }
        return;
    case Qt::Key_F8: dispositivos->teclaF8(); return;
    // Every other key gets QDialog's own handling.
    default: QDialog::keyPressEvent(e);
    }
}

// m_fechando lets FormCloseQuery run once even if done is reached again while closing. The dialog
// then closes whatever FormCloseQuery met.
void Tfrm_ColetaCompleta::done(int r)
{
    if (!m_fechando) {
        m_fechando = true;
        FormCloseQuery();
    }
    QDialog::done(r);
}

// With a collection open, the collection is closed in the database and in the module. A database
// error is shown but does not stop the closing. DM's queries are closed in any case.
void Tfrm_ColetaCompleta::FormCloseQuery()
{
    if (m_modulo->coletaAberta()) {
        // Settings still pending are written; the window closes whatever their fate (a refusal was told).
        if (Page1Configuracoes->pendente())
            Page1Configuracoes->aplicar();
        try {
            ColetaGravacao::fechar(*m_modulo->Conexao, m_modulo->idColeta());
        } catch (const DbError& e) {
            Prompt::error(windowTitle(), e, this);
        }
        m_modulo->FecharColeta();
    }
    if (DM)
        DM->FecharQrys();
}

void Tfrm_ColetaCompleta::btnFecharClick() { close(); }

// ------------------------------------------------------------------------------------ start, save, cancel

void Tfrm_ColetaCompleta::btnNovoClick()
{
    // Starting or reopening clears the last saved collection's Annex XI button; Novo is disabled
    // so it cannot start a second collection over this one.
    PainelDadosColeta* p = painelDados;
    CancelandoColeta = false;
    ColetaAnexoXI.reset();
    mostrarAnexoXI();
    p->btnNovo->setEnabled(false);
    p->btnSalvar->setEnabled(true);
    p->btnCancelar->setEnabled(true);
    FbConnection& conexao = *m_modulo->Conexao;
    // For a new collection this 0 is only a placeholder: iniciarEAbrir returns the real number.
    int id = ColetaAbrir.value_or(0);
    try {
        if (!ColetaAbrir) {
            // Only certified producers are offered in the choice; the flag is set back to "N"
            // right after it.
            DM->Repasse.SomenteCertificadas = "S";
            const bool escolheu = escolherEraProdutor();
            DM->Repasse.SomenteCertificadas = "N";
            if (!escolheu) {
                // No producer and farm chosen: nothing is created.
                DM->FecharQrys();
                LimparTela();
                return;
            }
            // Both codes are read before FecharQrys closes QryConsulta.
            const int propriedade = DM->QryConsulta->value("COD_PROPRIEDADE").toInt();
            const int proprietario = DM->QryConsulta->value("COD_PROPRIETARIO").toInt();
            DM->FecharQrys();
            // The wait cursor is set only after the choice dialog has closed.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // Created and opened in one step: a collection that cannot be opened is not left behind, empty.
            id = ColetaGravacao::iniciarEAbrir(conexao, propriedade, proprietario, Clock::today(),
                                               [this](int nova) { m_modulo->AbrirColeta(nova); });
            // Asked for again now that the collection is committed: the worker's own connection sees it.
            m_modulo->SolicitarConferencia();
        } else {
            // The collection is reopened in the database before the module loads it.
            ColetaGravacao::reabrir(conexao, id);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_modulo->AbrirColeta(id);
        }
        // On success the cursor is restored here. The catch restores it only if one is set,
        // because an error can come before setOverrideCursor, from the choice or from reabrir.
        QApplication::restoreOverrideCursor();
    } catch (const DbError& e) {
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        Prompt::error(windowTitle(), e, this);
        LimparTela();
        return;
    }
    // Title and panel button show the number: id 57 gives "Coleta Nº 57".
    setWindowTitle(QStringLiteral("Coleta Nº %1").arg(id));
    p->btnCOLETA->setText(QStringLiteral("Coleta Nº %1").arg(id));
    // Settings are loaded, the stock is read and the tabs enabled. Page1ConfiguracoesExit then
    // applies the settings and colours the filter and sound buttons.
    Page1Configuracoes->carregar();
    operacoes->buscarEstoque();
    habilitarColeta(true);
    Page1ConfiguracoesExit();
    PaginaColeta* c = Page0Coleta;
    c->edtNumeroSisbov->setEnabled(true);
    // Only the number box starts enabled: weight and chip stay off.
    c->edtPeso->setEnabled(false);
    c->edtRFID->setEnabled(false);
    for (QPushButton* b : {c->btnBalanca, c->btnUSB, c->btnRFID, c->btnSom, c->btnFiltros})
        b->setEnabled(true);
    c->btnRFIDAdicionarConsultar->setEnabled(false);
    // The grid's "comMenu" property is set to whether it has any animals.
    c->GridAnimaisColeta->setProperty("comMenu", !m_modulo->QryAnimaisColetaGrid->isEmpty());
    // The date box takes the stored date of the collection.
    p->edtDataColeta->setDate(m_modulo->QryColeta->value("DATA").toDate());
    p->edtDataColeta->setEnabled(true);
    p->atualizar();
    c->mostrarAnimal();
    Page8Conferencia->mostrarSituacao();
    c->edtNumeroSisbov->setFocus();
}

void Tfrm_ColetaCompleta::btnSalvarClick()
{
    // Pending settings that aplicar refuses stop the saving, unlike on closing.
    if (!m_modulo->coletaAberta())
        return;
    if (Page1Configuracoes->pendente() && !Page1Configuracoes->aplicar())
        return;
    // The number is kept before LimparTela closes the collection, for the Annex XI button.
    const int id = m_modulo->idColeta();
    try {
        // If reactivation fails, the module is read again so the window shows the collection as
        // stored; a second error is shown too.
        ColetaGravacao::reativar(*m_modulo->Conexao, m_modulo->coleta());
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        // Refused (another computer cancelled or deleted the collection): the window shows it as it is now.
        try {
            m_modulo->LerDeNovo();
        } catch (const DbError& outro) {
            Prompt::error(windowTitle(), outro, this);
        }
        return;
    }
    Prompt::information(windowTitle(),
                        "As Alterações já são Salvas durante a movimentação na coleta.\r\n\r\nColeta Salva com Sucesso!",
                        this);
    // After saving, the screen is cleared and the Annex XI button is enabled for the saved number,
    // e.g. "Anexo XI\nColeta 57".
    LimparTela();
    ColetaAnexoXI = id;
    mostrarAnexoXI();
}

void Tfrm_ColetaCompleta::btnCancelarClick()
{
    if (m_modulo->ProcessandoLista) {
        // A list being read or imported stops; nothing else happens.
        m_modulo->ProcessandoLista = false;
        return;
    }
    // CancelandoColeta stays true for the whole cancellation and is reset on every path, errors
    // included.
    CancelandoColeta = true;
    if (!m_modulo->coletaAberta()) {
        LimparTela();
        CancelandoColeta = false;
        return;
    }
    const int id = m_modulo->idColeta();
    try {
        // The lots are read first: the question's wording depends on whether there is any, and
        // cancelar receives the same list.
        const ColetaGravacao::LotesDaColeta lotes = ColetaGravacao::lerLotes(*m_modulo->Conexao, id);
        const QString pergunta =
            lotes.algum() ? QStringLiteral("Deseja Realmente Cancelar a Coleta? Cadastros, Alterações e "
                                           "Reidentificações Também serão Cancelados!")
                          : QStringLiteral("Deseja Realmente Cancelar a Coleta?");
        // "No" is the default answer.
        if (Prompt::yesNo(windowTitle(), pergunta, Prompt::No, this)) {
            ColetaGravacao::cancelar(*m_modulo->Conexao, m_modulo->coleta(), lotes);
            m_modulo->FecharColeta();
            Prompt::information(windowTitle(), "Coleta Cancelada Com Sucesso!", this);
            // A window opened by the search closes after the question whatever the answer;
            // otherwise a cancel clears the screen and a refusal changes nothing.
            if (m_pelaPesquisa)
                close();
            else
                LimparTela();
        } else if (m_pelaPesquisa) {
            close();
        }
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
    }
    CancelandoColeta = false;
}

void Tfrm_ColetaCompleta::LimparTela()
{
    // Pending readings are dropped first, so none is handled against the collection being closed.
    // The reading notice is cleared, but the sound notice stays.
    fila->limpar();
    m_avisoLeitura.clear();
    mostrarAvisos();
    dispositivos->limpar();
    entrada->limpar();
    ColetaAbrir.reset();
    Page0Coleta->limpar();
    PainelDadosColeta* p = painelDados;
    p->btnCOLETA->setText("Coleta Nº");
    setWindowTitle(kTitulo);
    mostrarAnexoXI();
    p->btnNovo->setEnabled(true);
    p->btnSalvar->setEnabled(false);
    p->btnCancelar->setEnabled(false);
    Page9Importacao->limpar();
    // Clearing ProcessandoLista also releases the queue's hold.
    m_modulo->ProcessandoLista = false;
    // The tab switch is hidden from PagesChange, as in IniciarTela.
    m_trocandoPagina = true;
    Pages->setCurrentIndex(kColeta);
    m_paginaAnterior = kColeta;
    m_trocandoPagina = false;
    // The module closes the collection before the pages that show it are cleared.
    m_modulo->FecharColeta();
    Page1Configuracoes->limpar();
    Page6EstoqueBrincos->limpar();
    Page8Conferencia->limpar();
    habilitarColeta(false);
    p->btnNovo->setVisible(true);
    p->btnFechar->setVisible(true);
    p->btnNovo->setFocus();
    // With no collection, the date box shows today's date.
    p->edtDataColeta->setDate(Clock::today());
    p->limpar();
}

// Only disabling touches the boxes and buttons; btnNovoClick enables them itself when a collection
// opens, keeping weight, chip and the RFID add button off.
void Tfrm_ColetaCompleta::habilitarColeta(bool aberta)
{
    // The page "Coleta" keeps its tab (a tab bar moves away from a disabled current tab); its boxes are disabled.
    for (int i = kConfiguracoes; i < Pages->count(); ++i)
        Pages->setTabEnabled(i, aberta);
    PaginaColeta* c = Page0Coleta;
    c->GridAnimaisColeta->setEnabled(aberta);
    c->btnExcelAnimais->setEnabled(aberta);
    if (!aberta) {
        for (QWidget* w : {static_cast<QWidget*>(c->edtNumeroSisbov), static_cast<QWidget*>(c->edtPeso),
                           static_cast<QWidget*>(c->edtRFID), static_cast<QWidget*>(painelDados->edtDataColeta)})
            w->setEnabled(false);
        for (QPushButton* b : {c->btnSom, c->btnFiltros, c->btnRFIDAdicionarConsultar, c->btnBalanca, c->btnUSB,
                               c->btnRFID})
            b->setEnabled(false);
    }
}

// The button is enabled only while a saved collection's number is kept.
void Tfrm_ColetaCompleta::mostrarAnexoXI()
{
    QPushButton* b = painelDados->btnAnexoXI;
    b->setText(ColetaAnexoXI ? QStringLiteral("Anexo XI\nColeta %1").arg(*ColetaAnexoXI) : QStringLiteral("Anexo XI"));
    b->setEnabled(ColetaAnexoXI.has_value());
}

void Tfrm_ColetaCompleta::btnAnexoXIClick()
{
    // The click does nothing unless a saved collection's number is kept.
    if (ColetaAnexoXI)
        operacoes->btnAnexoXIClick(*ColetaAnexoXI);
}

// ------------------------------------------------------------------------------------ date, settings, pages

void Tfrm_ColetaCompleta::edtDataColetaExit()
{
    // Nothing is written without an open collection, or when the box still holds the stored date.
    if (!m_modulo->coletaAberta())
        return;
    QDateEdit* caixa = painelDados->edtDataColeta;
    const QDate lida = m_modulo->QryColeta->value("DATA").toDate();
    const QDate nova = caixa->date();
    if (nova == lida)
        return;
    try {
        // The stored date read before is passed with the new one. If another user changed the date
        // meanwhile, the result is AlteradaPorOutro and nothing is written.
        switch (ColetaGravacao::alterarData(*m_modulo->Conexao, m_modulo->idColeta(), lida, nova)) {
        case ColetaGravacao::Data::Alterada: break;
        case ColetaGravacao::Data::TemAnimais: break;   // a collection with animals keeps its date
        case ColetaGravacao::Data::AlteradaPorOutro:
            Prompt::warning(windowTitle(),
                            "Outro usuário alterou a data desta coleta enquanto ela estava na tela. Nada foi "
                            "gravado: a data gravada foi lida de novo.",
                            this);
            break;
        }
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
    }
    // In every outcome, errors included, the collection is read again and the box shows the stored
    // date, so a refused change disappears from the screen.
    m_modulo->RecarregarColeta();
    caixa->setDate(m_modulo->QryColeta->value("DATA").toDate());
}

void Tfrm_ColetaCompleta::Page1ConfiguracoesExit()
{
    // Whatever aplicar decides, the buttons are recoloured from the settings page's switches.
    Page1Configuracoes->aplicar();
    atualizarBotoesFiltroSom();
}

void Tfrm_ColetaCompleta::atualizarBotoesFiltroSom()
{
    using namespace ComponentesColeta;
    // Green when any filter or alert is on, silver when none is.
    definirCor(Page0Coleta->btnFiltros, Page1Configuracoes->algumFiltroLigado() ? verde() : prata());
    definirCor(Page0Coleta->btnSom, Page1Configuracoes->algumAlertaLigado() ? verde() : prata());
}

// Both buttons only toggle their own state; the settings are not changed here.
void Tfrm_ColetaCompleta::btnFiltrosClick() { ComponentesColeta::alternar(Page0Coleta->btnFiltros); }

void Tfrm_ColetaCompleta::btnSomClick() { ComponentesColeta::alternar(Page0Coleta->btnSom); }

void Tfrm_ColetaCompleta::avisar(const QString& texto)
{
    // A reading's notice replaces the previous reading's; the sound notice is untouched.
    m_avisoLeitura = Prompt::displayText(texto);
    mostrarAvisos();
}

void Tfrm_ColetaCompleta::avisarSom(const QString& texto)
{
    // The sound notice replaces the previous sound notice and leaves the reading's in place.
    m_avisoSom = Prompt::displayText(texto);
    mostrarAvisos();
}

// The reading notice comes first and the sound notice below it. Empty ones are skipped, and the
// label hides when both are empty.
void Tfrm_ColetaCompleta::mostrarAvisos()
{
    QStringList l;
    for (const QString& t : {m_avisoLeitura, m_avisoSom})
        if (!t.isEmpty())
            l << t;
    lblAvisos->setText(l.join(QLatin1Char('\n')));
    lblAvisos->setVisible(!l.isEmpty());
}

void Tfrm_ColetaCompleta::PagesChange(int pagina)
{
    // Switches made by IniciarTela and LimparTela are ignored and leave m_paginaAnterior as they
    // set it.
    if (m_trocandoPagina)
        return;
    const int anterior = m_paginaAnterior;
    m_paginaAnterior = pagina;
    // Leaving the settings tab for any other tab applies the settings.
    if (anterior == kConfiguracoes && pagina != kConfiguracoes)
        Page1ConfiguracoesExit();
    if (pagina == kConferencia)
        operacoes->Page8ConferenciaShow();
    // With a collection open, "Novo!" and "Fechar" belong to the page "Coleta".
    const bool naColeta = !m_modulo->coletaAberta() || pagina == kColeta;
    painelDados->btnNovo->setVisible(naColeta);
    painelDados->btnFechar->setVisible(naColeta);
}
