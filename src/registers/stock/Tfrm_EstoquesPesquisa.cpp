/*
 * A search over tag numbers. The filters build a query on ANIMAIS in DM->QryPesquisa, and its rows
 * are shown in GridEstoque. A second query, DM->QrySegunda, follows the current row through a
 * master link and shows that number's request header in read-only boxes. m_cabecalho pairs each
 * header box with its column, and mostrarSolicitacao refills them when the header query is reset,
 * changes fields or moves. btnBuscarClick detaches the link and rebuilds both queries on each
 * search, and the destructor detaches the link.
 */
#include "Tfrm_EstoquesPesquisa.h"
#include "core/TDM.h"
#include "registers/FaixaSisbov.h"
#include "registers/FiltrosPesquisa.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/ModalForms.h"
#include "widgets/Prompt.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_EstoquesPesquisa::Tfrm_EstoquesPesquisa(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_EstoquesPesquisa");
    setWindowTitle("Pesquisa Estoque de Brincos");
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(criarFiltros());
    lay->addLayout(criarResultado(), 1);
    lay->addLayout(criarRodape());
    ligarSinais();
    resize(1100, 650);
}

// The filters and "Buscar...".
QGroupBox* Tfrm_EstoquesPesquisa::criarFiltros()
{
    grpFiltros = new QGroupBox(QStringLiteral("Filtros"), this);
    grpFiltros->setObjectName("grpFiltros");
    auto* g = new QGridLayout(grpFiltros);
    criarCaixasFiltro(grpFiltros, true);
    // FaixaSisbov creates the range boxes for the first and last number.
    FaixaSisbov::criarCaixas(grpFiltros, edtSisbovInicial, edtSisbovFinal);
    for (QLineEdit* e : {edtSisbovInicial, edtSisbovFinal}) {
        // A full box hands the focus on.
        connect(e, &QLineEdit::textEdited, this, [this, e](const QString& t) {
            // Typing the fifteenth character moves the focus to the next box; pasting does not,
            // since only textEdited is watched.
            if (t.size() >= 15)
                focusNextChild();
        });
    }
    edtSolicitacao = Caixas::novaCaixa(grpFiltros, "edtSolicitacao");
    Caixas::digitos(edtSolicitacao, 9);
    BoxSituacao = Caixas::novaLista(grpFiltros, "BoxSituacao");
    // The item order matters: btnBuscarClick maps index 1 to USO, 2 to CERT and 3 to CANC, and
    // index 0 adds no filter.
    BoxSituacao->addItems({"Todos", "Usados", QString("Disponíveis"), "Cancelados"});
    BoxSituacao->setCurrentIndex(0);
    auto rotulo = [&](const QString& texto, QWidget* w, int linha, int coluna, int colunas = 1) {
        Caixas::rotular(g, texto, w, linha, coluna, colunas);
    };
    dispor(g, {.duasLinhas = true});
    rotulo("Sisbov/Manejo Inicial", edtSisbovInicial, 2, 0, 2);
    rotulo("Sisbov/Manejo Final", edtSisbovFinal, 2, 2);
    rotulo(QString("Solicitação"), edtSolicitacao, 2, 3);
    rotulo(QString("Situação"), BoxSituacao, 2, 4);
    btnBuscar = new QPushButton(QStringLiteral("Buscar..."), grpFiltros);
    btnBuscar->setObjectName("btnBuscar");
    btnBuscar->setAutoDefault(false);
    // As the default button, Buscar runs when Enter is pressed in a filter box; autoDefault is off
    // so it never takes that role from focus.
    btnBuscar->setDefault(true);
    g->addWidget(btnBuscar, 1, 4);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(2, 3);
    g->setColumnStretch(3, 2);
    g->setColumnStretch(4, 1);
    return grpFiltros;
}

// The numbers found and, beside them, the request of the current number.
QHBoxLayout* Tfrm_EstoquesPesquisa::criarResultado()
{
    auto* meio = new QHBoxLayout;
    // The grid shows DM->QryPesquisa, which btnBuscarClick rebuilds.
    GridEstoque = new DBGrid(this);
    GridEstoque->setObjectName("GridEstoque");
    GridEstoque->setAccessibleName("Estoque de Brincos");
    GridEstoque->setDataset(DM->QryPesquisa);
    DatasetModel::Column numero;
    numero.field = "NRO_SISBOV";
    numero.title = QString("Nº Sisbov");
    numero.width = 190;
    // Apart from the number, each column gives only a field and a title.
    GridEstoque->setColumns({numero,
                             {"MANEJO", "Manejo"},
                             {"SOLICITACAO", QString("Solicitação")},
                             {"UTILIZADO", "Utilizado"},
                             {"RACA", QString("Cód")},
                             {"RACA_NOME", QString("Raça")},
                             {"SEXO", "Sexo"},
                             {"DATA_NASC", "Nascimento"},
                             {"DATA_INCLUSAO", QString("Inclusão")},
                             {"STATUS", "Status"}});
    // The grid and the request panel share the width 3:1.
    meio->addWidget(GridEstoque, 3);

    grpSolicitacao = new QGroupBox(QString("Solicitação"), this);
    grpSolicitacao->setObjectName("grpSolicitacao");
    auto* s = new QGridLayout(grpSolicitacao);
    // Each label goes on row linha*2 and its box on linha*2+1. For example, linha 7 uses rows 14
    // and 15. Each box is added to m_cabecalho so mostrarSolicitacao can fill it from its column.
    auto cabecalho = [&](const QString& texto, const QString& coluna, int linha, int col, int colunas = 1) {
        auto* e = new QLineEdit(grpSolicitacao);
        e->setObjectName("cab" + coluna);
        e->setReadOnly(true);
        // ClickFocus keeps Tab from stopping on the read-only header boxes.
        e->setFocusPolicy(Qt::ClickFocus);
        e->setAccessibleName(texto);
        s->addWidget(new QLabel(texto, grpSolicitacao), linha * 2, col, 1, colunas);
        s->addWidget(e, linha * 2 + 1, col, 1, colunas);
        m_cabecalho.append({e, coluna});
    };
    cabecalho(QString("Solicitação"), "SOLICITACAO", 0, 0);
    cabecalho("Data", "DATA_SOLICITACAO", 0, 1);
    cabecalho("#", "COD_PROPRIETARIO", 1, 0);
    cabecalho("CPF/CNPJ", "CPF_CGC", 1, 1);
    cabecalho(QString("Proprietário"), "NOME_PRO", 2, 0, 2);
    cabecalho("#", "COD_PROPRIEDADE", 3, 0);
    cabecalho("ID Sisbov", "ID_SISBOV", 3, 1);
    cabecalho("Propriedade Rural", "RAZAO_SOCIAL", 4, 0, 2);
    cabecalho("Sisbov/Manejo Inicial", "SISBOV_INICIAL", 5, 0);
    cabecalho("Sisbov/Manejo Final", "SISBOV_FINAL", 5, 1);
    cabecalho("TOTAL", "QTD_AUTORIZADA", 6, 0);
    cabecalho("CERT", "QTD_CERTIFICADORA", 6, 1);
    cabecalho("USO", "QTD_USO", 7, 0);
    cabecalho("CANC", "QTD_CANCELADA", 7, 1);
    // The stretch on row 16, just below the last box, pushes the header boxes to the top.
    s->setRowStretch(16, 1);
    meio->addWidget(grpSolicitacao, 1);
    return meio;
}

QHBoxLayout* Tfrm_EstoquesPesquisa::criarRodape()
{
    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    btnExcelAnimais = new QPushButton(QString("Exportar para Excel"), this);
    btnExcelAnimais->setObjectName("btnExcelAnimais");
    btnExcelAnimais->setAutoDefault(false);
    rodape->addWidget(btnExcelAnimais);
    return rodape;
}

void Tfrm_EstoquesPesquisa::ligarSinais()
{
    connect(btnBuscar, &QPushButton::clicked, this, &Tfrm_EstoquesPesquisa::btnBuscarClick);
    connect(btnExcelAnimais, &QPushButton::clicked, this, &Tfrm_EstoquesPesquisa::btnExcelAnimaisClick);
    connect(edtProprietario, &EditButton::buttonClicked, this, &Tfrm_EstoquesPesquisa::edtProprietarioClickBtn);
    // The header boxes are refilled when the header query is reset or its fields change.
    for (auto sinal : {&Dataset::rowsReset, &Dataset::fieldsChanged})
        connect(DM->QrySegunda, sinal, this, &Tfrm_EstoquesPesquisa::mostrarSolicitacao);
    // The header boxes are also refilled when the current row of the header query moves.
    connect(DM->QrySegunda, &Dataset::currentChanged, this, &Tfrm_EstoquesPesquisa::mostrarSolicitacao);
}

Tfrm_EstoquesPesquisa::~Tfrm_EstoquesPesquisa()
{
    // The request headers stop following the search result once the screen is gone.
    if (DM)
        DM->QrySegunda->setMasterSource(nullptr);
}

// A closed or empty header query clears every box. A column the query lacks clears its own box.
void Tfrm_EstoquesPesquisa::mostrarSolicitacao()
{
    Dataset* q = DM->QrySegunda;
    const bool linha = q->active() && !q->isEmpty();
    for (const auto& c : m_cabecalho) {
        Field* f = linha ? q->findField(c.second) : nullptr;
        c.first->setText(f ? f->displayText() : QString());
    }
}

void Tfrm_EstoquesPesquisa::edtProprietarioClickBtn() { escolherProdutor("S", Consultas::Fechar); }

void Tfrm_EstoquesPesquisa::btnBuscarClick()
{
    Dataset* q = DM->QryPesquisa;
    Dataset* cab = DM->QrySegunda;
    // The master link is removed and both queries are closed before the SQL changes, so the header
    // query never follows a query that is being rebuilt.
    cab->setMasterSource(nullptr);
    cab->close();
    q->close();
    q->clearSql();
    q->clearParams();
    q->addSql("select a.NRO_SISBOV,");
    q->addSql("       a.MANEJO,");
    q->addSql("       a.COD_PROPRIETARIO,");
    q->addSql("       a.SOLICITACAO,");
    q->addSql("       a.UTILIZADO,");
    // Race, sex, dates and status are filled only for numbers in use; every other row gets nulls.
    q->addSql("       case when a.UTILIZADO='USO' then a.RACA else null end as RACA,");
    q->addSql("       case when a.UTILIZADO='USO' then (select lr.DESCRICAO from LISTA_RACA lr where lr.CODIGO = a.RACA)"
              "else null end as RACA_NOME,");
    q->addSql("       case when a.UTILIZADO='USO' then trim(a.SEXO) else null end as SEXO,");
    q->addSql("       case when a.UTILIZADO='USO' then a.DATA_NASC else null end as DATA_NASC,");
    q->addSql("       case when a.UTILIZADO='USO' then a.DATA_INCLUSAO else null end as DATA_INCLUSAO,");
    q->addSql("       case when a.UTILIZADO='USO' then (select ls.DESCRICAO from LISTA_STATUS ls where ls.ID_STATUS = "
              "a.STATUS) else null end as STATUS");
    q->addSql("from ANIMAIS a");

    // The producer and farm filters go by the request the number came in, not by the number's own
    // row: a tag in use may belong to an animal that has moved since. A join on the request (whose
    // number is unique) keeps the work proportional to the requests that match.
    FiltrosPesquisa filtros;
    FiltrosPesquisa::ColunasProdutor colunas;
    colunas.codProprietario = "s.COD_PROPRIETARIO";
    colunas.codPropriedade = "s.COD_PROPRIEDADE";
    filtros.produtorPropriedade(*this, colunas);
    // The producer and farm lines refer to the s. alias, so the request joins are added only when
    // such lines exist.
    const bool porSolicitacao = !filtros.linhas().isEmpty();
    // When the range is rejected, the search stops with both queries left closed.
    if (!filtros.faixa(edtSisbovInicial, edtSisbovFinal, "a", {}))
        return;
    filtros.se(edtSolicitacao, "      and a.SOLICITACAO = :SOLICITACAO", "SOLICITACAO",
               edtSolicitacao->text().toLongLong());
    static const char* const situacoes[] = {nullptr, "USO", "CERT", "CANC"};
    if (const int i = BoxSituacao->currentIndex(); i > 0 && i < 4)
        filtros.linha("      and a.UTILIZADO = :UTILIZADO", {{"UTILIZADO", situacoes[i]}});
    if (porSolicitacao) {
        q->addSql("    join SOLICITACAO s on s.SOLICITACAO = a.SOLICITACAO");
        q->addSql("    join PROPRIEDADES pr on pr.COD_PROPRIEDADE = s.COD_PROPRIEDADE");
        q->addSql("    join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = s.COD_PROPRIETARIO");
    }
    // This fixed condition comes first, so every filter line can start with "and".
    q->addSql("    where a.NRO_SISBOV is not null");
    for (const QString& c : filtros.linhas())
        q->addSql(c);
    q->addSql("order by a.SOLICITACAO asc, a.NRO_SISBOV asc");
    try {
        // Binds the parameters the filter lines collected before opening the query.
        filtros.aplicar(*q);
        q->open();

        // The header of the request of the current number, read again as the current number moves.
        cab->clearSql();
        cab->clearParams();
        cab->addSql("select s.SOLICITACAO,");
        for (const char* c : {"s.COD_PROPRIEDADE", "pr.RAZAO_SOCIAL", "pr.ID_SISBOV", "s.COD_PROPRIETARIO", "pt.NOME_PRO",
                              "trim(pt.CPF_CGC) as CPF_CGC", "s.DATA_SOLICITACAO", "s.QTD_AUTORIZADA",
                              "s.QTD_CERTIFICADORA", "s.QTD_USO", "s.QTD_CANCELADA", "s.SISBOV_INICIAL"})
            cab->addSql(QString("       %1,").arg(c));
        cab->addSql("       s.SISBOV_FINAL");
        cab->addSql("from SOLICITACAO s,");
        cab->addSql("     PROPRIEDADES pr,");
        cab->addSql("     PROPRIETARIOS pt");
        cab->addSql("where s.COD_PROPRIEDADE = pr.COD_PROPRIEDADE and");
        cab->addSql("      s.COD_PROPRIETARIO = pt.COD_PROPRIETARIO and");
        cab->addSql("      s.SOLICITACAO = :SOLICITACAO");
        cab->addSql("order by pr.RAZAO_SOCIAL asc,pt.NOME_PRO asc, s.SOLICITACAO asc");
        // The header query takes :SOLICITACAO from the SOLICITACAO of the search's current row.
        cab->setMasterSource(q, "SOLICITACAO", "SOLICITACAO");
        cab->open();
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    // Filling the boxes now shows the first row's request without waiting for a move.
    mostrarSolicitacao();
    if (!q->isEmpty())
        GridEstoque->setFocus();
}

void Tfrm_EstoquesPesquisa::btnExcelAnimaisClick()
{
    // Exports the grid's rows of DM->QryPesquisa to an .xls file.
    DM->ExcelGrid(btnExcelAnimais, QString("Pesquisa de Estoque de Brincos.xls"), windowTitle(),
                  QString("Erro ao Exportar o Estoque de Brincos!"), GridEstoque, DM->QryPesquisa);
}
