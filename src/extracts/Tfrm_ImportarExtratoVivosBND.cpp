/*
 * Runs the three-step import of a living-animals extract. Step 1 converts a PDF, a download or a
 * zip package; step 2 looks up release dates online for each marked producer; step 3 saves. All
 * data sits in DM's MemTableRelacoes and MemTableAnimais, shown by the two grids. EtapaImportacao
 * tracks the step and decides what "Cancelar" does, while m_ocupado, m_fechado and the Cancelar
 * flags let long-running calls notice a cancel or a close. Step 2 walks the marked producers one
 * at a time: liberarProximoProdutor starts an asynchronous Consulta, and produtorLiberado resumes
 * the loop until terminarLiberacao. Closing through done or the destructor runs FormClose once,
 * which cancels the work and empties the shared tables.
 */
#include "Tfrm_ImportarExtratoVivosBND.h"
#include "FonteExtrato.h"
#include "GravacaoExtrato.h"
#include "PacoteExtrato.h"
#include "TabelasExtrato.h"
#include "core/TDM.h"
#include "core/WsSISBOV.h"
#include "platform/SpecialFolders.h"
#include "widgets/Caixas.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/FileDialogs.h"
#include "widgets/FormRegistry.h"
#include "widgets/ModalForms.h"
#include "widgets/Prompt.h"
#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

using LiberacaoOnline::Animal;

namespace {

// Shown when no producer is marked, both in step 2 and after a save that wrote nothing.
const QString kMarcarProdutores =
    QStringLiteral("Você deve dar 2 Cliques no Nome de Cada produtor para marcá-lo para importação!");
// Ends every message from a step 2 that was cancelled or failed.
const QString kErrosEtapa2 = QStringLiteral("Erros encontrados durante a importação ,tente novamente etapa 2!");

// Double clicks on the file box empty it instead of opening the dialog.
class LimparAoDuploClique : public QObject {
public:
    // On a double click the action runs and the event is consumed, so the EditButton never sees
    // it. All other events pass through untouched.
    LimparAoDuploClique(QObject* pai, std::function<void()> acao) : QObject(pai), m_acao(std::move(acao)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::MouseButtonDblClick)
            return false;
        m_acao();
        return true;
    }

private:
    std::function<void()> m_acao;
};

// "1 animal", "4 animais".
QString quantosAnimais(int n)
{
    // n of 1 gives "1 animal"; any other n, 0 included, gives for example "0 animais".
    return n == 1 ? QStringLiteral("1 animal") : QStringLiteral("%1 animais").arg(n);
}

// Formats seconds as hours, minutes and seconds. For example, 3725 gives "01:02:05". The hours do
// not wrap, so 360000 gives "100:00:00".
QString duracao(qint64 segundos)
{
    return QStringLiteral("%1:%2:%3")
        .arg(segundos / 3600, 2, 10, QLatin1Char('0'))
        .arg(segundos / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(segundos % 60, 2, 10, QLatin1Char('0'));
}

// Makes linha the current row, writes one field and posts it, leaving linha as the current row.
void marcar(Dataset& t, int linha, const char* campo, const QString& valor)
{
    t.setRow(linha);
    t.edit();
    t.setValue(QString::fromLatin1(campo), valor);
    t.post();
}

} // namespace

// Only builds and wires the widgets. Steps 2 and 3 start disabled until a conversion has filled
// the tables.
Tfrm_ImportarExtratoVivosBND::Tfrm_ImportarExtratoVivosBND(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_ImportarExtratoVivosBND");
    setWindowTitle(QStringLiteral("Importar Extrato de Vivos"));

    // --- the extract to read
    grpOpcoes = new QGroupBox(QStringLiteral("Extrato de Vivos"), this);
    grpOpcoes->setObjectName("grpOpcoes");
    auto* go = new QGridLayout(grpOpcoes);
    edtArquivo = new EditButton(grpOpcoes);
    edtArquivo->setObjectName("edtArquivo");
    edtArquivo->setReadOnly(true);
    edtArquivo->setPlaceholderText(QStringLiteral("Clique no Botão para Pesquisar"));
    edtArquivo->setButtonHint(QStringLiteral("Procurar Arquivo"));
    // The filter is a child of edtArquivo, so it is destroyed together with the box.
    edtArquivo->installEventFilter(new LimparAoDuploClique(edtArquivo, [this] { edtArquivoDblClick(); }));
    edtIDSisbov = new EditButton(grpOpcoes);
    edtIDSisbov->setObjectName("edtIDSisbov");
    // The ID Sisbov box takes digits only, at most 9.
    Caixas::digitos(edtIDSisbov, 9);
    edtIDSisbov->setPlaceholderText(QStringLiteral("Número ID"));
    edtIDSisbov->setToolTip(QStringLiteral("Informe o ID Sisbov ou Procure os já cadastrados"));
    edtIDSisbov->setButtonHint(QStringLiteral("Informar ou Procurar"));
    edtIDSisbov->setMaximumWidth(160);
    btn1Converter = Caixas::novoBotao(grpOpcoes, "btn1Converter", QStringLiteral("1 - Converter Dados"));
    Caixas::rotular(go, QStringLiteral("Local do Arquivo"), edtArquivo, 0, 0);
    Caixas::rotular(go, QStringLiteral("ID Sisbov"), edtIDSisbov, 0, 1);
    go->addWidget(btn1Converter, 1, 2);
    go->setColumnStretch(0, 1);

    // --- producers of the extract
    grpRelacoes = new QGroupBox(QStringLiteral("Produtores Rurais"), this);
    grpRelacoes->setObjectName("grpRelacoes");
    auto* gr = new QGridLayout(grpRelacoes);
    caixasRelacao = new TabelasExtrato::CaixasRelacao(grpRelacoes, gr, 0, DM ? DM->MemTableRelacoes : nullptr);
    GridRelacoes = new DBGrid(grpRelacoes);
    GridRelacoes->setObjectName("GridRelacoes");
    GridRelacoes->setAccessibleName(QStringLiteral("Produtores do extrato"));
    GridRelacoes->setColumns({{"PROPRIETARIO_NOME", QStringLiteral("Produtor Rural"), 260},
                              {"PROPRIETARIO_CGC", QStringLiteral("CPF/CNPJ"), 130},
                              {"PDF_TOTAL", QStringLiteral("Total"), 60},
                              {"IMPORTAR", QStringLiteral("Extrair"), 50}});
    GridRelacoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Paints the background in DM->Repasse.CorDestaque only for rows whose IMPORTAR is exactly
    // "S". Any other role or row returns an empty QVariant, which keeps the grid's default.
    GridRelacoes->setCellStyle([this](int row, const Field&, int role) -> QVariant {
        Dataset* t = GridRelacoes->dataset();
        if (role != Qt::BackgroundRole || !t || !DM)
            return {};
        return t->valueAt(row, t->fieldByName("IMPORTAR").index()).toString() == u"S" ? QVariant(DM->Repasse.CorDestaque)
                                                                                      : QVariant();
    });
    mni_T1 = new QAction(QStringLiteral("Marcas Todos"), GridRelacoes);
    mni_T1->setObjectName("mni_T1");
    mni_D1 = new QAction(QStringLiteral("Desmarcar Todos"), GridRelacoes);
    mni_D1->setObjectName("mni_D1");
    GridRelacoes->addAction(mni_T1);
    GridRelacoes->addAction(mni_D1);
    GridRelacoes->setContextMenuPolicy(Qt::ActionsContextMenu);
    gr->addWidget(GridRelacoes, 4, 0, 1, 6);
    gr->setRowStretch(4, 1);

    // --- animals of the current producer
    grpAnimais = new QGroupBox(QStringLiteral("Animais"), this);
    grpAnimais->setObjectName("grpAnimais");
    auto* ga = new QVBoxLayout(grpAnimais);
    GridAnimais = new DBGrid(grpAnimais);
    GridAnimais->setObjectName("GridAnimais");
    GridAnimais->setAccessibleName(QStringLiteral("Animais do produtor"));
    GridAnimais->setColumns({{"NRO_SISBOV", QStringLiteral("Nº Sisbov"), 170},
                             {"RACA", QStringLiteral("Raça"), 45},
                             {"SEXO", QStringLiteral("Sexo"), 55},
                             {"DT_NASCIMENTO", QStringLiteral("Nascimento"), 80},
                             {"ON_DATA_LIBERACAO", QStringLiteral("Liberação"), 80},
                             {"ON_DT_IDENTIFICACAO", QStringLiteral("Identificação"), 85},
                             {"ONLINE", QStringLiteral("Consulta"), 60}});
    Progresso = new QProgressBar(grpAnimais);
    Progresso->setObjectName("Progresso");
    // A range of 0 to 1 at 0 keeps the bar empty until a step sets its real range.
    Progresso->setRange(0, 1);
    Progresso->setValue(0);
    btnExcelResultadoLista = Caixas::novoBotao(grpAnimais, "btnExcelResultadoLista", QStringLiteral("Excel"));
    btnExcelResultadoLista->setToolTip(QStringLiteral("Exportar para Excel"));
    btnExcelResultadoLista->setAccessibleName(btnExcelResultadoLista->toolTip());
    ga->addWidget(GridAnimais, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(Progresso, 1);
    rodape->addWidget(btnExcelResultadoLista);
    ga->addLayout(rodape);

    // --- steps 2 and 3
    grpOperacao = new QGroupBox(QStringLiteral("Operação"), this);
    grpOperacao->setObjectName("grpOperacao");
    auto* gp = new QGridLayout(grpOperacao);
    btn2Liberacao = Caixas::novoBotao(grpOperacao, "btn2Liberacao", QStringLiteral("2-Liberaçao OnLine"));
    // Enabled by aposConversao once a conversion has yielded producers.
    btn2Liberacao->setEnabled(false);
    btn3Salvar = Caixas::novoBotao(grpOperacao, "btn3Salvar", QStringLiteral("3-Salvar"));
    btn3Salvar->setEnabled(false);
    auto opcao = [this](const char* nome, const QString& texto) {
        auto* c = new QCheckBox(texto, grpOperacao);
        c->setObjectName(QString::fromLatin1(nome));
        c->setAccessibleName(texto);
        return c;
    };
    chkDataLiberacaoPadrao = opcao("chkDataLiberacaoPadrao", QStringLiteral("Liberação Padrão = Identificação + 90 Dias"));
    chkSomenteExtrato = opcao("chkSomenteExtrato", QStringLiteral("Não Desligar Animais que ainda estão Cadastrados só no Sistema"));
    chkMultiThread = opcao("chkMultiThread", QStringLiteral("Busca MultiThread"));
    lblInicio = new QLabel(grpOperacao);
    lblFim = new QLabel(grpOperacao);
    lblTempo = new QLabel(grpOperacao);
    // The time labels stay hidden until step 2 starts and ends.
    for (QLabel* l : {lblInicio, lblFim, lblTempo})
        l->setVisible(false);
    lblInicio->setObjectName("lblInicio");
    lblFim->setObjectName("lblFim");
    lblTempo->setObjectName("lblTempo");
    gp->addWidget(btn2Liberacao, 0, 0);
    gp->addWidget(btn3Salvar, 1, 0);
    gp->addWidget(chkDataLiberacaoPadrao, 0, 1);
    gp->addWidget(chkSomenteExtrato, 1, 1);
    gp->addWidget(chkMultiThread, 2, 1);
    gp->addWidget(lblInicio, 0, 2);
    gp->addWidget(lblFim, 1, 2);
    gp->addWidget(lblTempo, 2, 2);
    gp->setColumnStretch(2, 1);

    btnCancelar = Caixas::novoBotao(this, "btnCancelar", QStringLiteral("Cancelar"));

    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(grpOpcoes);
    esquerda->addWidget(grpRelacoes, 1);
    auto* cima = new QHBoxLayout;
    cima->addLayout(esquerda, 5);
    cima->addWidget(grpAnimais, 6);
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(grpOperacao, 1);
    baixo->addWidget(btnCancelar, 0, Qt::AlignBottom);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(cima, 1);
    lay->addLayout(baixo);

    // Without DM the grids stay unbound, and every handler below returns early.
    if (DM) {
        GridRelacoes->setDataset(DM->MemTableRelacoes);
        GridAnimais->setDataset(DM->MemTableAnimais);
    }
    connect(btn1Converter, &QPushButton::clicked, this, &Tfrm_ImportarExtratoVivosBND::btn1ConverterClick);
    connect(btn2Liberacao, &QPushButton::clicked, this, &Tfrm_ImportarExtratoVivosBND::btn2LiberacaoClick);
    connect(btn3Salvar, &QPushButton::clicked, this, &Tfrm_ImportarExtratoVivosBND::btn3SalvarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &Tfrm_ImportarExtratoVivosBND::btnCancelarClick);
    connect(edtArquivo, &EditButton::buttonClicked, this, &Tfrm_ImportarExtratoVivosBND::edtArquivoClickBtn);
    connect(edtIDSisbov, &EditButton::buttonClicked, this, &Tfrm_ImportarExtratoVivosBND::edtIDSisbovClickBtn);
    connect(GridRelacoes, &DBGrid::rowDoubleClicked, this, &Tfrm_ImportarExtratoVivosBND::GridRelacoesDblClick);
    connect(mni_T1, &QAction::triggered, this, &Tfrm_ImportarExtratoVivosBND::mni_T1Click);
    connect(mni_D1, &QAction::triggered, this, &Tfrm_ImportarExtratoVivosBND::mni_D1Click);
    connect(chkDataLiberacaoPadrao, &QCheckBox::toggled, this, &Tfrm_ImportarExtratoVivosBND::chkDataLiberacaoPadraoClick);
    connect(btnExcelResultadoLista, &QPushButton::clicked, this,
            &Tfrm_ImportarExtratoVivosBND::btnExcelResultadoListaClick);
    resize(1250, 700);
}

// The m_fechado guard inside FormClose makes this call a no-op when done has already run it.
Tfrm_ImportarExtratoVivosBND::~Tfrm_ImportarExtratoVivosBND() { FormClose(); }

// ---------------------------------------------------------------- step 1

void Tfrm_ImportarExtratoVivosBND::edtArquivoClickBtn()
{
    // The box is emptied before the dialog opens, so cancelling the dialog leaves it empty.
    edtArquivo->clear();
    const QString arquivo = FileDialogs::openFile(
        QStringLiteral("Converter Extrato de Vivos em PDF para Excel"), SpecialFolders::desktop(),
        QStringLiteral("Extrato de Vivos em PDF (*.pdf);;Arquivo Compactado com Extrato Importado (*.zip)"), this);
    if (arquivo.isEmpty())
        return;
    edtArquivo->setText(arquivo);
    // Clearing the ID makes the chosen file the source of the extract.
    edtIDSisbov->clear();
    // A path containing ".zip" in any case is converted at once; a PDF waits for "1 - Converter
    // Dados".
    if (arquivo.toUpper().contains(QLatin1String(".ZIP")))
        btn1ConverterClick();
}

void Tfrm_ImportarExtratoVivosBND::edtArquivoDblClick() { edtArquivo->clear(); }

void Tfrm_ImportarExtratoVivosBND::edtIDSisbovClickBtn()
{
    if (!DM)
        return;
    // DM's queries are closed before the farm lookup opens. The chosen farm is then read from
    // DM->QryConsulta, after the unique_ptr has deleted the dialog.
    DM->FecharQrys();
    {
        std::unique_ptr<QDialog> d(FormRegistry::create(QStringLiteral("Tfrm_PropriedadesConsulta")));
        ModalForms::exec(d.get());
    }
    Dataset* c = DM->QryConsulta;
    // The ID is copied only from an active, non-empty lookup that has an ID_SISBOV field.
    if (c->active() && !c->isEmpty() && c->findField("ID_SISBOV"))
        edtIDSisbov->setText(c->fieldByName("ID_SISBOV").asString());
}

void Tfrm_ImportarExtratoVivosBND::btn1ConverterClick()
{
    // Ignored while a conversion or save is running (m_ocupado) or while liberando() reports true.
    if (!DM || m_ocupado || liberando())
        return;
    for (QLabel* l : {lblInicio, lblFim, lblTempo})
        l->setVisible(false);
    // Set before anything else, so a "Cancelar" during the download or conversion takes the step 1
    // path.
    EtapaImportacao = 1;
    const QString arquivo = edtArquivo->text();
    const QString id = edtIDSisbov->text().trimmed();
    // A download runs inside this call. Only an Arquivo result goes on to read the file in the
    // box; every other result ends here.
    const FonteExtrato::Fonte fonte = FonteExtrato::escolher(this, titulo(), arquivo, id, edtIDSisbov);
    if (fonte == FonteExtrato::Fonte::Download)
        baixar(id);
    if (fonte != FonteExtrato::Fonte::Arquivo)
        return;
    const QFileInfo fi(arquivo);
    const QString tipo = fi.suffix().toUpper();
    // The suffix is compared in upper case, so "extrato.pdf" and "extrato.PDF" both reach
    // converterPdf.
    if (tipo == u"PDF")
        converterPdf(arquivo);
    else if (tipo == u"ZIP")
        carregarPacote(arquivo);
    else
        Prompt::error(titulo(),
                      QStringLiteral("O arquivo deve ser um Extrato de Vivos em PDF (.pdf) ou um arquivo compactado "
                                     "com um extrato importado (.zip)."),
                      this);
}

void Tfrm_ImportarExtratoVivosBND::converterPdf(const QString& arquivo)
{
    // The options are locked and m_ocupado set before the long DM call, so the other steps refuse
    // to start while it runs.
    grpOpcoes->setEnabled(false);
    m_ocupado = true;
    DM->ConverterExtratoVivosPDF(arquivo);
    // "Cancelar" pressed meanwhile has already emptied the window.
    const bool cancelado = EtapaImportacao != 1 || m_fechado;
    if (!cancelado && DM->ErroDocumento.isEmpty())
        DM->ImportarBND();
    m_ocupado = false;
    // A cancel or a close has already reset the window through voltarAoInicio or FormClose, so
    // nothing is left to update.
    if (m_fechado || EtapaImportacao != 1)
        return;
    if (!DM->ErroDocumento.isEmpty()) {
        grpOpcoes->setEnabled(true);
        // On an error the options reopen and the step goes back to 0 before DM->ErroDocumento is
        // shown.
        EtapaImportacao = 0;
        Prompt::error(titulo(), DM->ErroDocumento, this);
        return;
    }
    // This flag makes step 3 pass DM->Repasse.ArquivoPDF as the source PDF.
    m_pdfConvertido = true;
    GridAnimais->scrollToTop();
    GridRelacoes->scrollToTop();
    aposConversao(false);
}

void Tfrm_ImportarExtratoVivosBND::carregarPacote(const QString& arquivo)
{
    try {
        // Loads the package synchronously, so m_ocupado is not raised here.
        DM->CarregarExtrato(PacoteExtrato::ler(arquivo));
    } catch (const DbError& e) {
        Prompt::error(titulo(), e, this);
        return;
    }
    // A package brings no converted PDF. "3-Salvar" is enabled at once when animals came in, and
    // aposConversao(true) keeps it that way.
    m_pdfConvertido = false;
    if (!DM->MemTableAnimais->isEmpty())
        btn3Salvar->setEnabled(true);
    aposConversao(true);
}

void Tfrm_ImportarExtratoVivosBND::baixar(const QString& idSisbov)
{
    DM->TextoStatus(QStringLiteral("Iniciando Download"));
    grpOpcoes->setEnabled(false);
    m_ocupado = true;
    const HttpDownload::Resultado r =
        DM->BaixarExtratoVivos(idSisbov.toLongLong(), true, [this] { return EtapaImportacao != 1 || m_fechado; });
    // Conversion and the BND import follow only a successful download that was not cancelled, and
    // the status text names each phase.
    if (r.ok && EtapaImportacao == 1 && !m_fechado) {
        DM->TextoStatus(QStringLiteral("Convertendo Extrato de Vivos"));
        DM->ConverterExtratoVivosPDF(r.arquivo);
        if (EtapaImportacao == 1 && DM->ErroDocumento.isEmpty()) {
            DM->TextoStatus(QStringLiteral("Importando BND"));
            DM->ImportarBND();
        }
        DM->TextoStatus(QStringLiteral("Finalizando"));
    }
    m_ocupado = false;
    // The status text is cleared in every outcome.
    DM->TextoStatus(QString());
    if (m_fechado || EtapaImportacao != 1)
        return;
    // The error shown is the download failure's message when the download failed, and the document
    // error otherwise.
    const QString erro = !r.ok ? r.falha.mensagem : DM->ErroDocumento;
    if (!erro.isEmpty()) {
        grpOpcoes->setEnabled(true);
        EtapaImportacao = 0;
        Prompt::Request q;
        q.kind = Prompt::Kind::Error;
        q.title = titulo();
        // For example, a download failure for ID 123 reads "Não foi possível baixar o extrato da
        // propriedade 123: " followed by the failure message, with its details below.
        q.text = !r.ok ? QStringLiteral("Não foi possível baixar o extrato da propriedade %1: %2").arg(idSisbov, erro) : erro;
        q.details = r.ok ? QString() : r.falha.detalhes;
        Prompt::show(q, this);
        return;
    }
    m_pdfConvertido = true;
    aposConversao(false);
}

void Tfrm_ImportarExtratoVivosBND::aposConversao(bool pacote)
{
    // When the conversion yielded no producers, the widgets are left exactly as the caller set
    // them.
    if (DM->MemTableRelacoes->isEmpty())
        return;
    grpOpcoes->setEnabled(false);
    grpOperacao->setEnabled(true);
    grpRelacoes->setEnabled(true);
    // The first producer becomes current so the grids open at the top of the extract.
    DM->MemTableRelacoes->first();
    btn2Liberacao->setEnabled(true);
    if (!pacote)
        btn3Salvar->setEnabled(false);
    // Each new extract starts with online release on and "don't unlink system-only animals"
    // checked.
    chkDataLiberacaoPadrao->setChecked(false);
    chkSomenteExtrato->setChecked(true);
}

// ---------------------------------------------------------------- producers and options

void Tfrm_ImportarExtratoVivosBND::GridRelacoesDblClick()
{
    Dataset* t = DM ? DM->MemTableRelacoes : nullptr;
    if (!t || t->isEmpty() || t->row() < 0)
        return;
    t->edit();
    // Toggles the mark on the current row. Any value other than "S", including empty, becomes "S".
    t->setValue("IMPORTAR", t->value("IMPORTAR").toString() == u"S" ? QStringLiteral("N") : QStringLiteral("S"));
    t->post();
}

void Tfrm_ImportarExtratoVivosBND::mni_T1Click()
{
    if (DM)
        TabelasExtrato::marcarTodos(*DM->MemTableRelacoes, "IMPORTAR", QStringLiteral("S"));
}

void Tfrm_ImportarExtratoVivosBND::mni_D1Click()
{
    if (DM)
        TabelasExtrato::marcarTodos(*DM->MemTableRelacoes, "IMPORTAR", QStringLiteral("N"));
}

void Tfrm_ImportarExtratoVivosBND::chkDataLiberacaoPadraoClick()
{
    // A standard release needs no online lookup, so checking the box disables step 2 and enables
    // step 3, and unchecking it does the reverse. isEnabledTo(grpOperacao) reads the button's own
    // flag, whatever the state of the group.
    btn2Liberacao->setEnabled(!chkDataLiberacaoPadrao->isChecked());
    btn3Salvar->setEnabled(!btn2Liberacao->isEnabledTo(grpOperacao));
}

void Tfrm_ImportarExtratoVivosBND::btnExcelResultadoListaClick()
{
    // Exports MemTableAnimais using GridAnimais's columns.
    if (DM)
        DM->ExcelTable(btnExcelResultadoLista, QStringLiteral("Extrato de Vivos.xls"), titulo(),
                       QStringLiteral("Erro ao exportar extrato de vivos!"), GridAnimais, DM->MemTableAnimais);
}

// ---------------------------------------------------------------- step 2

void Tfrm_ImportarExtratoVivosBND::btn2LiberacaoClick()
{
    if (!DM || m_ocupado || liberando())
        return;
    // The step and the cancel flag are set before the groups are locked, so "Cancelar" already
    // sees step 2.
    EtapaImportacao = 2;
    CancelarLiberacao = false;
    for (QGroupBox* g : {grpOpcoes, grpOperacao, grpRelacoes})
        g->setEnabled(false);
    Dataset& rel = *DM->MemTableRelacoes;
    // primeira returns the index of the first row with IMPORTAR "S", or a negative value when
    // there is none.
    const int primeiro = TabelasExtrato::primeira(rel, "IMPORTAR", QStringLiteral("S"));
    if (primeiro < 0) {
        Prompt::error(titulo(), kMarcarProdutores, this);
        grpOperacao->setEnabled(true);
        grpRelacoes->setEnabled(true);
        Progresso->setValue(0);
        return;
    }
    rel.setRow(primeiro);
    // The certifier of the first marked producer serves the whole run.
    m_credencial = {};
    // credencialDe gives no value when the certifier has no online integration. The user is then
    // told, and the standard release is switched on; its toggled signal disables step 2 and
    // enables step 3.
    const auto credencial = LiberacaoOnline::credencialDe(LiberacaoOnline::CredenciaisCertificadoras(),
                                                          rel.value("CERTIFICADORA").toString());
    if (credencial) {
        m_credencial = *credencial;
    } else {
        Prompt::Request q;
        q.kind = Prompt::Kind::Question;
        q.title = QStringLiteral("Telva Informa!");
        q.text = QStringLiteral("A Certificadora Desta propriedade não tem integração com o Sistema Telva de Campo.\r\n\r\n"
                                "Então o Sistema Importará com Data de Liberação Padrão.\r\nPara posteriormente importar "
                                "separado e offline a data de liberação de abate e data de identificação,\r\nnecessário "
                                "para Cota Hilton, Noventena, etc...");
        q.buttons = Prompt::Ok;
        Prompt::show(q, this);
        chkDataLiberacaoPadrao->setChecked(true);
    }
    // The global progress counts producers, while the bar in grpAnimais counts one producer's
    // animals.
    DM->ProgressoMaximoPosicao(rel.recordCount(), 0);
    m_inicio = Clock::now();
    lblInicio->setText(QStringLiteral("Início: ") + m_inicio.toString(QStringLiteral("HH:mm:ss")));
    lblInicio->setVisible(true);
    lblFim->setVisible(false);
    lblTempo->setVisible(false);
    // Starts at -1 because the loop in liberarProximoProdutor increments before reading.
    m_produtor = -1;
    liberarProximoProdutor();
}

void Tfrm_ImportarExtratoVivosBND::liberarProximoProdutor()
{
    // Resumes at m_produtor + 1. It stops at the end of the table, on a cancel or on a close, and
    // then calls terminarLiberacao with no error.
    Dataset& rel = *DM->MemTableRelacoes;
    Dataset& ani = *DM->MemTableAnimais;
    // The checkbox is read once per call, so toggling it during a run takes effect at the next
    // producer.
    const bool padrao = chkDataLiberacaoPadrao->isChecked();
    for (++m_produtor; m_produtor < rel.recordCount() && !CancelarLiberacao && !m_fechado; ++m_produtor) {
        // compare returns non-zero for anything other than "s" or "S", so unmarked rows are
        // skipped.
        if (rel.valueAt(m_produtor, rel.fieldByName("IMPORTAR").index()).toString().compare(u"S", Qt::CaseInsensitive))
            continue;
        rel.setRow(m_produtor);
        std::vector<Animal> animais = TabelasExtrato::animaisVisiveis(ani);
        // At least 1, so a producer with no animals still gets a valid range.
        Progresso->setRange(0, std::max<int>(1, int(animais.size())));
        Progresso->setValue(0);
        // An online lookup is needed only without the standard release and when at least one
        // animal still needs one.
        const bool perguntar = !padrao && std::any_of(animais.begin(), animais.end(), LiberacaoOnline::aConsultar);
        if (!perguntar) {
            if (padrao) {
                // With the standard release, each animal that needs dates gets the standard one
                // and is written back at its own index. No HTTP call is made, and the producer
                // counts as processed at once.
                const ControlsDisabled suspenso(&ani);
                for (int i = 0; i < int(animais.size()); ++i)
                    if (LiberacaoOnline::aConsultar(animais[size_t(i)])) {
                        LiberacaoOnline::aplicarPadrao(animais[size_t(i)]);
                        TabelasExtrato::escreverAnimal(ani, i, animais[size_t(i)]);
                    }
            }
            marcar(rel, m_produtor, "PROCESSADO", QStringLiteral("S"));
            DM->ProgressoPosicao(m_produtor + 1);
            continue;
        }
        // The Consulta is a child of this window. produtorLiberado schedules its deletion, and
        // FormClose deletes one still running.
        m_consulta = new LiberacaoOnline::Consulta(DM->HTTPRIO(), m_credencial, this);
        m_consulta->configurar();
        // "Busca MultiThread" allows 10 parallel calls; otherwise 1.
        m_consulta->setParalelas(chkMultiThread->isChecked() ? 10 : 1);
        // Each answer is written to MemTableAnimais as it arrives, at the index the animal had in
        // the list handed to iniciar.
        connect(m_consulta, &LiberacaoOnline::Consulta::animalConcluido, this, [this](int i) {
            if (m_consulta && DM)
                TabelasExtrato::escreverAnimal(*DM->MemTableAnimais, i, m_consulta->animais()[size_t(i)]);
        });
        // The bar shows how many of this producer's animals are done.
        connect(m_consulta, &LiberacaoOnline::Consulta::progresso, this, [this](int feitos, int) { Progresso->setValue(feitos); });
        connect(m_consulta, &LiberacaoOnline::Consulta::terminada, this, &Tfrm_ImportarExtratoVivosBND::produtorLiberado);
        m_consulta->iniciar(std::move(animais));
        return;   // goes on when this producer's answers are in
    }
    // Reached only when the loop ends without starting a lookup.
    terminarLiberacao({});
}

void Tfrm_ImportarExtratoVivosBND::produtorLiberado(const WebAccess::Falha& falha)
{
    // deleteLater, because this slot runs from the Consulta's own terminada signal.
    if (m_consulta)
        m_consulta->deleteLater();
    m_consulta = nullptr;
    if (m_fechado || !DM)
        return;
    // A real failure ends the whole run with its message. A cancellation falls through instead:
    // the next call to liberarProximoProdutor stops its loop at once, because CancelarLiberacao is
    // set, and calls terminarLiberacao.
    if (falha.houve() && falha.tipo != WebAccess::Falha::Tipo::Cancelada) {
        terminarLiberacao(falha.mensagem);
        return;
    }
    // A producer whose run was cancelled is not taken as processed: its animals still lack their dates.
    if (!falha.houve() && !CancelarLiberacao)
        marcar(*DM->MemTableRelacoes, m_produtor, "PROCESSADO", QStringLiteral("S"));
    // The progress advances even for a producer that was not marked as processed.
    DM->ProgressoPosicao(m_produtor + 1);
    liberarProximoProdutor();
}

void Tfrm_ImportarExtratoVivosBND::terminarLiberacao(const QString& erro)
{
    Dataset& rel = *DM->MemTableRelacoes;
    Dataset& ani = *DM->MemTableAnimais;
    // "3-Salvar" is enabled in every outcome.
    btn3Salvar->setEnabled(true);
    if (CancelarLiberacao || !erro.isEmpty()) {
        // Only an error reopens the groups here; after a cancel, btnCancelarClick has already set
        // them.
        if (!erro.isEmpty()) {
            grpOperacao->setEnabled(true);
            grpRelacoes->setEnabled(true);
            btn2Liberacao->setEnabled(!chkDataLiberacaoPadrao->isChecked());
        }
        rel.first();
        ani.first();
        Prompt::information(QStringLiteral("Telva Informa:"),
                            erro.isEmpty() ? kErrosEtapa2 : erro + QStringLiteral("\r\n\r\n") + kErrosEtapa2, this);
    } else if (const int semResposta = GravacaoExtrato::semRespostaDoRegistro(TabelasExtrato::ler(rel, ani),
                                                                               chkDataLiberacaoPadrao->isChecked());
               semResposta > 0) {
        // Not ready: the registry did not answer for some animals, and a slaughter exit needs their dates.
        mostrarPrimeiroErro();
        grpOperacao->setEnabled(true);
        btn2Liberacao->setEnabled(!chkDataLiberacaoPadrao->isChecked());
        btn3Salvar->setEnabled(true);
        btn2Liberacao->setFocus();
        grpRelacoes->setEnabled(false);
        // Picks singular or plural: 1 reads "1 animal … ele ainda não tem", and 3 reads "3 animais
        // … eles ainda não têm".
        const bool um = semResposta == 1;
        Prompt::warning(QStringLiteral("Telva Informa:"),
                        QStringLiteral("O registro não respondeu a consulta de %1 (Consulta \"ERRO\"): %2 ainda não %3 a "
                                       "data de identificação nem a data de liberação de abate, que as saídas para abate "
                                       "exigem.\r\n\r\nClique de novo em \"2-Liberaçao OnLine\" para consultar só %4 "
                                       "outra vez, ou em \"3-Salvar\" para %5 sem as datas do registro.")
                            .arg(quantosAnimais(semResposta), um ? QStringLiteral("ele") : QStringLiteral("eles"),
                                 um ? QStringLiteral("tem") : QStringLiteral("têm"),
                                 um ? QStringLiteral("esse animal") : QStringLiteral("esses animais"),
                                 um ? QStringLiteral("gravá-lo") : QStringLiteral("gravá-los")),
                        this);
    } else {
        // On success the current animal moves to the first one the registry answered, if there is
        // one.
        const int sim = TabelasExtrato::primeira(ani, "ONLINE", LiberacaoOnline::kRespondido);
        if (sim >= 0)
            ani.setRow(sim);
        grpOperacao->setEnabled(true);
        btn3Salvar->setEnabled(true);
        btn3Salvar->setFocus();
        Prompt::information(QStringLiteral("Telva Informa:"),
                            QStringLiteral("Tudo Pronto!\r\rPara importar os proprietários selecionados, clique no "
                                           "botão:\r\r\"3-Salvar\""),
                            this);
        rel.first();
        // The producer grid is locked, so the marks cannot change between step 2 and step 3.
        grpRelacoes->setEnabled(false);
    }
    // The end time and duration show in every outcome.
    mostrarTempo();
    Progresso->setValue(0);
    DM->ProgressoPosicao(0);
}

void Tfrm_ImportarExtratoVivosBND::mostrarPrimeiroErro()
{
    Dataset& rel = *DM->MemTableRelacoes;
    Dataset& ani = *DM->MemTableAnimais;
    // Walks the marked producers in table order and makes each one current. It stops at the first
    // whose animals include an ONLINE row with kErro and selects that row. If none has one, the
    // first producer becomes current again.
    const int importar = rel.fieldByName("IMPORTAR").index();
    for (int i = 0; i < rel.recordCount(); ++i) {
        if (rel.valueAt(i, importar).toString().compare(u"S", Qt::CaseInsensitive))
            continue;
        rel.setRow(i);
        if (const int erro = TabelasExtrato::primeira(ani, "ONLINE", LiberacaoOnline::kErro); erro >= 0) {
            ani.setRow(erro);
            return;
        }
    }
    rel.first();
}

void Tfrm_ImportarExtratoVivosBND::mostrarTempo()
{
    const QDateTime fim = Clock::now();
    lblFim->setText(QStringLiteral("Fim: ") + fim.toString(QStringLiteral("HH:mm:ss")));
    // Clamped at 0, so a clock that went back still shows "00:00:00".
    lblTempo->setText(duracao(std::max<qint64>(0, m_inicio.secsTo(fim))));
    lblFim->setVisible(true);
    lblTempo->setVisible(true);
}

// ---------------------------------------------------------------- step 3

void Tfrm_ImportarExtratoVivosBND::btn3SalvarClick()
{
    if (!DM || m_ocupado || liberando())
        return;
    // The time is taken at the click, before the checks and prompts, and is passed as
    // opcoes.momento.
    const QDateTime inicio = Clock::now();
    Dataset& rel = *DM->MemTableRelacoes;
    Dataset& ani = *DM->MemTableAnimais;
    if (rel.isEmpty())
        return;
    // Every producer's animals, whichever producer the grid shows (it may be one without animal lines). The
    // checks below change nothing, so the step counts as started only after them.
    ParserExtrato::ResultadoExtrato extrato = TabelasExtrato::ler(rel, ani);
    // Fails without touching the step or the buttons when no producer has animal lines.
    if (extrato.animais.empty()) {
        Prompt::error(titulo(), QStringLiteral("Nada foi gravado: nenhum produtor deste extrato tem linhas de animais."),
                      this);
        return;
    }
    // Counts the animals still lacking an answer from the registry. Saving them needs a yes from
    // the user, and No is the default button.
    if (const int semResposta = GravacaoExtrato::semRespostaDoRegistro(extrato, chkDataLiberacaoPadrao->isChecked());
        semResposta > 0) {
        Prompt::Request q;
        q.kind = Prompt::Kind::Question;
        q.title = titulo();
        const bool um = semResposta == 1;
        q.text = QStringLiteral("%1 dos produtores marcados %2 sem resposta do registro (Consulta \"ERRO\") e %3 sem a "
                                "data de identificação e sem a data de liberação de abate do registro%4.\r\n\r\n"
                                "Gravar assim mesmo?")
                     .arg(quantosAnimais(semResposta), um ? QStringLiteral("ficou") : QStringLiteral("ficaram"),
                          um ? QStringLiteral("será gravado") : QStringLiteral("serão gravados"))
                     .arg(chkDataLiberacaoPadrao->isChecked()
                              ? QStringLiteral(" (a liberação será a padrão: inclusão + 90 dias)")
                              : QStringLiteral(", que as saídas para abate exigem"));
        q.buttons = Prompt::Yes | Prompt::No;
        q.defaultButton = Prompt::No;
        if (Prompt::show(q, this) != Prompt::Yes)
            return;
    }
    // From here on, "Cancelar" takes the step 3 path.
    EtapaImportacao = 3;
    CancelarGravacao = false;
    btn3Salvar->setEnabled(false);
    GravacaoExtrato::Fonte fonte;
    fonte.nomeArquivo = edtArquivo->text();
    fonte.origem = GravacaoExtrato::origemDe(edtArquivo->text(), edtIDSisbov->text().trimmed());
    // A PDF goes with the save only when this session converted or downloaded one; a package gives
    // an empty path.
    fonte.arquivoPdf = m_pdfConvertido ? DM->Repasse.ArquivoPDF : QString();
    GravacaoExtrato::Opcoes opcoes;
    opcoes.liberacaoPadrao = chkDataLiberacaoPadrao->isChecked();
    opcoes.somenteExtrato = chkSomenteExtrato->isChecked();
    opcoes.momento = inicio;

    // Nothing but "Cancelar" while the save runs (it lets window events through to see that button).
    const bool operacao = grpOperacao->isEnabled(), relacoes = grpRelacoes->isEnabled();
    grpOperacao->setEnabled(false);
    grpRelacoes->setEnabled(false);
    m_ocupado = true;
    GravacaoExtrato::Resultado r;
    QString erro;
    // Needs a value before the try. It takes the caught DbError so the prompt can show it after
    // the state is restored.
    DbError falha(QString{});
    try {
        r = GravacaoExtrato::gravar(
            *DM->Conexao, extrato, fonte, opcoes,
            [this](int maximo, int posicao) {
                // Updates both the local bar and DM's global progress, with a maximum of at least
                // 1 so the range stays valid.
                Progresso->setRange(0, std::max(1, maximo));
                Progresso->setValue(posicao);
                DM->ProgressoMaximoPosicao(std::max(1, maximo), posicao);
            },
            [this] { return CancelarGravacao || m_fechado; });
    } catch (const DbError& e) {
        erro = e.message();
        falha = e;
    }
    m_ocupado = false;
    Progresso->setValue(0);
    DM->ProgressoPosicao(0);
    // A close during the save has already emptied the tables in FormClose, so nothing is left to
    // restore.
    if (m_fechado)
        return;
    if (!erro.isEmpty()) {
        grpOperacao->setEnabled(true);
        grpRelacoes->setEnabled(relacoes);
        Prompt::error(titulo(), falha, this);
        return;
    }
    if (r.cancelado) {
        // What "Cancelar" does to a step that has ended.
        grpOperacao->setEnabled(true);
        grpRelacoes->setEnabled(true);
        Prompt::information(titulo(), QStringLiteral("A gravação foi cancelada: nada foi gravado."), this);
        return;
    }
    // When nothing was written, the step goes back to 2 with "3-Salvar" open. Different totals are
    // reported first; otherwise the message depends on whether any producer is still marked.
    if (r.produtores.empty()) {
        grpOperacao->setEnabled(operacao);
        grpRelacoes->setEnabled(relacoes);
        btn3Salvar->setEnabled(true);
        EtapaImportacao = 2;
        if (!r.totaisDiferentes.empty()) {
            Prompt::error(titulo(), QStringLiteral("Nada foi gravado. ") + GravacaoExtrato::avisoTotais(extrato, r.totaisDiferentes),
                          this);
            return;
        }
        const bool algumMarcado = TabelasExtrato::primeira(rel, "IMPORTAR", QStringLiteral("S")) >= 0;
        Prompt::error(titulo(),
                      algumMarcado ? QStringLiteral("Nada foi gravado: os produtores marcados ainda não passaram pela "
                                                    "etapa \"2-Liberaçao OnLine\" ou já foram importados.")
                                   : QStringLiteral("Nada foi gravado. ") + kMarcarProdutores,
                      this);
        return;
    }
    // The result is written back to the tables. Different totals now only warn, and
    // btnCancelarClick then takes the step 3 path, dropping the step to 2.
    TabelasExtrato::devolverGravacao(rel, ani, extrato);
    if (!r.totaisDiferentes.empty())
        Prompt::warning(titulo(), GravacaoExtrato::avisoTotais(extrato, r.totaisDiferentes), this);
    Prompt::information(titulo(), QStringLiteral("Fim das Importações!"), this);
    btnCancelarClick();
}

// ---------------------------------------------------------------- cancel and close

void Tfrm_ImportarExtratoVivosBND::btnCancelarClick()
{
    if (!DM)
        return;
    // Each step is handled differently. Step 1 raises DM's conversion flags and resets the window.
    // Steps 2 and 3 raise their own flag, and step 2 also cancels a running Consulta. The groups
    // reopen only when nothing is running.
    DM->TextoStatus(QStringLiteral("Cancelando..."));
    switch (EtapaImportacao) {
    case 1:
        DM->Repasse.CancelarConversao = true;
        DM->Repasse.CancelarImportacao = true;
        voltarAoInicio();
        break;
    case 2:
    case 3:
        if (EtapaImportacao == 2) {
            CancelarLiberacao = true;
            if (m_consulta)
                m_consulta->cancelar();
        } else {
            CancelarGravacao = true;
        }
        // While a conversion or save is running, the groups stay locked until that call returns.
        if (!m_ocupado) {
            grpOperacao->setEnabled(true);
            grpRelacoes->setEnabled(true);
        }
        btn2Liberacao->setEnabled(true);
        DM->MemTableRelacoes->first();
        DM->MemTableAnimais->first();
        break;
    default:
        break;
    }
    // The step drops by one and never goes below 0: 3 becomes 2, 2 becomes 1, and 0 stays 0.
    EtapaImportacao = std::max(0, EtapaImportacao - 1);
}

void Tfrm_ImportarExtratoVivosBND::voltarAoInicio()
{
    // Both source boxes are cleared and unlocked, so a new extract can be chosen.
    for (EditButton* e : {edtArquivo, edtIDSisbov}) {
        e->clear();
        e->setEnabled(true);
        e->setButtonEnabled(true);
    }
    // Emptying the shared tables clears both grids, and only step 1 stays open.
    DM->MemTableAnimais->emptyTable();
    DM->MemTableRelacoes->emptyTable();
    m_pdfConvertido = false;
    btn1Converter->setEnabled(true);
    grpOpcoes->setEnabled(true);
    grpRelacoes->setEnabled(false);
    grpOperacao->setEnabled(false);
    Progresso->setValue(0);
}

void Tfrm_ImportarExtratoVivosBND::FormClose()
{
    // Runs once: done, the destructor and any repeated close all pass through here.
    if (m_fechado)
        return;
    m_fechado = true;
    // Raising every cancel flag stops the loops in liberarProximoProdutor and the save callbacks.
    CancelarLiberacao = CancelarGravacao = true;
    delete m_consulta;   // its calls in flight are cancelled
    if (!DM)
        return;
    DM->Repasse.CancelarConversao = true;
    DM->Repasse.CancelarImportacao = true;
    // The grids are unbound before the tables they share with DM are emptied.
    GridRelacoes->setDataset(nullptr);
    GridAnimais->setDataset(nullptr);
    DM->MemTableAnimais->emptyTable();
    DM->MemTableRelacoes->emptyTable();
}

void Tfrm_ImportarExtratoVivosBND::done(int r)
{
    // Every way of closing that calls done, such as accept, reject or Esc, runs the cleanup before
    // the dialog ends.
    FormClose();
    QDialog::done(r);
}
