/*
 * A dialog that picks a producer and farm, reads a PDF numbering-request document into the shared
 * table DM->MemTableSolicitacao, and saves the listed numbers through
 * EstoqueBrincos::gravarSolicitacoes. The usual path is Novo, which opens the producer choice in
 * PesquisaVinculo, then the file choice, then Lançar, then Salvar, after which btnCancelarClick
 * returns the form to idle. Three state methods switch the buttons and panels between idle,
 * producer chosen and working. m_trabalho records whether a read or a save is running, and while
 * it is set btnCancelarClick, closeEvent and reject only raise a cancel flag instead of clearing
 * or closing. atualizarResumo recounts the states whenever the table is reset and after each read
 * or clear.
 */
#include "Tfrm_EstoquesCadastro.h"
#include "registers/PadraoCadastro.h"
#include "widgets/Caixas.h"
#include "reports/EscolhaEraProdutor.h"
#include "EstoqueBrincos.h"
#include "core/TDM.h"
#include "platform/ProgramFolder.h"
#include "platform/SpecialFolders.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/FileDialogs.h"
#include "widgets/ModalForms.h"
#include "widgets/ModalProgress.h"
#include "core/ParserSolicitacao.h"
#include "widgets/Prompt.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <optional>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds a disabled line edit with an object name; the producer and farm boxes made here are
// filled only from the producer choice.
QLineEdit* caixaFixa(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setEnabled(false);
    return e;
}

// The housekeeping timer stays off while the numbers are written and is on again however the save ends.
struct RelogioDesligado {
    // The destructor calls start() whether or not the timer was running when the guard was made,
    // so an early return for an empty list also restarts it.
    RelogioDesligado() { DM->RelogioCaption->stop(); }
    ~RelogioDesligado() { DM->RelogioCaption->start(); }
};

} // namespace

// The numbers panel gets stretch 1, so it takes any extra height.
Tfrm_EstoquesCadastro::Tfrm_EstoquesCadastro(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_EstoquesCadastro");
    setWindowTitle("Estoque de Brincos");
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(criarTitulo());
    lay->addWidget(criarDocumento());
    lay->addWidget(criarNumeros(), 1);
    // ligarSinais connects the four buttons passed here, so it has to run after this call.
    grpDB = PadraoCadastro::criarPainelBotoes(this, btnNovo, btnSalvar, btnCancelar, btnFechar);
    lay->addWidget(grpDB);
    ligarSinais();
    resize(820, 640);
}

// The title bar's text and its "?".
QHBoxLayout* Tfrm_EstoquesCadastro::criarTitulo()
{
    auto* titulo = new QHBoxLayout;
    auto* cabecalho = new QLabel(QString("Estoque de Brincos"), this);
    QFont f = cabecalho->font();
    f.setBold(true);
    // The heading is bold and three points larger than the default font.
    f.setPointSize(f.pointSize() + 3);
    cabecalho->setFont(f);
    titulo->addWidget(cabecalho, 1);
    btnAjuda = new QToolButton(this);
    btnAjuda->setObjectName("sTitleBarItems1");
    btnAjuda->setText("?");
    btnAjuda->setToolTip("Ajuda");
    btnAjuda->setAccessibleName("Ajuda");
    titulo->addWidget(btnAjuda);
    return titulo;

}

// The upper panel: the producer x farm and the document.
QGroupBox* Tfrm_EstoquesCadastro::criarDocumento()
{
    grpNovo = new QGroupBox(this);
    grpNovo->setObjectName("grpNovo");
    auto* g = new QGridLayout(grpNovo);
    edtNProprietario = caixaFixa(grpNovo, "edtNProprietario");
    edtCGC = caixaFixa(grpNovo, "edtCGC");
    // Read-only: its text comes only from the producer choice, and its button reopens that choice
    // through edtProprietarioClickBtn.
    edtProprietario = new EditButton(grpNovo);
    edtProprietario->setObjectName("edtProprietario");
    edtProprietario->setReadOnly(true);
    edtNPropriedade = caixaFixa(grpNovo, "edtNPropriedade");
    edtIDSisbov = caixaFixa(grpNovo, "edtIDSisbov");
    edtPropriedade = caixaFixa(grpNovo, "edtPropriedade");
    // Read-only: the path is set only by the file dialog in edtArquivoClickBtn, so no path can be
    // typed by hand.
    edtArquivo = new EditButton(grpNovo);
    edtArquivo->setObjectName("edtArquivo");
    edtArquivo->setReadOnly(true);
    edtArquivo->setToolTip(QString("Clique no Botão para Pesquisar"));
    edtArquivo->setButtonHint(QString("Procurar Arquivo"));
    btnLancar = new QPushButton(QString("Lançar"), grpNovo);
    btnLancar->setObjectName("btnLancar");
    btnLancar->setAutoDefault(false);
    // Wraps Caixas::rotular for this grid; a box spans one column unless told otherwise.
    auto rotulo = [&](const QString& texto, QWidget* caixa, int linha, int coluna, int colunas = 1) {
        Caixas::rotular(g, texto, caixa, linha, coluna, colunas);
    };
    rotulo("#", edtNProprietario, 0, 0);
    rotulo("CPF/CNPJ", edtCGC, 0, 1);
    rotulo(QString("Proprietário"), edtProprietario, 0, 2, 2);
    rotulo("#", edtNPropriedade, 1, 0);
    rotulo("ID Sisbov", edtIDSisbov, 1, 1);
    rotulo("Propriedade Rural", edtPropriedade, 1, 2, 2);
    rotulo("Local do Arquivo", edtArquivo, 2, 0, 3);
    // Lançar sits under the last column, below the file row.
    g->addWidget(btnLancar, 5, 3);
    // Stretches of 1:2:5:1 give the name column most of the width.
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(2, 5);
    g->setColumnStretch(3, 1);
    return grpNovo;
}

// The middle panel: the numbers read, with their states, count and summary.
QGroupBox* Tfrm_EstoquesCadastro::criarNumeros()
{
    grpNumeros = new QGroupBox(this);
    grpNumeros->setObjectName("grpNumeros");
    auto* n = new QVBoxLayout(grpNumeros);
    // The 0..100 range is only the starting one; btnSalvarClick sets the range to the number
    // count.
    Progresso = new QProgressBar(grpNumeros);
    Progresso->setObjectName("Progresso");
    Progresso->setRange(0, 100);
    Progresso->setValue(0);
    n->addWidget(Progresso);
    // The panel supplies the grid, the search line and the row count that the state methods and
    // LimpaCampos use.
    painelNumeros = new GridPanel(grpNumeros);
    GridNumeros = painelNumeros->grid();
    GridNumeros->setObjectName("GridNumeros");
    GridNumeros->setAccessibleName("Números da Solicitação");
    // This is the same table that DM->ImportarSolicitacoes fills and that btnSalvarClick and
    // atualizarResumo read.
    GridNumeros->setDataset(DM->MemTableSolicitacao);
    auto coluna = [](const QString& campo, const QString& titulo, int largura) {
        DatasetModel::Column c;
        c.field = campo;
        c.title = titulo;
        c.width = largura;
        return c;
    };
    // The field names here must match the ones btnSalvarClick and atualizarResumo look up:
    // NRO_SISBOV, STATUS, Solicitacao and Data.
    GridNumeros->setColumns({coluna("NRO_SISBOV", QString("Nº Sisbov"), 190), coluna("STATUS", "Status", 60),
                             coluna("LOCAL", "Local", 170), coluna("Solicitacao", QString("Solicitação"), 90),
                             coluna("Data", "Data", 90)});
    GridNumeros->setSortOnTitleClick(true);
    n->addWidget(painelNumeros, 1);
    auto* rodape = new QHBoxLayout;
    lblResumo = new QLabel(grpNumeros);
    lblResumo->setObjectName("lblResumo");
    rodape->addWidget(lblResumo, 1);
    btnExcelResultadoLista = new QPushButton(QString("Exportar para Excel"), grpNumeros);
    btnExcelResultadoLista->setObjectName("btnExcelResultadoLista");
    btnExcelResultadoLista->setAutoDefault(false);
    rodape->addWidget(btnExcelResultadoLista);
    n->addLayout(rodape);
    return grpNumeros;
}

void Tfrm_EstoquesCadastro::ligarSinais()
{
    connect(btnNovo, &QPushButton::clicked, this, &Tfrm_EstoquesCadastro::btnNovoClick);
    connect(btnSalvar, &QPushButton::clicked, this, &Tfrm_EstoquesCadastro::btnSalvarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &Tfrm_EstoquesCadastro::btnCancelarClick);
    connect(btnFechar, &QPushButton::clicked, this, &Tfrm_EstoquesCadastro::btnFecharClick);
    connect(btnLancar, &QPushButton::clicked, this, &Tfrm_EstoquesCadastro::btnLancarClick);
    connect(btnExcelResultadoLista, &QPushButton::clicked, this,
            &Tfrm_EstoquesCadastro::btnExcelResultadoListaClick);
    connect(edtArquivo, &EditButton::buttonClicked, this, &Tfrm_EstoquesCadastro::edtArquivoClickBtn);
    connect(edtProprietario, &EditButton::buttonClicked, this, &Tfrm_EstoquesCadastro::edtProprietarioClickBtn);
    // The title bar's "?" opens the manual through sTitleBarItems1Click.
    connect(btnAjuda, &QToolButton::clicked, this, &Tfrm_EstoquesCadastro::sTitleBarItems1Click);
    // Filtering the grid re-counts; filling it row by row does not (the count is made once at the end).
    connect(DM->MemTableSolicitacao, &Dataset::rowsReset, this, &Tfrm_EstoquesCadastro::atualizarResumo);
}

void Tfrm_EstoquesCadastro::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // m_mostrado makes FormShow run only on the first show, so showing the dialog again later
    // keeps its list.
    if (!m_mostrado) {
        m_mostrado = true;
        // FormShow calls btnCancelarClick. With no work running, that clears the fields and puts
        // the form in the idle state.
        FormShow();
    }
}

void Tfrm_EstoquesCadastro::closeEvent(QCloseEvent* e)
{
    if (ocupado()) {
        // Closing while saving or reading stops the work first, as "Cancelar" does.
        btnCancelarClick();
        // The window stays open; once the work has stopped, the user has to close it again.
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// Esc and the title bar's close go through reject in a QDialog. While work runs it only cancels,
// as closeEvent does.
void Tfrm_EstoquesCadastro::reject()
{
    if (ocupado()) {
        btnCancelarClick();
        return;
    }
    QDialog::reject();
}

// Every error box carries the window title.
void Tfrm_EstoquesCadastro::erro(const QString& texto) { Prompt::error(windowTitle(), texto, this); }

void Tfrm_EstoquesCadastro::FormShow() { btnCancelarClick(); }

// Idle: only Novo and Fechar work, and both panels are disabled until a producer is chosen.
void Tfrm_EstoquesCadastro::estadoOcioso()
{
    btnNovo->setEnabled(true);
    btnNovo->setFocus();
    btnCancelar->setEnabled(false);
    btnSalvar->setEnabled(false);
    btnFechar->setEnabled(true);
    grpNumeros->setEnabled(false);
    grpNovo->setEnabled(false);
}

// Producer chosen: this re-enables Lançar, the search line and the export, which estadoTrabalhando
// or btnLancarClick turned off. It does not reset m_trabalho.
void Tfrm_EstoquesCadastro::estadoEscolhido()
{
    btnNovo->setEnabled(false);
    btnCancelar->setEnabled(true);
    btnSalvar->setEnabled(true);
    btnFechar->setEnabled(true);
    btnLancar->setEnabled(true);
    grpNovo->setEnabled(true);
    grpNumeros->setEnabled(true);
    painelNumeros->searchLine()->setEnabled(true);
    btnExcelResultadoLista->setEnabled(true);
}

// m_trabalho is set first, so ocupado() is already true. The numbers panel stays enabled so its
// rows can be seen, but its search and export are off.
void Tfrm_EstoquesCadastro::estadoTrabalhando(Trabalho t)
{
    m_trabalho = t;
    btnNovo->setEnabled(false);
    btnSalvar->setEnabled(false);
    btnFechar->setEnabled(false);
    btnCancelar->setEnabled(true);
    grpNovo->setEnabled(false);
    grpNumeros->setEnabled(true);
    painelNumeros->searchLine()->setEnabled(false);
    btnExcelResultadoLista->setEnabled(false);
}

void Tfrm_EstoquesCadastro::LimpaCampos()
{
    // The casts make each element a QLineEdit*, so the braced list deduces one type although
    // edtProprietario is an EditButton. edtArquivo is not in the list, so the chosen path survives
    // a clear.
    for (QLineEdit* e : {static_cast<QLineEdit*>(edtNProprietario), edtCGC, static_cast<QLineEdit*>(edtProprietario),
                         edtNPropriedade, edtIDSisbov, edtPropriedade})
        e->clear();
    Dataset* t = DM->MemTableSolicitacao;
    // A pending edit is dropped before the rows are removed.
    t->cancel();
    t->emptyTable();
    // A search left in the line would hide part of the next list.
    painelNumeros->searchLine()->clear();
    // The flag belongs to the list it describes, so it is cleared with it.
    m_estadosImpressos = false;
    // updateCount refreshes the panel's count and atualizarResumo refreshes the state summary.
    painelNumeros->updateCount();
    atualizarResumo();
}

// During a save this only sets m_cancelarGravacao, which the cancel callback given to
// gravarSolicitacoes reads. During a read it only sets DM->Repasse.CancelarConversao. Otherwise it
// clears everything and goes idle. FormShow, btnNovoClick, PesquisaVinculo and a finished save all
// use it that way.
void Tfrm_EstoquesCadastro::btnCancelarClick()
{
    if (m_trabalho == Trabalho::Salvando) {
        m_cancelarGravacao = true;
        return;
    }
    if (m_trabalho == Trabalho::Lancando) {
        DM->Repasse.CancelarConversao = true;
        return;
    }
    LimpaCampos();
    estadoOcioso();
}

void Tfrm_EstoquesCadastro::btnFecharClick() { close(); }

void Tfrm_EstoquesCadastro::btnNovoClick()
{
    // The upper panel is enabled before the choice so its boxes can be filled.
    grpNovo->setEnabled(true);
    PesquisaVinculo();
    // An empty owner code means no producer was chosen, so the form goes back to idle.
    if (!edtNProprietario->text().isEmpty())
        estadoEscolhido();
    else
        btnCancelarClick();
}

void Tfrm_EstoquesCadastro::edtProprietarioClickBtn() { PesquisaVinculo(); }

void Tfrm_EstoquesCadastro::PesquisaVinculo()
{
    // SomenteCertificadas is set to "S" before the producer choice opens.
    DM->Repasse.SomenteCertificadas = "S";
    // When no choice is made, the whole form is cleared and goes idle, even if a producer had been
    // chosen before.
    if (!escolherEraProdutor()) {
        btnCancelarClick();
        return;
    }
    // The chosen producer and farm row is read from DM->QryConsulta.
    Dataset* q = DM->QryConsulta;
    const QString proprietario = q->fieldByName("COD_PROPRIETARIO").asString();
    const QString propriedade = q->fieldByName("COD_PROPRIEDADE").asString();
    // On a first choice the boxes are empty, so this always runs. Picking the same producer and
    // farm again keeps the list.
    if (proprietario != edtNProprietario->text() || propriedade != edtNPropriedade->text()) {
        // Numbers read for another producer or farm must not be saved for this one.
        DM->MemTableSolicitacao->cancel();
        DM->MemTableSolicitacao->emptyTable();
        painelNumeros->updateCount();
        atualizarResumo();
    }
    // Fills the six producer and farm boxes from the chosen row.
    CaixasEraProdutor{edtNProprietario, edtCGC, edtProprietario, edtNPropriedade, edtIDSisbov, edtPropriedade}
        .preencher(*q);
}

void Tfrm_EstoquesCadastro::edtArquivoClickBtn()
{
    if (edtNProprietario->text().isEmpty()) {
        erro(QString("Nenhum Produtor e Proprietário Selecionado!"));
        edtProprietario->setFocus();
        return;
    }
    // The path is cleared before the dialog opens, so cancelling the dialog leaves the box empty
    // and btnLancarClick then refuses to read.
    edtArquivo->clear();
    const QString arquivo = FileDialogs::openFile(QString("Converter Extrato de Vivos em PDF para Excel"),
                                                  SpecialFolders::desktop(), "Extrato de Vivos em PDF (*.pdf)", this);
    if (!arquivo.isEmpty())
        edtArquivo->setText(arquivo);
}

void Tfrm_EstoquesCadastro::btnLancarClick()
{
    // Lançar stays disabled for the whole call, which blocks a second click. It is re-enabled at
    // the end on both branches.
    btnLancar->setEnabled(false);
    if (edtArquivo->text().isEmpty()) {
        erro(QString("Já há números lançados e/ou Não foi informado uma faixa de dados!"));
    } else {
        // Lancando makes Cancelar set the conversion flag instead of clearing the form.
        estadoTrabalhando(Trabalho::Lancando);
        DM->ImportarSolicitacoes(edtArquivo->text(), edtIDSisbov->text(), edtCGC->text());
        // Only the listing layout prints each number's state; a summary's states come from the database.
        m_estadosImpressos = ParserSolicitacao::ehListagem(DM->MemoTXT.Lines);
        // estadoEscolhido leaves m_trabalho alone, so it is cleared here. Otherwise ocupado()
        // would stay true and Cancelar or closing would only keep raising flags.
        m_trabalho = Trabalho::Nenhum;
        estadoEscolhido();
        painelNumeros->updateCount();
        atualizarResumo();
        // A document error from DM->ErroDocumento is shown. Only a clean read with rows moves the
        // focus to the grid.
        if (!DM->ErroDocumento.isEmpty())
            erro(DM->ErroDocumento);
        else if (!DM->MemTableSolicitacao->isEmpty())
            GridNumeros->setFocus();
    }
    // The bar is reset on both branches.
    Progresso->setValue(0);
    btnLancar->setEnabled(true);
}

void Tfrm_EstoquesCadastro::btnSalvarClick()
{
    // A click that arrives while work is running is ignored.
    if (ocupado())
        return;
    btnSalvar->setEnabled(false);
    // The housekeeping timer is off from here until the function returns, on every path.
    RelogioDesligado relogio;
    Dataset* t = DM->MemTableSolicitacao;
    // A pending edit is dropped, so only posted values are read.
    t->cancel();
    // Every number of the list is saved, whatever the grid's search line shows.
    const bool filtrado = t->filtered();
    t->setFiltered(false);
    std::vector<EstoqueBrincos::NumeroLancado> numeros;
    numeros.reserve(size_t(t->recordCount()));
    {
        // Column indexes are looked up once, outside the loop.
        const int cNumero = t->fieldByName("NRO_SISBOV").index();
        const int cSolicitacao = t->fieldByName("Solicitacao").index();
        const int cData = t->fieldByName("Data").index();
        const int cStatus = t->fieldByName("STATUS").index();
        for (int r = 0; r < t->recordCount(); ++r) {
            EstoqueBrincos::NumeroLancado n;
            n.nroSisbov = t->valueAt(r, cNumero).toLongLong();
            const QVariant s = t->valueAt(r, cSolicitacao);
            // A null or invalid request number leaves solicitacao at its default.
            if (!s.isNull() && s.isValid())
                n.solicitacao = s.toInt();
            n.data = t->valueAt(r, cData).toDate();
            n.status = t->valueAt(r, cStatus).toString();
            // Every number gets the same flag, taken from the last read.
            n.impresso = m_estadosImpressos;
            numeros.push_back(n);
        }
    }
    // The user's search filter is put back as it was.
    t->setFiltered(filtrado);
    // The maximum is at least 1; a 0..0 range would make QProgressBar show a busy indicator.
    Progresso->setRange(0, std::max(1, int(numeros.size())));
    Progresso->setValue(0);
    // With no rows nothing is written; Salvar is re-enabled and the timer guard restarts the
    // timer.
    if (numeros.empty()) {
        btnSalvar->setEnabled(true);
        return;
    }

    estadoTrabalhando(Trabalho::Salvando);
    // Cleared so that a cancel from an earlier save cannot stop this one.
    m_cancelarGravacao = false;
    EstoqueBrincos::ResultadoGravacao r;
    QString falha;
    // The DbError is kept whole so Prompt::error can show it; other exceptions keep only their
    // text.
    std::optional<DbError> falhaBanco;
    try {
        // No window takes input while the transaction is open; the box's "Cancelar" stops the save.
        ModalProgress progresso(this, windowTitle(), "Salvando os números da solicitação...");
        // The progress callback gets (maximo, posicao) and moves both the bar and the modal box.
        // The cancel callback returns true once either Cancelar's flag or the box's cancel is set.
        // toInt turns non-numeric codes into 0.
        r = EstoqueBrincos::gravarSolicitacoes(
            *DM->Conexao, numeros, edtNPropriedade->text().toInt(), edtNProprietario->text().toInt(),
            [this, &progresso](int maximo, int posicao) {
                Progresso->setRange(0, std::max(1, maximo));
                Progresso->setValue(posicao);
                progresso.step(maximo, posicao);
            },
            [this, &progresso] { return m_cancelarGravacao || progresso.canceled(); });
    } catch (const DbError& e) {
        falhaBanco = e;
        falha = e.userText();
    } catch (const std::exception& e) {
        falha = QString::fromUtf8(e.what());
    }
    // The work state and the cancel flag are cleared on every outcome.
    m_trabalho = Trabalho::Nenhum;
    m_cancelarGravacao = false;
    if (!falha.isEmpty() || r.cancelado) {
        // Nothing was written; the list stays for another try.
        estadoEscolhido();
        Progresso->setValue(0);
        // A database error takes priority, then any other failure text; a plain cancel gets an
        // information box.
        if (falhaBanco)
            Prompt::error(windowTitle(), *falhaBanco, this);
        else if (!falha.isEmpty())
            erro(falha);
        else
            Prompt::information(windowTitle(), QString("Gravação cancelada: nenhum número foi salvo."), this);
        return;
    }
    // The plural message is chosen when a file path is set, the singular one when it is empty.
    btnNovo->setEnabled(true);
    Prompt::information(windowTitle(),
                        edtArquivo->text().isEmpty() ? QString("Solicitação Salva com Sucesso!")
                                                     : QString("Solicitações Salvas com Sucesso!"),
                        this);
    // m_trabalho is already Nenhum, so this clears the saved list and goes idle.
    btnCancelarClick();
    Progresso->setValue(0);
}

void Tfrm_EstoquesCadastro::btnExcelResultadoListaClick()
{
    // Exports the grid's rows of DM->MemTableSolicitacao to an .xls file.
    DM->ExcelTable(btnExcelResultadoLista, QString("Estoque de Brincos.xls"), windowTitle(),
                   QString("Erro ao exportar estoque de brincos!"), GridNumeros, DM->MemTableSolicitacao);
}

void Tfrm_EstoquesCadastro::sTitleBarItems1Click()
{
    // The manual's address is read from the program's ini file, in section Internet, key Manual.
    QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
    const QString manual = ini.value("Internet/Manual").toString().trimmed();
    if (manual.isEmpty()) {
        Prompt::information(windowTitle(),
                            QString("O manual do sistema é fornecido pelo fornecedor do Telva.\r\n\r\n"
                                              "Para abri-lo, indique o seu endereço em Varnel.ini, seção "
                                              "[Internet], chave Manual."),
                            this);
        return;
    }
    // Only the part before the first '#' is kept, and a fixed anchor is added. For example,
    // "manual.htm#old" becomes "manual.htm#_Toc811294"; a value with no '#' is kept whole.
    DM->Help(manual.section('#', 0, 0) + "#_Toc811294");
}

void Tfrm_EstoquesCadastro::atualizarResumo()
{
    Dataset* t = DM->MemTableSolicitacao;
    int cert = 0, uso = 0, canc = 0;
    // A table that is not active counts as zero rows.
    const int n = t->active() ? t->recordCount() : 0;
    if (n > 0) {
        const int c = t->fieldByName("STATUS").index();
        for (int r = 0; r < n; ++r) {
            // States other than CERT, USO and CANC add only to the total. For example, rows CERT,
            // CERT, USO, X give Números 4, CERT 2, USO 1, CANC 0.
            const QString s = t->valueAt(r, c).toString();
            if (s == "CERT")
                ++cert;
            else if (s == "USO")
                ++uso;
            else if (s == "CANC")
                ++canc;
        }
    }
    lblResumo->setText(QString("Números: %1    CERT: %2    USO: %3    CANC: %4").arg(n).arg(cert).arg(uso).arg(canc));
}
