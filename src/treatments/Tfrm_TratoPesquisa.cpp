/*
 * Lists treatment events and, under the selected one, its animal-and-product rows, using the
 * shared DM->QryPesquisa as the master and DM->QrySegunda as its detail. btnBuscarClick rebuilds
 * both queries from the filters: the event SQL comes from sqlEventos with the filter lines and a
 * closing ")B" added, and the detail SQL from sqlAnimais, bound to the master's ID. Editing opens
 * the registered treatment form modally and then searches again. Deleting goes through
 * TratamentoAnimais::excluir and also searches again, so the grids always reflect the database
 * afterwards.
 */
#include "Tfrm_TratoPesquisa.h"
#include "TratamentoAnimais.h"
#include "core/TDM.h"
#include "registers/FiltrosPesquisa.h"
#include "registers/deaths/ComponentesMortes.h"
#include "widgets/Caixas.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/FormRegistry.h"
#include "widgets/ModalForms.h"
#include "widgets/Prompt.h"
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

using ComponentesMortes::botaoIcone;

namespace {

// The end of withdrawal of a row: the event's date plus the product's days (none given: 0).
const char* const kFim = "DATEADD(COALESCE(TP.DIAS_CARENCIA, 0) DAY TO TL.DATA)";

// The inner SELECT is left open on purpose: btnBuscarClick appends the filter lines, then ")B" and
// the ORDER BY. The outer query over the derived table B lets the ORDER BY use the computed
// columns by name. QTD_TRATADOS counts distinct numbers because an animal has one row per product.
// TRATOS_PENDENTES counts the rows whose end is on or after :HOJE. For example, an event on 10
// March with a 30-day product ends on 9 April and is still pending on 9 April itself.
QStringList sqlEventos()
{
    return {"SELECT B.DATA,",
            "       B.DATA_HORA,",
            "       B.ID,",
            "       B.COD_PROPRIEDADE,",
            "       B.ID_SISBOV,",
            "       B.NIRF,",
            "       B.RAZAO_SOCIAL,",
            "       B.COD_PROPRIETARIO,",
            "       B.CPF_CGC,",
            "       B.NOME_PRO,",
            "       B.QTD_TRATADOS,",
            "       B.FIM_TRATO,",
            "       B.TRATOS_PENDENTES",
            "FROM (SELECT TL.DATA,",
            "             TL.DATA_HORA,",
            "             TL.ID,",
            "             TL.COD_PROPRIEDADE,",
            "             PR.ID_SISBOV,",
            "             trim(PR.NIRF) as NIRF,",
            "             PR.RAZAO_SOCIAL,",
            "             TL.COD_PROPRIETARIO,",
            "             trim(PT.CPF_CGC) as CPF_CGC,",
            "             PT.NOME_PRO,",
            "             ( SELECT COALESCE ( COUNT ( DISTINCT TLA.NRO_SISBOV ), 0 ) FROM TRAT_LOTES_ANIMAIS TLA",
            "               WHERE TLA.ID_LOTE_TRATAMENTO = TL.ID) AS QTD_TRATADOS,",
            QString("             ( SELECT MAX(%1) FROM TRAT_LOTES_ANIMAIS TLA, TRAT_PRODUTO TP").arg(kFim),
            "               WHERE TP.ID = TLA.ID_PRODUTO AND TLA.ID_LOTE_TRATAMENTO = TL.ID ) AS FIM_TRATO,",
            "             ( SELECT COALESCE(COUNT(*),0) FROM TRAT_LOTES_ANIMAIS TLA, TRAT_PRODUTO TP",
            "               WHERE TP.ID = TLA.ID_PRODUTO AND TLA.ID_LOTE_TRATAMENTO = TL.ID AND",
            QString("                     %1 >= CAST(:HOJE AS DATE)) AS TRATOS_PENDENTES").arg(kFim),
            "      FROM TRAT_LOTES TL,",
            "           PROPRIEDADES PR,",
            "           PROPRIETARIOS PT",
            "      WHERE PR.COD_PROPRIEDADE = TL.COD_PROPRIEDADE AND",
            "            PT.COD_PROPRIETARIO = TL.COD_PROPRIETARIO"};
}

// Rows of one event, selected by :ID, which the master-detail link fills from the master's ID.
// TRAT_LOTES is joined only so kFim can read TL.DATA.
QStringList sqlAnimais()
{
    return {"select TLA.ID,",
            "       TLA.ID_LOTE_TRATAMENTO,",
            "       TLA.NRO_SISBOV,",
            "       TLA.MANEJO,",
            QString("       %1 AS FIM_TRATO,").arg(kFim),
            "       TP.NOME,",
            "       ( SELECT TF.NOME FROM TRAT_FABRICANTES TF WHERE TF.ID = TP.ID_FABRICANTE ) AS FABRICANTE,",
            "       ( SELECT TPU.UND FROM TRAT_PRODUTO_UNIDADE TPU WHERE TPU.ID = TP.ID_UNIDADE ) AS UND,",
            "       ( SELECT TI.DESCRICAO FROM TRAT_INDICACAO TI WHERE TI.ID = TP.ID_INDICACAO ) AS INDICACAO,",
            "       TP.QTD_DOSAGEM,",
            "       TP.DIAS_CARENCIA,",
            "       ( SELECT TC.DESCRICAO FROM TRAT_CATEGORIA TC WHERE TC.ID = TP.ID_CATEGORIA ) AS CATEGORIA",
            "from TRAT_LOTES_ANIMAIS TLA",
            "join TRAT_PRODUTO TP on TP.ID = TLA.ID_PRODUTO",
            "join TRAT_LOTES TL on TL.ID = TLA.ID_LOTE_TRATAMENTO",
            "where TLA.ID_LOTE_TRATAMENTO = :ID",
            "order by TLA.NRO_SISBOV ASC, TP.NOME asc"};
}

} // namespace

// The query passed to the base gives the earliest and latest event dates.
Tfrm_TratoPesquisa::Tfrm_TratoPesquisa(QWidget* parent)
    : PesquisaPeriodo({"select min(c.DATA) inicio, max(c.DATA) fim from TRAT_LOTES c", "N", FaixaSisbov::Variante::G},
                      parent)
{
    setObjectName("frm_TratoPesquisa");
    setWindowTitle(QStringLiteral("Trato Sanitário - Pesquisa"));
    grpFiltros->setTitle(QStringLiteral("Dados para Pesquisa"));
    auto* lay = new QVBoxLayout(this);
    disporFiltros(QStringLiteral("Período dos Tratos Sanitários"));
    btnEditar = Caixas::novoBotao(grpFiltros, "btnEditar", QStringLiteral("Editar"));
    btnEditar->setToolTip(QStringLiteral("Abrir o Lote de Trato Sanitário selecionado"));
    btnExcluir = Caixas::novoBotao(grpFiltros, "btnExcluir", QStringLiteral("Excluir"));
    btnExcluir->setToolTip(QStringLiteral("Excluir o Lote de Trato Sanitário selecionado"));
    auto* botoes = new QVBoxLayout;
    botoes->addWidget(btnBuscar);
    botoes->addWidget(btnEditar);
    botoes->addWidget(btnExcluir);
    // The button column sits at grid column 5, spanning six rows beside the filters.
    layoutFiltros->addLayout(botoes, 0, 5, 6, 1);
    lay->addWidget(grpFiltros);
    lay->addWidget(criarListas(), 1);
    edtProprietario->setFocus();

    connect(btnBuscar, &QPushButton::clicked, this, &Tfrm_TratoPesquisa::btnBuscarClick);
    connect(btnEditar, &QPushButton::clicked, this, &Tfrm_TratoPesquisa::btnEditarClick);
    connect(btnExcluir, &QPushButton::clicked, this, &Tfrm_TratoPesquisa::btnExcluirClick);
    connect(btnExcelTratos, &QToolButton::clicked, this, &Tfrm_TratoPesquisa::btnExcelTratosClick);
    connect(btnExcelTratamentos, &QToolButton::clicked, this, &Tfrm_TratoPesquisa::btnExcelTratamentosClick);
    // A double-click on an event does the same as Editar, including its confirmation.
    connect(GridTratos, &DBGrid::rowDoubleClicked, this, &Tfrm_TratoPesquisa::btnEditarClick);
    resize(1200, 680);
}

QWidget* Tfrm_TratoPesquisa::criarListas()
{
    // The events take three fifths of the height and the rows take two fifths; the user can drag
    // the divider.
    auto* divisao = new QSplitter(Qt::Vertical, this);
    auto* cima = new QWidget(divisao);
    auto* lc = new QGridLayout(cima);
    lc->setContentsMargins(0, 0, 0, 0);
    GridTratos = new DBGrid(cima);
    GridTratos->setObjectName("GridTratos");
    GridTratos->setAccessibleName(QStringLiteral("Lotes de Trato Sanitário"));
    GridTratos->setSortOnTitleClick(true);
    GridTratos->setDataset(DM->QryPesquisa);
    GridTratos->setColumns({{"DATA", "Data", 85},
                            {"DATA_HORA", "Data/Hora Lançamento", 140},
                            {"ID", "Código", 60},
                            {"COD_PROPRIEDADE", "#", 45},
                            {"ID_SISBOV", "ID Sisbov", 110},
                            {"RAZAO_SOCIAL", "Propriedade Rural", 200},
                            {"COD_PROPRIETARIO", "#", 45},
                            {"CPF_CGC", "CPF/CNPJ", 130},
                            {"NOME_PRO", "Produtor Rural", 200},
                            {"QTD_TRATADOS", "Nº Total", 65},
                            {"FIM_TRATO", "Fim", 85},
                            {"TRATOS_PENDENTES", "Pendentes", 70}});
    btnExcelTratos = botaoIcone(cima, "btnExcelTratos", QStyle::SP_DialogSaveButton,
                                QStringLiteral("Exportar os Lotes de Trato para Excel"));
    lc->addWidget(GridTratos, 0, 0);
    lc->addWidget(btnExcelTratos, 0, 1, Qt::AlignTop);
    auto* baixo = new QWidget(divisao);
    auto* lb = new QGridLayout(baixo);
    lb->setContentsMargins(0, 0, 0, 0);
    GridTratosAnimal = new DBGrid(baixo);
    GridTratosAnimal->setObjectName("GridTratosAnimal");
    GridTratosAnimal->setAccessibleName(QStringLiteral("Animais e Produtos do Lote"));
    GridTratosAnimal->setSortOnTitleClick(true);
    GridTratosAnimal->setDataset(DM->QrySegunda);
    GridTratosAnimal->setColumns({{"NRO_SISBOV", "Nº Sisbov", 175},
                                  {"FIM_TRATO", "Fim do Trato", 85},
                                  {"NOME", "Produto Sanitário", 200},
                                  {"FABRICANTE", "Fabricante", 160},
                                  {"UND", "UND", 45},
                                  {"INDICACAO", "Indicação", 140},
                                  {"QTD_DOSAGEM", "Dosagem", 70},
                                  {"DIAS_CARENCIA", "Carência", 65},
                                  {"CATEGORIA", "Categoria", 140}});
    btnExcelTratamentos = botaoIcone(baixo, "btnExcelTratamentos", QStyle::SP_DialogSaveButton,
                                     QStringLiteral("Exportar os Animais do Lote para Excel"));
    lb->addWidget(GridTratosAnimal, 0, 0);
    lb->addWidget(btnExcelTratamentos, 0, 1, Qt::AlignTop);
    divisao->setStretchFactor(0, 3);
    divisao->setStretchFactor(1, 2);
    return divisao;
}

// The steps run in a fixed order. First the filters are validated. Then the detail is detached and
// closed before the master is closed and rebuilt. Finally the master is opened before the detail
// is re-linked to it.
void Tfrm_TratoPesquisa::btnBuscarClick()
{
    // A refused range keeps the last result: the lists are touched once every filter was accepted.
    FiltrosPesquisa filtros;
    filtros.produtorPropriedade(*this);
    // An event matches when any of its rows is in the range.
    if (!filtros.faixaColunas(edtSisbovInicial, edtSisbovFinal, "TLA.NRO_SISBOV", "TLA.MANEJO",
                              [](const QString& condicao) {
                                  // The number condition is wrapped in a subquery on
                                  // TRAT_LOTES_ANIMAIS. "1 = 1" lets the condition begin with
                                  // "and".
                                  return "            and TL.ID IN (SELECT TLA.ID_LOTE_TRATAMENTO FROM "
                                         "TRAT_LOTES_ANIMAIS TLA WHERE 1 = 1\n" +
                                         condicao + ")";
                              }))
        return;
    filtros.periodo(edtDataInicio, edtDataFim, "TL.DATA");
    Dataset* q = DM->QryPesquisa;
    Dataset* animais = DM->QrySegunda;
    // Unlinking and closing the detail first means it is never left tied to a master that is being
    // closed and rewritten.
    animais->setMasterSource(nullptr);
    animais->close();
    q->close();
    q->clearSql();
    for (const QString& l : sqlEventos())
        q->addSql(l);
    for (const QString& l : filtros.linhas())
        q->addSql(l);
    q->addSql(")B");
    q->addSql("ORDER BY B.DATA DESC, B.ID DESC");
    try {
        filtros.aplicar(*q);
        // :HOJE is bound separately from the filter parameters; it decides which rows count as
        // pending.
        q->setParam("HOJE", Clock::today());
        q->open();
        animais->clearSql();
        for (const QString& l : sqlAnimais())
            animais->addSql(l);
        // The detail's :ID follows the master's ID column, so moving through the events reloads
        // their rows.
        animais->setMasterSource(q, "ID", "ID_LOTE_TRATAMENTO");
        animais->open();
        DM->QryPesquisaAfterOpen(*animais);
        // The two-decimal dose format is set after the shared after-open handling has run on the
        // detail.
        animais->fieldByName("QTD_DOSAGEM").displayFormat = "#,##0.00";
    } catch (const DbError& e) {
        // When the query fails, the error is shown and the event grid does not take focus; the
        // queries may be left closed.
        Prompt::error(windowTitle(), e, this);
        return;
    }
    GridTratos->setFocus();
}

void Tfrm_TratoPesquisa::btnEditarClick()
{
    if (!Prompt::yesNo(windowTitle(), QStringLiteral("Deseja Editar o Lote de Trato Sanitário selecionado?"),
                       Prompt::Yes, this))
        return;
    {
        // The dialog is scoped so it is destroyed before the search runs again.
        std::unique_ptr<QDialog> f(FormRegistry::create(QStringLiteral("Tfrm_TratoCadastro")));
        ModalForms::exec(f.get());
    }
    btnBuscarClick();
}

void Tfrm_TratoPesquisa::btnExcluirClick()
{
    Dataset* q = DM->QryPesquisa;
    // Nothing happens without a current event, before the user is even asked.
    if (!q->active() || q->isEmpty())
        return;
    // The default answer is No, so pressing Enter does not delete.
    if (!Prompt::yesNo(windowTitle(), QStringLiteral("Deseja Excluir o Lote de Trato Sanitário?"), Prompt::No, this))
        return;
    // The ID is read before deletion so the messages can still name the event afterwards.
    const qint64 id = q->fieldByName("ID").asLargeInt();
    TratamentoAnimais::Exclusao feita;
    try {
        feita = TratamentoAnimais::excluir(*DM->Conexao, id);
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    // existia is false when the event was already gone, so the warning attributes that to another
    // user.
    if (!feita.existia)
        Prompt::warning(windowTitle(),
                        QStringLiteral("Nada foi excluído: o Lote de Trato Sanitário Nº %1 não existe mais, outro usuário "
                                       "já o excluiu.")
                            .arg(id),
                        this);
    else
        Prompt::information(windowTitle(),
                            QStringLiteral("Lote de Trato Sanitário Excluído com Sucesso!\r\n\r\nLote Nº %1\r\n"
                                           "Tratos excluídos: %2\r\nAnimais tratados no lote: %3")
                                .arg(id)
                                .arg(feita.linhas)
                                .arg(feita.animais),
                            this);
    // Either way the list shows what the database now holds.
    btnBuscarClick();
}

void Tfrm_TratoPesquisa::btnExcelTratosClick()
{
    DM->ExcelGrid(btnExcelTratos, QStringLiteral("Tratos Sanitário"), windowTitle(), QString(), GridTratos,
                  DM->QryPesquisa);
}

void Tfrm_TratoPesquisa::btnExcelTratamentosClick()
{
    const Dataset* q = DM->QryPesquisa;
    // With no current event the title has no number, and the export still runs over the empty
    // detail grid.
    const QString id = q->active() && !q->isEmpty() ? q->fieldByName("ID").asString() : QString();
    DM->ExcelGrid(btnExcelTratamentos, QStringLiteral("Tratos Sanitários de Animais do Lote ") + id, windowTitle(),
                  QString(), GridTratosAnimal, DM->QrySegunda);
}
