/*
 * Runs a register's search over the shared DM->QryPesquisa. The constructor stacks the filter
 * group, the button row, and the result grid with a details panel beside it. "Buscar..." rebuilds
 * the query's SQL and opens it. The SQL is, in order: the screen's select lines and base
 * condition; one "and" line per filled filter, its value bound as a numbered parameter; the
 * optional range; the screen's extra conditions; then the order line. Detail boxes follow the
 * current row. "Editar" opens the screen's edit form and reads the result again afterwards, and
 * the export button hands the grid to DM's export.
 */
#include "PadraoPesquisa.h"
#include "FiltrosPesquisa.h"
#include "core/ChaveCadastro.h"
#include "core/TDM.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include "widgets/FormRegistry.h"
#include "widgets/ModalForms.h"
#include "widgets/Prompt.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

PadraoPesquisa::PadraoPesquisa(QWidget* parent) : QDialog(parent)
{
    auto* lay = new QVBoxLayout(this);
    grpFiltros = new QGroupBox(QStringLiteral("Filtros"), this);
    grpFiltros->setObjectName("grpFiltros");
    m_layoutFiltros = new QGridLayout(grpFiltros);
    lay->addWidget(grpFiltros);
    lay->addLayout(montarBotoes());
    lay->addLayout(montarResultado(), 1);
    ligarSinais();
    resize(900, 560);
}

QHBoxLayout* PadraoPesquisa::montarBotoes()
{
    auto* botoes = new QHBoxLayout;
    btnBuscar = Caixas::novoBotao(this, "btnBuscar", "Buscar...");
    btnEditar = Caixas::novoBotao(this, "btnEditar", "Editar");
    btnExcelResultadoLista = Caixas::novoBotao(this, "btnExcelResultadoLista", "Exportar para Excel");
    btnExcluir = Caixas::novoBotao(this, "btnExcluir", "Excluir");
    for (QPushButton* b : {btnBuscar, btnEditar, btnExcelResultadoLista, btnExcluir})
        botoes->addWidget(b);
    btnExcluir->setVisible(false);
    btnBuscar->setDefault(true);
    botoes->addStretch(1);
    return botoes;
}

QHBoxLayout* PadraoPesquisa::montarResultado()
{
    auto* meio = new QHBoxLayout;
    GridResultado = new DBGrid(this);
    GridResultado->setObjectName("GridResultado");
    GridResultado->setAccessibleName(QStringLiteral("Resultado da Pesquisa"));
    // The grid is bound to the shared query from the start, so whatever btnBuscarClick opens shows
    // here.
    GridResultado->setDataset(DM->QryPesquisa);
    meio->addWidget(GridResultado, 3);
    grpDetalhes = new QGroupBox(this);
    grpDetalhes->setObjectName("grpDetalhes");
    m_layoutDetalhes = new QGridLayout(grpDetalhes);
    meio->addWidget(grpDetalhes, 1);
    grpDetalhes->setVisible(false);
    return meio;
}

void PadraoPesquisa::ligarSinais()
{
    connect(btnBuscar, &QPushButton::clicked, this, &PadraoPesquisa::btnBuscarClick);
    connect(btnEditar, &QPushButton::clicked, this, &PadraoPesquisa::btnEditarClick);
    connect(btnExcelResultadoLista, &QPushButton::clicked, this, &PadraoPesquisa::btnExcelResultadoListaClick);
    connect(GridResultado, &DBGrid::rowDoubleClicked, this, &PadraoPesquisa::btnEditarClick);
    // A new current row and a reset of the rows, as after an open or refresh, both rewrite the
    // detail boxes.
    connect(DM->QryPesquisa, &Dataset::currentChanged, this, &PadraoPesquisa::atualizarDetalhes);
    connect(DM->QryPesquisa, &Dataset::rowsReset, this, &PadraoPesquisa::atualizarDetalhes);
}

void PadraoPesquisa::adicionarFiltro(const QString& rotulo, QWidget* caixa, int linha, int coluna, int colunas)
{
    Caixas::rotular(m_layoutFiltros, rotulo, caixa, linha, coluna, colunas);
}

void PadraoPesquisa::adicionarDetalhe(const QString& rotulo, QWidget* caixa, const QString& coluna, int linha, int col)
{
    // The panel starts hidden in montarResultado and appears with its first detail box.
    grpDetalhes->setVisible(true);
    if (caixa->objectName().isEmpty())
        caixa->setObjectName("det" + coluna);
    // Enabled but read-only, a line edit can take focus and have its text selected and copied, but
    // not typed into.
    caixa->setEnabled(true);
    if (auto* e = qobject_cast<QLineEdit*>(caixa))
        e->setReadOnly(true);
    // Each detail takes two grid rows, the label above the box: linha 1 puts the label on row 2
    // and the box on row 3.
    m_layoutDetalhes->addWidget(Caixas::novoRotulo(rotulo, caixa, grpDetalhes), linha * 2, col);
    m_layoutDetalhes->addWidget(caixa, linha * 2 + 1, col);
    m_detalhes.append({caixa, coluna});
}

QLineEdit* PadraoPesquisa::adicionarDetalhe(const QString& rotulo, const QString& coluna, int linha)
{
    auto* e = new QLineEdit(grpDetalhes);
    adicionarDetalhe(rotulo, e, coluna, linha, 0);
    return e;
}

void PadraoPesquisa::atualizarDetalhes()
{
    Dataset* q = DM->QryPesquisa;
    // When the query is closed or empty, or lacks a detail's column (findField gives null), that
    // box is emptied.
    const bool linha = q->active() && !q->isEmpty();
    for (const auto& d : m_detalhes) {
        Field* f = linha ? q->findField(d.second) : nullptr;
        Caixas::definirTexto(d.first, f ? f->asString() : QString());
    }
}

void PadraoPesquisa::btnBuscarClick()
{
    Dataset* q = DM->QryPesquisa;
    q->close();
    q->clearSql();
    q->clearParams();
    for (const QString& l : m_select)
        q->addSql(l);
    q->addSql(m_condicaoBase);
    FiltrosPesquisa filtros(*q);
    // Parameters are numbered over filled filters only: with the first filter empty and the next
    // two filled, they bind :FILTRO1 and :FILTRO2.
    int n = 0;
    for (const Filtro& f : m_filtros) {
        if (Caixas::vazia(f.caixa))
            continue;
        const QString texto = Caixas::texto(f.caixa);
        const QString p = QString("FILTRO%1").arg(++n);
        switch (f.operador) {
        case Operador::Igual:
            filtros.linha(QString("and %1 = :%2").arg(f.expressao, p), {{p, texto}});
            break;
        case Operador::Chave:
            // Chave strips the blanks from both sides: the typed text here, and the column through
            // the SQL ChaveCadastro builds.
            filtros.linha("and " + ChaveCadastro::igualSemBrancosSql(f.expressao, p),
                          {{p, ChaveCadastro::semBrancos(texto)}});
            break;
        case Operador::Comeca:
        case Operador::Contem: {
            // For "Sil", Comeca binds "Sil%" and Contem binds "%Sil%"; the like text comes from
            // FiltrosPesquisa::parametroLike.
            const QString padrao = f.operador == Operador::Comeca ? texto + "%" : "%" + texto + "%";
            filtros.linha(QString("and %1 like %2").arg(f.expressao, FiltrosPesquisa::parametroLike(p, padrao)),
                          {{p, padrao}});
            break;
        }
        }
    }
    // The range is used only when the screen set its initial box; a false from faixaColunas ends
    // the search before the query is opened.
    if (m_faixa.inicial &&
        !filtros.faixaColunas(m_faixa.inicial, m_faixa.final_, m_faixa.colunaNumero, m_faixa.colunaManejo, m_faixa.envolver))
        return;
    // A screen's false from condicoesExtras also ends the search, with the query left closed.
    if (!condicoesExtras(*q))
        return;
    q->addSql(m_ordem);
    filtros.aplicar();
    try {
        q->open();
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    if (!q->isEmpty()) {
        GridResultado->setFocus();
    } else if (!m_textoNenhum.isEmpty()) {   // a screen without a no-result message shows the empty grid
        Prompt::error(windowTitle(), m_textoNenhum, this);
        // After the no-result message, focus goes back to the first filter box so the search can
        // be retyped.
        if (!m_filtros.isEmpty())
            m_filtros.first().caixa->setFocus();
    }
}

void PadraoPesquisa::btnEditarClick()
{
    Dataset* q = DM->QryPesquisa;
    // There is nothing to edit without a current row, or when the screen names no edit form.
    if (!q->active() || q->isEmpty() || m_classeCadastro.isEmpty())
        return;
    {
        // The edit form is made by class name through FormRegistry and run modally; the unique_ptr
        // deletes it at the end of the block, before the refresh.
        std::unique_ptr<QDialog> f(FormRegistry::create(m_classeCadastro));
        ModalForms::exec(f.get());
    }
    // Reading the result again shows what the edit form saved or deleted.
    q->refresh();
}

void PadraoPesquisa::btnExcelResultadoListaClick()
{
    // The export writes to m_nomeArquivo under the window's title, with m_textoErroExportacao as
    // the message for a failed export.
    DM->ExcelGrid(btnExcelResultadoLista, m_nomeArquivo, windowTitle(), m_textoErroExportacao, GridResultado,
                  DM->QryPesquisa);
}
