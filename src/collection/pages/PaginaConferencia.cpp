/*
 * Builds the conference page. At the top are the imported live-animal extracts and the animals of
 * the chosen extract. Below are two comparisons, collection against extract and collection against
 * system, each with a "Coletados"/"Faltam" choice. The page tells the module when it is shown or
 * hidden through DefinirConferenciaVisivel, so the comparison lists are worked out only while they
 * can be seen. A change of choice or of extract asks for a new run through SolicitarConferencia.
 * When the module reports the lists updated, the status line is refreshed, and the comparison
 * columns are fitted once each time the page is shown. The status line shows either that an update
 * is running or why the lists are out of date.
 */
#include "PaginaConferencia.h"
#include "collection/module/ColetaGravacao.h"
#include "collection/module/ConferenciaColeta.h"
#include "GrupoOpcoes.h"
#include "collection/module/TDM_Coleta.h"
#include "data/Dataset.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include "widgets/Prompt.h"
#include <QColor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// ID_EXTRATO is left out of the shown columns. Every other column keeps its order and its name.
QList<DatasetModel::Column> colunasDe(const std::vector<ConferenciaColeta::Coluna>& cs)
{
    QList<DatasetModel::Column> r;
    for (const ConferenciaColeta::Coluna& c : cs)
        if (c.nome != QLatin1String("ID_EXTRATO"))
            r << DatasetModel::Column(c.nome);
    return r;
}

} // namespace

PaginaConferencia::PaginaConferencia(TDM_Coleta* modulo, QWidget* pai) : QWidget(pai), m_modulo(modulo)
{
    // Builds a titled box holding a grid and an export button. It returns the grid and hands back
    // the box and the button through the references, so the caller can place the box in the
    // layout.
    auto lista = [this](const char* nome, const char* titulo, Dataset* dados, const char* botao, QWidget*& caixa,
                        QPushButton*& excel) {
        auto* box = new QGroupBox(QString::fromUtf8(titulo), this);
        auto* g = new DBGrid(box);
        g->setObjectName(nome);
        g->setAccessibleName(QString::fromUtf8(titulo));
        g->setDataset(dados);
        excel = Caixas::novoBotao(box, botao, "Exportar para Excel");
        auto* v = new QVBoxLayout(box);
        v->addWidget(g, 1);
        v->addWidget(excel, 0, Qt::AlignLeft);
        caixa = box;
        return g;
    };
    QWidget *boxExtratos, *boxExtrato, *boxFaltaExtrato, *boxFaltaSistema;
    GridExtratos = lista("GridExtratos", "Extrato de Vivos Importados", m_modulo->QryExtratos, "btnExcelExtratos",
                         boxExtratos, btnExcelExtratos);
    GridExtratos->setColumns({{"ID", "ID"},
                              {"DATA_HORA_IMPORTACAO", "Data/Hora"},
                              {"TOTAL", "TOTAL"},
                              {"MACHOS", "M"},
                              {"FEMEAS", "F"},
                              {"LIBERACAO_PADRAO", "P"}});
    GridExtrato = lista("GridExtrato", "Animais do Extrato de Vivos", m_modulo->QryExtratosAnimais,
                        "btnExcelExtratosAnimais", boxExtrato, btnExcelExtratosAnimais);
    GridExtrato->setColumns({{"NRO_SISBOV", "Nº Sisbov"},
                             {"RACA", "Raça"},
                             {"SEXO", "Sexo"},
                             {"DATA_NASCIMENTO", "Nascimento"},
                             {"DATA_INCLUSAO", "Inclusão"},
                             {"DATA_IDENTIFICACAO", "Identificação"},
                             {"DATA_LIBERACAO", "Liberação"},
                             {"LIMITE_HILTON", "Limite Hilton"},
                             {"IDADE", "Idade"},
                             {"IDADE_IDENTIFICADO", "Identificado"},
                             {"NOVENTENA", "Noventena"},
                             {"HILTON", "Hilton"}});
    GridFaltamExtrato = lista("GridFaltamExtrato", "Comparativo da Coleta X Extrato de Vivos",
                              m_modulo->QryConferenciaExtrato, "btnExcelFaltaExtrato", boxFaltaExtrato,
                              btnExcelFaltaExtrato);
    GridFaltamExtrato->setColumns(colunasDe(ConferenciaColeta::colunasExtrato()));
    // A system value ("_C") that differs from the extract's, as each is shown, is drawn in red.
    GridFaltamExtrato->setCellStyle([this](int linha, const Field& campo, int papel) -> QVariant {
        // Colour is computed only for the text colour, and never while the module is processing a
        // list.
        if (papel != Qt::ForegroundRole || m_modulo->ProcessandoLista)
            return {};
        const QString& nome = campo.fieldName();
        static const QStringList comparadas = {"RACA_C", "SEXO_C", "DATA_NASCIMENTO_C", "DATA_IDENTIFICACAO_C",
                                               "DATA_LIBERACAO_C", "LIMITE_HILTON_C", "IDADE_C", "NOVENTENA_C",
                                               "HILTON_C"};
        // The name match ignores case, so a field named "raca_c" is compared too.
        if (!comparadas.contains(nome, Qt::CaseInsensitive))
            return {};
        const Dataset* d = m_modulo->QryConferenciaExtrato;
        // Dropping the last two characters removes "_C": RACA_C is compared with RACA. If the
        // extract column is missing, no colour is applied.
        const Field* extrato = d->findField(nome.left(nome.size() - 2));
        if (!extrato)
            return {};
        if (d->displayTextAt(linha, campo.index()) == d->displayTextAt(linha, extrato->index()))
            return {};
        return QColor(255, 0, 0);
    });
    GridFaltamSistema = lista("GridFaltamSistema", "Comparativo da Coleta X Sistema Telva ERA's",
                              m_modulo->QryConferenciaSistema, "btnExcelFaltaSistema", boxFaltaSistema,
                              btnExcelFaltaSistema);
    GridFaltamSistema->setColumns(colunasDe(ConferenciaColeta::colunasSistema()));
    // These groups are built without a switch, so only the choice itself matters.
    rgConferenciaExtratos = new GrupoOpcoes("Coleta X Extrato", {"Coletados", "Faltam"}, false, this);
    rgConferenciaExtratos->setObjectName("rgConferenciaExtratos");
    rgConferenciaSistema = new GrupoOpcoes("Coleta X Sistema", {"Coletados", "Faltam"}, false, this);
    rgConferenciaSistema->setObjectName("rgConferenciaSistema");
    lblSituacaoConferencia = new QLabel(this);
    lblSituacaoConferencia->setObjectName("lblSituacaoConferencia");
    lblSituacaoConferencia->setWordWrap(true);

    auto* cima = new QHBoxLayout;
    cima->addWidget(boxExtratos, 1);
    cima->addWidget(boxExtrato, 2);
    auto comparativo = [](GrupoOpcoes* escolha, QWidget* caixa) {
        auto* h = new QHBoxLayout;
        h->addWidget(escolha, 0, Qt::AlignTop);
        h->addWidget(caixa, 1);
        return h;
    };
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(cima, 1);
    lay->addWidget(lblSituacaoConferencia);
    lay->addLayout(comparativo(rgConferenciaExtratos, boxFaltaExtrato), 1);
    lay->addLayout(comparativo(rgConferenciaSistema, boxFaltaSistema), 1);

    connect(rgConferenciaExtratos, &GrupoOpcoes::escolhido, this, &PaginaConferencia::rgConferenciaExtratosClick);
    connect(rgConferenciaSistema, &GrupoOpcoes::escolhido, this, &PaginaConferencia::rgConferenciaSistemaClick);
    connect(GridExtratos, &DBGrid::rowDoubleClicked, this, &PaginaConferencia::GridExtratosDblClick);
    for (DBGrid* g : {GridFaltamExtrato, GridFaltamSistema})
        g->setColumnFit(DBGrid::ColumnFit::OnRequest);
    connect(m_modulo, &TDM_Coleta::conferenciaAtualizada, this, &PaginaConferencia::listasAtualizadas);
    // Built hidden: nothing is made for it until it is shown.
    m_modulo->DefinirConferenciaVisivel(false);
    // Both choices start at "Coletados", the same value the module's modes are set to.
    limpar();
}

void PaginaConferencia::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The extract's animals are read when first shown; their display formats come with the read, after the grid
    // measured the rows unformatted.
    try {
        m_modulo->AbrirExtratosAnimais();
    } catch (const DbError& erro) {
        Prompt::error(window()->windowTitle(), erro, this);
    }
    for (DBGrid* g : {GridExtratos, GridExtrato})
        g->fitColumns();
    // Reset on every showing, so the first lists that are current during this showing get
    // measured.
    m_medir = true;
    // Takes in what arrived while hidden, or asks for what was marked out of date meanwhile.
    m_modulo->DefinirConferenciaVisivel(true);
    // If the lists were already current when the page became visible, they are measured now.
    // Otherwise listasAtualizadas measures them when they arrive.
    if (m_medir && m_modulo->ConferenciaAtual())
        medirColunas();
    mostrarSituacao();
}

void PaginaConferencia::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    // Once hidden, the module stops preparing the comparison lists for this page.
    m_modulo->DefinirConferenciaVisivel(false);
}

void PaginaConferencia::listasAtualizadas()
{
    // The status line is refreshed even while hidden, so it is already correct when the page is
    // shown again.
    mostrarSituacao();
    // Measuring and announcing the lists happen only while the page is visible.
    if (!isVisible())
        return;
    if (m_medir && m_modulo->ConferenciaAtual())
        medirColunas();
    Q_EMIT listasMostradas();
}

void PaginaConferencia::medirColunas()
{
    // Cleared before fitting, so later updates during the same showing keep the widths already
    // set.
    m_medir = false;
    for (DBGrid* g : {GridFaltamExtrato, GridFaltamSistema})
        g->fitColumns();
}

void PaginaConferencia::rgConferenciaExtratosClick()
{
    // Index 1 means "Faltam". Any other index, including -1 when nothing is chosen, means
    // "Coletados".
    m_modulo->FormaExtrato = rgConferenciaExtratos->indice() == 1 ? ConferenciaColeta::Forma::Faltam
                                                                  : ConferenciaColeta::Forma::Coletados;
    m_modulo->SolicitarConferencia();
    mostrarSituacao();
}

void PaginaConferencia::rgConferenciaSistemaClick()
{
    m_modulo->FormaSistema = rgConferenciaSistema->indice() == 1 ? ConferenciaColeta::Forma::Faltam
                                                                 : ConferenciaColeta::Forma::Coletados;
    m_modulo->SolicitarConferencia();
    mostrarSituacao();
}

void PaginaConferencia::GridExtratosDblClick()
{
    const Dataset& e = *m_modulo->QryExtratos;
    // Nothing happens without an open collection or an extract row to choose.
    if (!m_modulo->coletaAberta() || !e.active() || e.isEmpty())
        return;
    // The extract id that the collection held when it was read is passed as the expected stored
    // value beside the new one; the warning below covers the case where the stored value no longer
    // matches.
    const QVariant lido = m_modulo->QryColeta->value("P_ID_EXTRATO");
    try {
        const ColetaGravacao::Gravacao g = ColetaGravacao::gravarConfiguracoes(
            *m_modulo->Conexao, m_modulo->idColeta(), {{"P_ID_EXTRATO", lido}}, {{"P_ID_EXTRATO", e.value("ID")}});
        if (!g.gravado)
            Prompt::warning(window()->windowTitle(),
                            "Outro usuário escolheu outro extrato para esta coleta enquanto ela estava na tela. "
                            "Nada foi gravado: a coleta foi lida de novo.",
                            this);
    } catch (const DbError& erro) {
        Prompt::error(window()->windowTitle(), erro, this);
        // After a database error, the page returns without reloading or asking for a new
        // comparison.
        return;
    }
    // The collection is reloaded whether or not the write happened, so the page and the comparison
    // follow the extract that is actually stored.
    m_modulo->RecarregarColeta();
    m_modulo->SolicitarConferencia();
    mostrarSituacao();
}

void PaginaConferencia::mostrarSituacao()
{
    QString texto;
    bool falha = false;
    // Text appears only for an open collection whose lists are not current. An empty reason means
    // an update is pending and gives the neutral message; a reason gives the red, bold one.
    if (m_modulo->coletaAberta() && !m_modulo->ConferenciaAtual()) {
        falha = !m_modulo->MotivoConferencia().isEmpty();
        texto = falha ? QStringLiteral("As listas de conferência abaixo NÃO estão atualizadas: %1")
                            .arg(m_modulo->MotivoConferencia())
                      : QStringLiteral("Atualizando as listas de conferência...");
    }
    lblSituacaoConferencia->setText(texto);
    lblSituacaoConferencia->setStyleSheet(falha ? QStringLiteral("color: #c00000; font-weight: bold;") : QString());
}

void PaginaConferencia::limpar()
{
    // definirIndice does not emit escolhido, so the module's modes are also reset directly in the
    // lines below.
    rgConferenciaExtratos->definirIndice(0);
    rgConferenciaSistema->definirIndice(0);
    m_modulo->FormaExtrato = ConferenciaColeta::Forma::Coletados;
    m_modulo->FormaSistema = ConferenciaColeta::Forma::Coletados;
    mostrarSituacao();
}
