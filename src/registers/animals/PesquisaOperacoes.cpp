/*
 * Builds one search dialog for operations from a Definicao: a filter box for producer, farm and a
 * number range, a result grid over DM->QryPesquisa and, below it, a grid over DM->QrySegunda that
 * follows the current result row through the definition's key column. btnBuscarClick builds the
 * query from the definition's select lines, the accepted filter lines and its order, opens the
 * result, then links and opens the animals as its detail. Printing, the two exports, sending to
 * the protocol and removing the link all act on the key of the current result row. The last two
 * then search again and return to that row. Both datasets are shared through DM, so the destructor
 * unlinks the detail from its master.
 */
#include "PesquisaOperacoes.h"
#include "core/TDM.h"
#include "registers/FaixaSisbov.h"
#include "registers/FiltrosPesquisa.h"
#include "registers/protocol/ProtocoloDigitalTela.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/Prompt.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

// ligarSinais runs last because it connects buttons that both groups create.
PesquisaOperacoes::PesquisaOperacoes(const Definicao& definicao, QWidget* parent) : QDialog(parent), m_def(definicao)
{
    setObjectName(m_def.objeto);
    setWindowTitle(m_def.titulo);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(criarFiltros());
    // Stretch 1 gives the result group the dialog's spare height; the filter group keeps its
    // natural size.
    lay->addWidget(criarResultado(), 1);
    ligarSinais();
    resize(1150, 700);
}

PesquisaOperacoes::~PesquisaOperacoes()
{
    // The animals stop following the operations once the screen is gone.
    if (DM)
        DM->QrySegunda->setMasterSource(nullptr);
}

QGroupBox* PesquisaOperacoes::criarFiltros()
{
    grpFiltros = new QGroupBox(QStringLiteral("Filtros"), this);
    grpFiltros->setObjectName("grpFiltros");
    auto* g = new QGridLayout(grpFiltros);
    criarCaixasFiltro(grpFiltros, false);
    // The two number boxes take focus only on a click, so Tab skips them.
    for (QLineEdit* e : {edtNProprietario, edtNPropriedade})
        e->setFocusPolicy(Qt::ClickFocus);
    FaixaSisbov::criarCaixas(grpFiltros, edtSisbovInicial, edtSisbovFinal);
    dispor(g, {.duasLinhas = true, .colunasPropriedade = 1});
    // The range boxes sit in column 3, the initial one above the final one, and the search button
    // goes below them at row 3, column 4.
    Caixas::rotular(g, "Sisbov/Manejo Inicial", edtSisbovInicial, 0, 3);
    Caixas::rotular(g, "Sisbov/Manejo Final", edtSisbovFinal, 1, 3);
    btnBuscar = Caixas::novoBotao(grpFiltros, "btnBuscar", "Buscar...");
    btnBuscar->setDefault(true);
    g->addWidget(btnBuscar, 3, 4);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 3);
    g->setColumnStretch(3, 2);
    return grpFiltros;
}

QGroupBox* PesquisaOperacoes::criarResultado()
{
    grpResultado = new QGroupBox(QStringLiteral("Resultado"), this);
    grpResultado->setObjectName("grpResultado");
    auto* l = new QVBoxLayout(grpResultado);
    GridResultado = new DBGrid(grpResultado);
    GridResultado->setObjectName("GridResultado");
    GridResultado->setAccessibleName(m_def.titulo);
    GridResultado->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Each grid is bound to a dataset shared through DM rather than one owned by this dialog.
    GridResultado->setDataset(DM->QryPesquisa);
    GridResultado->setColumns(m_def.colunasResultado);
    l->addWidget(GridResultado, 3);

    auto* botoes = new QHBoxLayout;
    btn_Imprimir = Caixas::novoBotao(grpResultado, "btn_Imprimir", "Imprimir");
    btnExcelResultadoLista = Caixas::novoBotao(grpResultado, "btnExcelResultadoLista", "Exportar Lista");
    btnExcelResultadoLista->setToolTip("Exportar para o Excel a lista acima");
    btn_EnviarProtocolo = Caixas::novoBotao(grpResultado, "btn_EnviarProtocolo", "Enviar para o Protocolo");
    btn_Excluir = new QToolButton(grpResultado);
    btn_Excluir->setObjectName("btn_Excluir");
    btn_Excluir->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    btn_Excluir->setToolTip("Remover o vínculo com o Protocolo Digital");
    btn_Excluir->setAccessibleName(btn_Excluir->toolTip());
    btnExcelAnimais = Caixas::novoBotao(grpResultado, "btnExcelAnimais", "Exportar Animais");
    btnExcelAnimais->setToolTip("Exportar para o Excel os animais abaixo");
    // These buttons line up on the left; the stretch pushes btnExcelAnimais to the right, just
    // above the animals grid it exports.
    for (QWidget* w : std::initializer_list<QWidget*>{btn_Imprimir, btnExcelResultadoLista, btn_EnviarProtocolo,
                                                      btn_Excluir})
        botoes->addWidget(w);
    botoes->addStretch(1);
    botoes->addWidget(btnExcelAnimais);
    l->addLayout(botoes);

    GridAnimais = new DBGrid(grpResultado);
    GridAnimais->setObjectName("GridAnimais");
    GridAnimais->setAccessibleName("Animais");
    GridAnimais->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridAnimais->setDataset(DM->QrySegunda);
    GridAnimais->setColumns(m_def.colunasAnimais);
    l->addWidget(GridAnimais, 2);
    return grpResultado;
}

void PesquisaOperacoes::ligarSinais()
{
    connect(btnBuscar, &QPushButton::clicked, this, &PesquisaOperacoes::btnBuscarClick);
    connect(edtProprietario, &EditButton::buttonClicked, this, &PesquisaOperacoes::edtProprietarioClickBtn);
    connect(btn_Imprimir, &QPushButton::clicked, this, &PesquisaOperacoes::btn_ImprimirClick);
    connect(btnExcelResultadoLista, &QPushButton::clicked, this, &PesquisaOperacoes::btnExcelResultadoListaClick);
    connect(btnExcelAnimais, &QPushButton::clicked, this, &PesquisaOperacoes::btnExcelAnimaisClick);
    connect(btn_EnviarProtocolo, &QPushButton::clicked, this, &PesquisaOperacoes::btn_EnviarProtocoloClick);
    connect(btn_Excluir, &QToolButton::clicked, this, &PesquisaOperacoes::btn_ExcluirClick);
}

// `a` is the alias used in every column and join. The inscription is the one with the lowest ID
// for the farm and producer pair, and it is null when there is none. `animais` is wrapped as a
// scalar sub-query. With tabela "OPS" and a "o", the lines end with "from OPS o" and the two joins
// on o.COD_PROPRIEDADE and o.COD_PROPRIETARIO, so callers append their where lines.
QStringList PesquisaOperacoes::colunasEJuncoes(const QString& tabela, const QString& a, const QString& animais)
{
    return {"       pr.RAZAO_SOCIAL,",
            "       pr.ID_SISBOV,",
            "       pr.CIDADE_FAZ,",
            "       pr.ESTADO_FAZ,",
            "       pt.NOME_PRO,",
            "       trim(pt.CPF_CGC) as CPF_CGC,",
            QString("       (select first 1 i.INSCRICAO from INSCRICOES i where i.COD_PROPRIEDADE = %1.COD_PROPRIEDADE and "
                    "i.COD_PROPRIETARIO = %1.COD_PROPRIETARIO order by i.ID) as INSCRICAO_ESTADUAL,")
                .arg(a),
            "       (" + animais + ") as QTD_ANIMAIS",
            QString("from %1 %2").arg(tabela, a),
            QString("join PROPRIEDADES pr on pr.COD_PROPRIEDADE = %1.COD_PROPRIEDADE").arg(a),
            QString("join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = %1.COD_PROPRIETARIO").arg(a)};
}

void PesquisaOperacoes::edtProprietarioClickBtn() { escolherProdutor("S", Consultas::Manter); }

void PesquisaOperacoes::btnBuscarClick()
{
    Dataset* q = DM->QryPesquisa;
    // A refused range keeps the last result: the query is touched only once every filter was accepted.
    FiltrosPesquisa filtros;
    filtros.produtorPropriedade(*this);
    // The range counts only when both boxes are filled; with one box empty it is left out
    // entirely.
    if (!edtSisbovInicial->text().isEmpty() && !edtSisbovFinal->text().isEmpty()) {
        QStringList condicoes;
        QVariantMap valores;
        // Each (number, management) column pair binds its values under its own prefix, FAIXA0,
        // FAIXA1 and so on, so the parameters of different pairs never collide.
        for (int i = 0; i < m_def.colunasFaixa.size(); ++i) {
            const auto& [numero, manejo] = m_def.colunasFaixa[i];
            const FaixaSisbov::Condicao c = FaixaSisbov::condicaoColunas(
                numero, manejo, edtSisbovInicial->text(), edtSisbovFinal->text(), QString("FAIXA%1").arg(i));
            // The first pair puts backward ends in order in the boxes: the next pairs read them so.
            if (!FaixaSisbov::mostrarNasCaixas(edtSisbovInicial, edtSisbovFinal, c))
                return;
            condicoes << c.linha.trimmed().mid(4);   // without its leading "and"
            valores.insert(c.params);
        }
        // The conditions of all pairs go to m_def.faixa as a list, and the text it returns is
        // added to the other filters as one more "and" line.
        filtros.linha("      and " + m_def.faixa(condicoes), valores);
    }

    // The detail is closed and unlinked before the master closes, so it never follows a master
    // that is being rebuilt.
    Dataset* animais = DM->QrySegunda;
    animais->close();
    animais->setMasterSource(nullptr);
    q->close();
    // Dropping the previous parameters keeps bindings of an earlier search from reaching the new
    // text.
    q->clearParams();
    // The query text is the selection lines, then the accepted filter lines, then the order,
    // joined with newlines.
    q->setSql((m_def.selecao + filtros.linhas() + QStringList{m_def.ordem}).join('\n'));
    filtros.aplicar(*q);
    try {
        q->open();
        animais->clearParams();
        animais->setSql(m_def.animais);
        // The detail is linked only after the master is open. Its parameter, named after
        // m_def.chave, is fed from the master's column of the same name.
        animais->setMasterSource(q, m_def.chave, m_def.chave);
        animais->open();
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    // The focus moves to the result only when at least one operation was found.
    if (!q->isEmpty())
        GridResultado->setFocus();
}

int PesquisaOperacoes::chaveAtual() const
{
    const Dataset* q = DM->QryPesquisa;
    // Returns 0 without an open result, with an empty result, or with no current row, so callers
    // can treat 0 as "no operation".
    if (!q->active() || q->isEmpty() || q->row() < 0)
        return 0;
    return q->value(m_def.chave).toInt();
}

void PesquisaOperacoes::buscarDeNovo(int chave)
{
    btnBuscarClick();
    // The locate is skipped when the search left no open result. If a refused range stopped the
    // search, it runs on the earlier result, which is still open.
    if (DM->QryPesquisa->active())
        DM->QryPesquisa->locate(m_def.chave, chave);
}

void PesquisaOperacoes::btn_ImprimirClick()
{
    // Nothing is printed when there is no current operation.
    if (const int chave = chaveAtual())
        m_def.imprimir(chave);
}

void PesquisaOperacoes::btnExcelResultadoListaClick()
{
    DM->ExcelGrid(btnExcelResultadoLista, m_def.arquivoResultado, windowTitle(), m_def.erroResultado, GridResultado,
                  DM->QryPesquisa);
}

void PesquisaOperacoes::btnExcelAnimaisClick()
{
    const int chave = chaveAtual();
    if (!chave)
        return;
    // The key makes each file name distinct: arquivoAnimais "Animais_" with key 42 gives
    // "Animais_42".
    DM->ExcelGrid(btnExcelAnimais, m_def.arquivoAnimais + QString::number(chave), windowTitle(), m_def.erroAnimais,
                  GridAnimais, DM->QrySegunda);
}

void PesquisaOperacoes::btn_EnviarProtocoloClick()
{
    const int chave = chaveAtual();
    if (!chave)
        return;
    // The callback ignores its int. After a send, the same filters are searched again and the same
    // operation is made current, so both grids show what the database now holds.
    ProtocoloDigitalTela::enviar(this, {m_def.tipo, chave}, {GridResultado, GridAnimais, btn_EnviarProtocolo},
                                 [this, chave](int) { buscarDeNovo(chave); });
}

void PesquisaOperacoes::btn_ExcluirClick()
{
    const int chave = chaveAtual();
    if (!chave)
        return;
    // After the link is removed, the same search runs again and the operation stays current, as it
    // does after a send.
    ProtocoloDigitalTela::removerVinculo(this, {m_def.tipo, chave}, [this, chave] { buscarDeNovo(chave); });
}
