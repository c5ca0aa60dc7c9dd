/*
 * Queries the registry's web service for each number pasted into the memo and lists the answers in
 * DM's shared animal table, which the extract screens also use. "Buscar" prepares and unlinks that
 * table, then starts a ConsultaAnimaisRegistro. Its respondida signal appends one row per answer
 * and counts found and not found numbers, its progresso signal moves the bar and label, and its
 * terminada signal unlocks the controls, sorts the table and reports the summary or the failure.
 * m_erros keeps the registry's text for each number not found, for the red cells' tooltip.
 * FormClose runs once, from done or from the destructor; it deletes the query and leaves the table
 * empty, ordered and linked to its master again.
 */
#include "Tfrm_AnimaisConsultaOFF.h"
#include "ConsultaOFF.h"
#include "core/ConsultaAnimaisRegistro.h"
#include "core/TDM.h"
#include "core/WsSISBOV.h"
#include "widgets/DBGrid.h"
#include "widgets/Prompt.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Drawn as the text colour of every cell of a row the registry did not find.
const QColor kVermelho(255, 0, 0);
}

// The grid is bound to DM->MemTableAnimais only when DM exists; without it the cell style below
// finds no dataset and styles nothing.
Tfrm_AnimaisConsultaOFF::Tfrm_AnimaisConsultaOFF(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_AnimaisConsultaOFF");
    setWindowTitle(QStringLiteral("Consulta Animal"));

    auto* rotuloLista = new QLabel(QString("Números Sisbov (um por linha)"), this);
    MemoLista = new QPlainTextEdit(this);
    MemoLista->setObjectName("MemoLista");
    MemoLista->setAccessibleName(rotuloLista->text());
    MemoLista->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoLista->setTabChangesFocus(true);
    MemoLista->setFixedWidth(190);
    rotuloLista->setBuddy(MemoLista);

    btnExportar = new QPushButton(QStringLiteral("Buscar"), this);
    btnExportar->setObjectName("btnExportar");
    btnExportar->setAccessibleName(btnExportar->text());
    btnExportar->setAutoDefault(false);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName("btnCancelar");
    btnCancelar->setAccessibleName(btnCancelar->text());
    btnCancelar->setAutoDefault(false);
    // Starts disabled: emAndamento always enables it opposite to "Buscar", so only a running query
    // can be cancelled.
    btnCancelar->setEnabled(false);
    Progresso = new QProgressBar(this);
    Progresso->setObjectName("Progresso");
    // A range of 0..1 at value 0 shows an empty bar until a search sets the range to the count of
    // numbers.
    Progresso->setRange(0, 1);
    Progresso->setValue(0);
    lblSituacao = new QLabel(this);
    lblSituacao->setObjectName("lblSituacao");
    lblSituacao->setWordWrap(true);

    GridAnimais = new DBGrid(this);
    GridAnimais->setObjectName("GridAnimais");
    GridAnimais->setAccessibleName(QString("Animais consultados"));
    GridAnimais->setColumns({{"NRO_SISBOV", QString("Nº Sisbov"), 190},
                             {"DT_NASCIMENTO", "Nascimento", 80},
                             {"RACA", QString("Raça"), 95},
                             {"SEXO", "Sexo", 55},
                             {"DT_INCLUSAO", QString("Inclusão"), 80},
                             {"DT_INCLUSAO", QString("Inclusão"), 80},
                             {"ON_DT_IDENTIFICACAO", QString("Identificação"), 90},
                             {"ON_DATA_LIBERACAO", QString("Liberação"), 80},
                             {"NUMERO", QString("Número"), 215},
                             {"TIPO_IDENTIFICACAO", "Tipo Brinco", 80},
                             {"STATUS", "Status", 115},
                             {"DIA", "DIA", 45}});
    // A number the registry did not find shows in red, with the registry's own words as a hint.
    GridAnimais->setCellStyle([this](int row, const Field& f, int role) -> QVariant {
        // Only colour and tooltip are styled; every other role gets an empty QVariant, so the grid
        // keeps its defaults.
        if (role != Qt::ForegroundRole && role != Qt::ToolTipRole)
            return {};
        Dataset* t = GridAnimais->dataset();
        if (!t)
            return {};
        const Field& status = t->fieldByName("STATUS");
        // A row is marked only when its STATUS holds exactly the text ConsultaOFF gives for a
        // number not found.
        if (t->valueAt(row, status.index()).toString() != ConsultaOFF::naoEncontrado())
            return {};
        if (role == Qt::ForegroundRole)
            return kVermelho;
        // The whole row is red, but only the STATUS cell carries the registry's explanation as a
        // hint.
        if (f.fieldName() != u"STATUS")
            return {};
        const qint64 n = t->valueAt(row, t->fieldByName("NRO_SISBOV").index()).toLongLong();
        // Looked up by the numeric value, so it matches the key stored in respondida; a number
        // without an entry gets an empty hint.
        return m_erros.value(n);
    });
    if (DM)
        GridAnimais->setDataset(DM->MemTableAnimais);

    btnExcelAnimais = new QPushButton(QStringLiteral("Excel"), this);
    btnExcelAnimais->setObjectName("btnExcelAnimais");
    btnExcelAnimais->setToolTip(QStringLiteral("Exportar para Excel"));
    btnExcelAnimais->setAccessibleName(btnExcelAnimais->toolTip());
    btnExcelAnimais->setAutoDefault(false);

    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(rotuloLista);
    esquerda->addWidget(MemoLista, 1);
    esquerda->addWidget(btnExportar);
    esquerda->addWidget(btnCancelar);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(Progresso, 1);
    rodape->addWidget(lblSituacao, 3);
    rodape->addWidget(btnExcelAnimais);
    auto* direita = new QVBoxLayout;
    direita->addWidget(GridAnimais, 1);
    direita->addLayout(rodape);
    auto* lay = new QHBoxLayout(this);
    lay->addLayout(esquerda);
    lay->addLayout(direita, 1);

    connect(btnExportar, &QPushButton::clicked, this, &Tfrm_AnimaisConsultaOFF::btnExportarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &Tfrm_AnimaisConsultaOFF::btnCancelarClick);
    connect(btnExcelAnimais, &QPushButton::clicked, this, &Tfrm_AnimaisConsultaOFF::btnExcelAnimaisClick);
    resize(1280, 600);
}

Tfrm_AnimaisConsultaOFF::~Tfrm_AnimaisConsultaOFF() { FormClose(); }

// m_consulta is a QPointer, so once the query object is destroyed this reads false rather than
// touching a deleted object.
bool Tfrm_AnimaisConsultaOFF::consultando() const { return m_consulta && m_consulta->emAndamento(); }

// While a query runs the list cannot be edited and neither a new search nor an export can start on
// a half-filled table; false restores all four controls.
void Tfrm_AnimaisConsultaOFF::emAndamento(bool sim)
{
    btnExportar->setEnabled(!sim);
    btnCancelar->setEnabled(sim);
    MemoLista->setReadOnly(sim);
    btnExcelAnimais->setEnabled(!sim);
}

void Tfrm_AnimaisConsultaOFF::btnExportarClick()
{
    // A click while a query runs is ignored, so two queries never fill the table at once.
    if (!DM || consultando())
        return;
    WsSISBOV& ws = DM->HTTPRIO();
    const WebAccess::Configuracao cfg = ws.configuracao();
    // The extract screens' link is set aside while this window uses the table.
    ConsultaOFF::prepararTabela(*DM->MemTableAnimais);
    // Counters and hints are reset on each search, so the summary and the red hints describe only
    // this run.
    m_erros.clear();
    m_encontrados = m_naoEncontrados = 0;
    const QStringList numeros = ConsultaOFF::numerosDaLista(MemoLista->toPlainText());
    // The maximum is at least 1, since a 0..0 range makes QProgressBar show a busy indicator; with
    // 3 numbers the range is 0..3 and each progresso signal sets how many are done.
    Progresso->setRange(0, std::max<int>(1, numeros.size()));
    Progresso->setValue(0);
    lblSituacao->clear();
    // An empty list sends nothing: the table is only put in order and the method returns.
    if (numeros.isEmpty()) {
        ConsultaOFF::ordenarTabela(*DM->MemTableAnimais);
        return;
    }
    // Without both user and password no request is made; the table is left prepared and ordered.
    if (cfg.usuario.isEmpty() || cfg.senha.isEmpty()) {
        Prompt::warning(windowTitle(),
                        QString("O usuário e a senha de acesso ao serviço do registro não estão "
                                          "configurados.\r\n\r\nIndique-os em Varnel.ini, seção [WebService], "
                                          "chaves Usuario e Senha."),
                        this);
        ConsultaOFF::ordenarTabela(*DM->MemTableAnimais);
        return;
    }
    // Any earlier query object is destroyed before the new one replaces it; deleting a null
    // pointer does nothing.
    delete m_consulta;
    m_consulta = new ConsultaAnimaisRegistro(ws, cfg.usuario, cfg.senha, this);
    connect(m_consulta, &ConsultaAnimaisRegistro::respondida, this,
            [this](int, const QString& numero, const RetornoConsultarDadosAnimal& r) { respondida(numero, r); });
    connect(m_consulta, &ConsultaAnimaisRegistro::progresso, this, [this](int feitas, int total) {
        Progresso->setValue(feitas);
        lblSituacao->setText(QString("Consultando o registro: %1 de %2 números...").arg(feitas).arg(total));
    });
    connect(m_consulta, &ConsultaAnimaisRegistro::terminada, this, &Tfrm_AnimaisConsultaOFF::terminada);
    // The controls are locked before iniciar, so terminada, which unlocks them, always follows the
    // lock.
    emAndamento(true);
    m_consulta->iniciar(numeros);
}

void Tfrm_AnimaisConsultaOFF::respondida(const QString& numero, const RetornoConsultarDadosAnimal& r)
{
    if (!DM)
        return;
    // Every answer adds a row, found or not; only the counters and the hints differ.
    ConsultaOFF::acrescentarLinha(*DM->MemTableAnimais, numero, r);
    if (r.sucesso()) {
        ++m_encontrados;
    } else {
        ++m_naoEncontrados;
        // The key is the number as an integer, the same form the cell style reads from NRO_SISBOV.
        m_erros.insert(numero.toLongLong(), ConsultaOFF::textoErros(r));
    }
}

void Tfrm_AnimaisConsultaOFF::terminada(const WebAccess::Falha& falha)
{
    emAndamento(false);
    if (DM)
        ConsultaOFF::ordenarTabela(*DM->MemTableAnimais);
    // The total comes from the query object, or 0 when it no longer exists.
    const int total = m_consulta ? m_consulta->total() : 0;
    // Answers received, which is less than the total when the query stops early, e.g. "7 de 10"
    // after a cancel.
    const int feitas = m_encontrados + m_naoEncontrados;
    const QString resumo = QString("%1 de %2 números consultados: %3 encontrados, %4 não encontrados.")
                               .arg(feitas)
                               .arg(total)
                               .arg(m_encontrados)
                               .arg(m_naoEncontrados);
    // A normal end only shows the summary.
    if (!falha.houve()) {
        lblSituacao->setText(resumo);
        return;
    }
    // A cancel is reported in the label alone, with no message box.
    if (falha.tipo == WebAccess::Falha::Tipo::Cancelada) {
        lblSituacao->setText(QString("Consulta cancelada. ") + resumo);
        return;
    }
    lblSituacao->setText(QString("Consulta interrompida. ") + resumo);
    // Any other failure is shown in the label and also in an error box carrying the failure's
    // message, the summary and its details.
    Prompt::Request q;
    q.kind = Prompt::Kind::Error;
    q.title = windowTitle();
    q.text = QString("A consulta ao registro foi interrompida: %1\r\n\r\n%2").arg(falha.mensagem, resumo);
    q.details = falha.detalhes;
    Prompt::show(q, this);
}

void Tfrm_AnimaisConsultaOFF::btnCancelarClick()
{
    // Only the request is made here; the controls are released when the query reports terminada.
    if (m_consulta)
        m_consulta->cancelar();
}

void Tfrm_AnimaisConsultaOFF::btnExcelAnimaisClick()
{
    // Exports what the grid shows from the shared table, using the window title and a fixed file
    // name.
    if (DM)
        DM->ExcelTable(btnExcelAnimais, QStringLiteral("Pesquisa OFF de Animais.xls"), windowTitle(),
                       QStringLiteral("Erro!"), GridAnimais, DM->MemTableAnimais);
}

void Tfrm_AnimaisConsultaOFF::FormClose()
{
    // done and then the destructor both call this; the flag makes the second call do nothing.
    if (m_fechado)
        return;
    m_fechado = true;
    delete m_consulta;   // its calls in flight are cancelled
    if (!DM)
        return;
    // The grid lets go of the shared table before it is emptied and relinked for the other
    // screens.
    GridAnimais->setDataset(nullptr);
    // The extract screens find the table empty, ordered and linked to its master again.
    DM->MemTableAnimais->emptyTable();
    ConsultaOFF::ordenarTabela(*DM->MemTableAnimais);
    // The link matches PROPRIEDADE_IDSISBOV and PROPRIETARIO_CGC of each animal row with IDSISBOV
    // and CGC of MemTableRelacoes.
    DM->MemTableAnimais->setMasterSource(DM->MemTableRelacoes, "PROPRIEDADE_IDSISBOV;PROPRIETARIO_CGC", "IDSISBOV;CGC");
}

void Tfrm_AnimaisConsultaOFF::done(int r)
{
    // Every way the dialog ends passes here, so the table is restored before QDialog closes the
    // window.
    FormClose();
    QDialog::done(r);
}
