/*
 * Builds the stock page. Search boxes sit above a grid bound to the data module's stock query, and
 * the grid's context menu opens only while its "comMenu" property is true. Below the grid, a box
 * of labels mirrors the current row of the module's request query. The constructor keeps each
 * request label in m_solicitacao under its column name, and mostrarSolicitacao fills the labels
 * whenever that query is reset or its current row moves. limpar returns the search to its starting
 * state and turns the grid's menu off until something sets the property again.
 */
#include "PaginaEstoque.h"
#include "collection/pages/MenusColeta.h"
#include "collection/module/TDM_Coleta.h"
#include "data/Dataset.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

PaginaEstoque::PaginaEstoque(TDM_Coleta* modulo, QWidget* pai) : QWidget(pai), m_modulo(modulo)
{
    edtSisbovInicial = Caixas::novaCaixa(this, "edtSisbovInicial");
    edtSisbovFinal = Caixas::novaCaixa(this, "edtSisbovFinal");
    // Both Sisbov boxes take digits and spaces, up to 15 characters each; the request box below
    // takes only digits, up to 9.
    for (QLineEdit* e : {edtSisbovInicial, edtSisbovFinal})
        Caixas::permitidos(e, "0123456789 ", 15);
    edtSolicitacao = Caixas::novaCaixa(this, "edtSolicitacao");
    Caixas::digitos(edtSolicitacao, 9);
    BoxSituacao = Caixas::novaLista(this, "BoxSituacao", {"Todos", "Usados", "Disponíveis", "Cancelados"});
    // Index 2 is "Disponíveis", the same choice limpar restores.
    BoxSituacao->setCurrentIndex(2);
    btnBuscarEstoque = Caixas::novoBotao(this, "btnBuscarEstoque", "Buscar...");
    GridEstoque = new DBGrid(this);
    GridEstoque->setObjectName("GridEstoque");
    GridEstoque->setAccessibleName("Estoque de Brincos");
    GridEstoque->setDataset(m_modulo->QryEstoqueBrincos);
    GridEstoque->setColumns({{"NRO_SISBOV", "Nº Sisbov"},
                             {"MANEJO", "Manejo"},
                             {"SOLICITACAO", "Solicitação"},
                             {"UTILIZADO", "Utilizado"},
                             {"RACA", "Cód"},
                             {"RACA_NOME", "Raça"},
                             {"SEXO", "Sexo"},
                             {"DATA_NASC", "Nascimento"},
                             {"DATA_INCLUSAO", "Inclusão"},
                             {"STATUS", "Status"}});
    btnExcelEstoque = Caixas::novoBotao(this, "btnExcelEstoque", "Exportar para Excel");
    popMenuEstoqueBrincos = new QMenu(this);
    popMenuEstoqueBrincos->setObjectName("popMenuEstoqueBrincos");
    // montar yields the menu's actions keyed by object name, so other code can reach each one
    // through acoesEstoque.
    acoesEstoque = MenusColeta::montar(popMenuEstoqueBrincos, MenusColeta::estoque());
    GridEstoque->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridEstoque, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // The menu stays hidden until "comMenu" is set true, and limpar sets it false again. The
        // point arrives in viewport coordinates, so it is mapped from the viewport, not the grid,
        // to the screen.
        if (GridEstoque->property("comMenu").toBool())
            popMenuEstoqueBrincos->popup(GridEstoque->viewport()->mapToGlobal(p));
    });

    auto* busca = new QHBoxLayout;
    // Each search box sits under its own label in a column of its own. The button is aligned to
    // the bottom so it lines up with the boxes rather than the labels.
    for (auto [caixa, rotulo] : {std::pair<QWidget*, const char*>{edtSisbovInicial, "Sisbov/Manejo Inicial"},
                                 {edtSisbovFinal, "Sisbov/Manejo Final"},
                                 {edtSolicitacao, "Solicitação"},
                                 {BoxSituacao, "Situação"}}) {
        auto* v = new QVBoxLayout;
        v->addWidget(Caixas::novoRotulo(QString::fromUtf8(rotulo), caixa, this));
        v->addWidget(caixa);
        busca->addLayout(v);
    }
    busca->addWidget(btnBuscarEstoque, 0, Qt::AlignBottom);
    busca->addStretch();

    // The request of the selected number.
    auto* pedido = new QGroupBox("Solicitação", this);
    pedido->setObjectName("grpSolicitacao");
    auto* g = new QGridLayout(pedido);
    // Pairs of caption and request-query column. The caption "#" appears twice for different
    // columns, which is why only the column serves as the key.
    const QList<QPair<const char*, const char*>> campos = {
        {"CPF/CNPJ", "CPF_CGC"},           {"#", "COD_PROPRIEDADE"},     {"ID Sisbov", "ID_SISBOV"},
        {"Propriedade Rural", "RAZAO_SOCIAL"}, {"Sisbov/Manejo Inicial", "SISBOV_INICIAL"},
        {"#", "COD_PROPRIETARIO"},         {"TOTAL", "QTD_AUTORIZADA"},  {"CERT", "QTD_CERTIFICADORA"},
        {"USO", "QTD_USO"},                {"CANC", "QTD_CANCELADA"},    {"Proprietário", "NOME_PRO"},
        {"Solicitação", "SOLICITACAO"},    {"Sisbov/Manejo Final", "SISBOV_FINAL"},
        {"Data", "DATA_SOLICITACAO"}};
    int i = 0;
    for (const auto& [rotulo, coluna] : campos) {
        auto* v = new QLabel(pedido);
        v->setObjectName(QStringLiteral("lblSolicitacao_%1").arg(QLatin1String(coluna)));
        v->setFrameShape(QFrame::StyledPanel);
        // The 14 fields fill a grid five wide, each taking two rows with the caption above the
        // value. For example, field 7 ("CERT") lands in rows 2 and 3, column 2.
        g->addWidget(new QLabel(QString::fromUtf8(rotulo), pedido), (i / 5) * 2, i % 5);
        g->addWidget(v, (i / 5) * 2 + 1, i % 5);
        // The column name is the key mostrarSolicitacao looks up in the request query, so it must
        // match that query's field name.
        m_solicitacao.insert(QString::fromLatin1(coluna), v);
        ++i;
    }

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(busca);
    lay->addWidget(GridEstoque, 1);
    lay->addWidget(btnExcelEstoque, 0, Qt::AlignLeft);
    lay->addWidget(pedido);
    // A reload and a move of the current row both redraw the request box.
    connect(m_modulo->QrySolicitacoes, &Dataset::rowsReset, this, &PaginaEstoque::mostrarSolicitacao);
    connect(m_modulo->QrySolicitacoes, &Dataset::currentChanged, this, &PaginaEstoque::mostrarSolicitacao);
}

void PaginaEstoque::mostrarSolicitacao()
{
    const Dataset& s = *m_modulo->QrySolicitacoes;
    // Every label is emptied when the query is closed, is empty or has no current row.
    const bool tem = s.active() && !s.isEmpty() && s.row() >= 0;
    for (auto it = m_solicitacao.cbegin(); it != m_solicitacao.cend(); ++it) {
        // A column the query does not carry also leaves its label blank instead of being read.
        const Field* f = tem ? s.findField(it.key()) : nullptr;
        it.value()->setText(f ? f->displayText() : QString());
    }
}

void PaginaEstoque::limpar()
{
    edtSisbovInicial->clear();
    edtSisbovFinal->clear();
    edtSolicitacao->clear();
    BoxSituacao->setCurrentIndex(2);
    GridEstoque->setProperty("comMenu", false);
    // With the search reset, the request box shows whatever row the request query holds now.
    mostrarSolicitacao();
}
