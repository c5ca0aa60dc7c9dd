#include "Tfrm_LotePesquisa.h"
#include "Lotes.h"
#include "Tfrm_LoteCadastro.h"
#include "core/TDM.h"
#include "data/DisplayFormat.h"
#include "registers/FaixaSisbov.h"
#include "registers/FiltrosPesquisa.h"
#include "widgets/Caixas.h"
#include "widgets/Clock.h"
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
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The Hilton limits of the animal grid, in months (the link screen's defaults).
constexpr int kIdentificado = 10;
constexpr int kIdadeMaxima = 24;

// The detail grid is read again at every move of the lot list, which resets the fields' formats.
QVariant formatoAnimais(int row, const Field& f, int role)
{
    if (role != Qt::DisplayRole)
        return {};
    const QVariant v = f.dataset()->valueAt(row, f.index());
    if (v.isNull())
        return QString();
    if (f.fieldName() == QLatin1String("NRO_SISBOV"))
        return DisplayFormat::format(QStringLiteral("00  00  0000  000000 - 0"), v);
    if (f.dataType() == FieldType::Date)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return {};
}

} // namespace

Tfrm_LotePesquisa::Tfrm_LotePesquisa(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_LotePesquisa");
    setWindowTitle("Pesquisa de Lotes");
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(criarFiltros());
    lay->addWidget(criarBotoes());
    lay->addWidget(criarResultado(), 1);
    ligarSinais();
    resize(1200, 760);
}

Tfrm_LotePesquisa::~Tfrm_LotePesquisa()
{
    // The shared queries outlive the screen: they leave without their links to the lot list.
    DM->QrySegunda->setMasterSource(nullptr);
    DM->QryTerceira->setMasterSource(nullptr);
    DM->QryTerceira->clearParams();
}

QGroupBox* Tfrm_LotePesquisa::criarFiltros()
{
    grpFiltros = new QGroupBox("Filtros", this);
    grpFiltros->setObjectName("grpFiltros");
    auto* g = new QGridLayout(grpFiltros);
    criarCaixasFiltro(grpFiltros, false, 9);
    edtProprietario->setButtonHint("Escolher produtor e propriedade");
    BoxStatus = Caixas::novaLista(grpFiltros, "BoxStatus", {"Todos", "Ativos", "Inativos"});
    BoxStatus->setEditable(false);
    BoxStatus->setCurrentIndex(1);
    FaixaSisbov::criarCaixas(grpFiltros, edtSisbovInicial, edtSisbovFinal);
    dispor(g, {});
    Caixas::rotular(g, "Status", BoxStatus, 2, 0, 1);
    Caixas::rotular(g, "Sisbov/Manejo Inicial", edtSisbovInicial, 2, 1);
    Caixas::rotular(g, "Sisbov/Manejo Final", edtSisbovFinal, 2, 2);
    edtNProprietario->setAccessibleName("Código do proprietário");
    edtNPropriedade->setAccessibleName("Código da propriedade");
    edtNProprietario->setMaximumWidth(80);
    edtNPropriedade->setMaximumWidth(80);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);
    g->setColumnStretch(5, 1);
    g->setColumnStretch(6, 1);
    Caixas::ordemTab({edtNProprietario, edtProprietario, edtNPropriedade, edtIDSisbov, edtPropriedade, BoxStatus,
                      edtSisbovInicial, edtSisbovFinal});
    return grpFiltros;
}

QWidget* Tfrm_LotePesquisa::criarBotoes()
{
    auto* w = new QWidget(this);
    auto* b = new QHBoxLayout(w);
    b->setContentsMargins(0, 0, 0, 0);
    const std::tuple<QPushButton**, const char*, const char*, const char*> botoes[] = {
        {&btnBuscar, "btnBuscar", "Buscar...", "Buscar lotes"},
        {&btnEditar, "btnEditar", "Editar", "Editar o lote"},
        {&btnExcluir, "btnExcluir", "Inativar", "Inativar o lote"},
        {&btnExcelResultadoLista, "btnExcelResultadoLista", "Exportar Lotes", "Exportar os lotes para Excel"},
        {&btnExcelAnimais, "btnExcelAnimais", "Exportar Animais", "Exportar os animais do lote para Excel"}};
    for (const auto& [botao, nome, texto, dica] : botoes) {
        *botao = Caixas::novoBotao(w, nome, QString::fromUtf8(texto));
        (*botao)->setToolTip(QString::fromUtf8(dica));
        b->addWidget(*botao);
    }
    btnBuscar->setDefault(true);
    b->addStretch(1);
    return w;
}

QWidget* Tfrm_LotePesquisa::criarResultado()
{
    auto* divisao = new QSplitter(Qt::Vertical, this);
    auto* cima = new QWidget(divisao);
    auto* lc = new QHBoxLayout(cima);
    lc->setContentsMargins(0, 0, 0, 0);
    GridResultado = new DBGrid(cima);
    GridResultado->setObjectName("GridResultado");
    GridResultado->setAccessibleName("Lotes");
    GridResultado->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridResultado->setDataset(DM->QryPesquisa);
    GridResultado->setColumns({{"ID_LOTE", "ID", 50},
                               {"NUMERO_LOTE", "Lote", 110},
                               {"OBS", QString("Observação"), 200},
                               {"TIPO", "Tipo", 60},
                               {"QTD", "QTD", 50},
                               {"COD_PROPRIEDADE", "#", 40},
                               {"RAZAO_SOCIAL", "Propriedade", 180},
                               {"ID_SISBOV", "ID Sisbov", 80},
                               {"COD_PROPRIETARIO", "#", 40},
                               {"NOME_PRO", QString("Proprietário"), 180},
                               {"CPF_CGC", "CPF/CNPJ", 120}});
    GridFaixas = new DBGrid(cima);
    GridFaixas->setObjectName("GridFaixas");
    GridFaixas->setAccessibleName("Faixas de Peso");
    GridFaixas->setDataset(DM->QrySegunda);
    GridFaixas->setColumns({{"PESO_INICIAL", "Inicial", 70}, {"PESO_FINAL", "Final", 70}});
    GridFaixas->setMaximumWidth(180);
    lc->addWidget(GridResultado, 1);
    lc->addWidget(GridFaixas);
    GridAnimais = new DBGrid(divisao);
    GridAnimais->setObjectName("GridAnimais");
    GridAnimais->setAccessibleName("Animais do Lote");
    GridAnimais->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridAnimais->setDataset(DM->QryTerceira);
    GridAnimais->setColumns({{"NRO_SISBOV", QString("Nº Sisbov"), 170},
                             {"MANEJO", "Manejo"},
                             {"RACA", QString("Raça"), 110},
                             {"STATUS", "Status"},
                             {"SEXO", "Sexo"},
                             {"DATA_NASC", "Nascimento"},
                             {"RFID", "Chip", 130},
                             {"REGISTRO", "Registro"},
                             {"ULTIMO_PESO_KG", "Peso KG"},
                             {"ULTIMO_PESO_AB", "Peso @30"},
                             {"IDADE", "Idade"},
                             {"DATA_INCLUSAO", QString("Inclusão")},
                             {"DATA_LIBERACAO", QString("Liberação")},
                             {"NOVENTENA", "Noventena"},
                             {"DATA_IDENTIFICACAO", QString("Identificação")},
                             {"IDADE_IDENTIFICADO", "Identificado"},
                             {"LIMITE_HILTON", QString("Máx Hilton")},
                             {"HILTON", "Hilton"}});
    GridAnimais->setCellStyle(formatoAnimais);
    divisao->addWidget(cima);
    divisao->addWidget(GridAnimais);
    divisao->setStretchFactor(0, 1);
    divisao->setStretchFactor(1, 1);
    return divisao;
}

void Tfrm_LotePesquisa::ligarSinais()
{
    connect(edtProprietario, &EditButton::buttonClicked, this, &Tfrm_LotePesquisa::edtProprietarioClickBtn);
    connect(btnBuscar, &QPushButton::clicked, this, &Tfrm_LotePesquisa::btnBuscarClick);
    connect(btnEditar, &QPushButton::clicked, this, &Tfrm_LotePesquisa::btnEditarClick);
    connect(GridResultado, &DBGrid::rowDoubleClicked, this, &Tfrm_LotePesquisa::btnEditarClick);
    connect(btnExcluir, &QPushButton::clicked, this, &Tfrm_LotePesquisa::btnExcluirClick);
    connect(btnExcelResultadoLista, &QPushButton::clicked, this, &Tfrm_LotePesquisa::btnExcelResultadoListaClick);
    connect(btnExcelAnimais, &QPushButton::clicked, this, &Tfrm_LotePesquisa::btnExcelAnimaisClick);
}

void Tfrm_LotePesquisa::edtProprietarioClickBtn()
{
    if (escolherProdutor(perguntarCertificadas(windowTitle(), this), Consultas::Manter))
        DM->QryConsulta->close();
}

void Tfrm_LotePesquisa::btnBuscarClick()
{
    Dataset* q = DM->QryPesquisa;
    QStringList sql = {"select l.COD_PROPRIEDADE,", "       pr.RAZAO_SOCIAL,", "       pr.ID_SISBOV,",
                       "       l.COD_PROPRIETARIO,", "       pt.NOME_PRO,", "       trim(pt.CPF_CGC) as CPF_CGC,",
                       "       l.ID_LOTE,",
                       "       l.NUMERO_LOTE,", "       l.OBS,", "       l.TIPO,", "       l.ATIVO,",
                       "       (select count(*) from ANIMAIS a where a.COD_PROPRIEDADE = l.COD_PROPRIEDADE and "
                       "a.COD_PROPRIETARIO = l.COD_PROPRIETARIO and a.ID_LOTE = l.ID_LOTE and a.STATUS = 1) as QTD",
                       "from LOTE l,", "     PROPRIEDADES pr,", "     PROPRIETARIOS pt",
                       "where pr.COD_PROPRIEDADE = l.COD_PROPRIEDADE and",
                       "      pt.COD_PROPRIETARIO = l.COD_PROPRIETARIO"};
    // A refused range keeps the last result: the query is touched only once every filter was accepted.
    FiltrosPesquisa filtros;
    // A number range keeps the lots that hold a living animal of their own in it.
    if (!filtros.faixa(edtSisbovInicial, edtSisbovFinal, "a", [](const QString& condicao) {
            return "      and exists (select 1 from ANIMAIS a where a.ID_LOTE = l.ID_LOTE and a.STATUS = 1 and\n"
                   "                  a.COD_PROPRIEDADE = l.COD_PROPRIEDADE and a.COD_PROPRIETARIO = l.COD_PROPRIETARIO\n"
                   "      " + condicao + ")";
        }))
        return;
    filtros.produtorPropriedade(*this);
    if (BoxStatus->currentIndex() == 1)
        filtros.linha("      and l.ATIVO = 'S'");
    else if (BoxStatus->currentIndex() == 2)
        filtros.linha("      and l.ATIVO = 'N'");
    sql << filtros.linhas();
    sql << "order by pr.RAZAO_SOCIAL asc, pt.NOME_PRO asc, l.NUMERO_LOTE asc";

    DM->QrySegunda->setMasterSource(nullptr);
    DM->QryTerceira->setMasterSource(nullptr);
    q->close();
    q->clearParams();
    q->setSql(sql.join('\n'));
    filtros.aplicar(*q);
    try {
        q->open();
        abrirDetalhes();
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    if (!q->isEmpty())
        GridResultado->setFocus();
}

// The weight ranges and the living animals follow the current lot; each is read by the lot's key.
void Tfrm_LotePesquisa::abrirDetalhes()
{
    Dataset* faixas = DM->QrySegunda;
    faixas->close();
    faixas->clearParams();
    faixas->setSql("select lf.ID_LOTE, lf.PESO_FINAL, lf.PESO_INICIAL\n"
                   "from LOTE_FAIXAPESOS lf\n"
                   "where lf.ID_LOTE = :ID_LOTE\n"
                   "order by lf.PESO_INICIAL");
    faixas->setMasterSource(DM->QryPesquisa, "ID_LOTE", "ID_LOTE");
    faixas->open();

    Dataset* animais = DM->QryTerceira;
    animais->close();
    animais->clearParams();
    animais->setSql(
        "select a.ID_LOTE, a.NRO_SISBOV, a.MANEJO,\n"
        "       (select first 1 lr.DESCRICAO from LISTA_RACA lr where lr.CODIGO = a.RACA) as RACA,\n"
        "       ls.DESCRICAO as STATUS, trim(a.SEXO) as SEXO, a.DATA_NASC,\n"
        "       (select first 1 r.RFID from RFID_SISBOV r where r.NRO_SISBOV = a.NRO_SISBOV and r.ATIVO = 'S' "
        "order by r.ID desc) as RFID,\n"
        "       a.REGISTRO,\n"
        "       coalesce((select first 1 ca.PESO from COLETA_ANIMAIS ca, COLETA c where c.ID_COLETA = ca.ID_COLETA "
        "and ca.NRO_SISBOV = a.NRO_SISBOV order by c.DATA desc), 0) as ULTIMO_PESO_KG,\n"
        "       coalesce((select first 1 ca.PESO / 30 from COLETA_ANIMAIS ca, COLETA c where c.ID_COLETA = "
        "ca.ID_COLETA and ca.NRO_SISBOV = a.NRO_SISBOV order by c.DATA desc), 0) as ULTIMO_PESO_AB,\n"
        "       DATEDIFF(MONTH, a.DATA_NASC, cast(:DATA_BASE as date)) as IDADE,\n"
        "       a.DATA_INCLUSAO, a.DATA_LIBERACAO,\n"
        "       case when a.DATA_LIBERACAO is null then 'IMPOSSÍVEL' when a.DATA_LIBERACAO >= cast(:DATA_BASE as "
        "date) then 'BLOQUEADA' else 'LIBERADA' end as NOVENTENA,\n"
        "       a.DATA_IDENTIFICACAO,\n"
        "       DATEDIFF(MONTH, a.DATA_NASC, a.DATA_IDENTIFICACAO) as IDADE_IDENTIFICADO,\n"
        "       dateadd(month, 24, a.DATA_NASC) as LIMITE_HILTON,\n"
        "       case when DATEDIFF(MONTH, a.DATA_NASC, a.DATA_IDENTIFICACAO) <= :IDENTIFICADO and\n"
        "                 DATEDIFF(MONTH, a.DATA_NASC, cast(:DATA_BASE as date)) <= :IDADE_MAXIMA\n"
        "            then 'HILTON' else 'NÃO' end as HILTON,\n"
        "       a.COD_PROPRIETARIO, a.COD_PROPRIEDADE\n"
        "from ANIMAIS a\n"
        "left join LISTA_STATUS ls on ls.ID_STATUS = a.STATUS\n"
        "where a.STATUS = 1 and a.ID_LOTE = :ID_LOTE and a.COD_PROPRIETARIO = :COD_PROPRIETARIO and\n"
        "      a.COD_PROPRIEDADE = :COD_PROPRIEDADE\n"
        "order by a.NRO_SISBOV asc");
    animais->setParam("DATA_BASE", Clock::today());
    animais->setParam("IDENTIFICADO", kIdentificado);
    animais->setParam("IDADE_MAXIMA", kIdadeMaxima);
    animais->setMasterSource(DM->QryPesquisa, "ID_LOTE;COD_PROPRIETARIO;COD_PROPRIEDADE",
                             "ID_LOTE;COD_PROPRIETARIO;COD_PROPRIEDADE");
    animais->open();
}

void Tfrm_LotePesquisa::btnEditarClick()
{
    Dataset* q = DM->QryPesquisa;
    if (!q->active() || q->isEmpty())
        return;
    {
        Tfrm_LoteCadastro f;
        ModalForms::exec(&f);
    }
    btnBuscarClick();
}

void Tfrm_LotePesquisa::btnExcluirClick()
{
    Dataset* q = DM->QryPesquisa;
    if (!q->active() || q->isEmpty())
        return;
    const QString comAnimais = QStringLiteral("Não é possível remover um lote com Animais!\r\n\r\nTransfira os "
                                              "animais tirando deste lote e depois tente novamente.");
    if (q->fieldByName("QTD").asInteger() > 0) {
        Prompt::error(windowTitle(), comAnimais, this);
        return;
    }
    Lotes::Inativacao r;
    try {
        r = Lotes::inativar(*DM->Conexao, q->fieldByName("ID_LOTE").asLargeInt());
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    // The count may have grown since the search: the routine counts again before it writes.
    if (r == Lotes::Inativacao::ComAnimais) {
        Prompt::error(windowTitle(), comAnimais, this);
    } else if (r == Lotes::Inativacao::NaoEncontrado) {
        Prompt::error(windowTitle(), "O lote não foi encontrado: outro usuário pode tê-lo excluído.", this);
    } else {
        Prompt::information(windowTitle(), "Lote Inativado com Sucesso!", this);
    }
    try {
        q->refresh();
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
    }
}

void Tfrm_LotePesquisa::btnExcelResultadoListaClick()
{
    DM->ExcelGrid(btnExcelResultadoLista, "Pesquisa de Lotes.xls", windowTitle(), "Erro ao exportar pesquisa de lotes!",
                  GridResultado, DM->QryPesquisa);
}

void Tfrm_LotePesquisa::btnExcelAnimaisClick()
{
    const Dataset* q = DM->QryPesquisa;
    const QString lote = q->active() && !q->isEmpty() ? q->fieldByName("ID_LOTE").asString() : QString();
    DM->ExcelGrid(btnExcelAnimais, "Animais do Lote " + lote, windowTitle(), "Erro ao exportar animais do lote!",
                  GridAnimais, DM->QryTerceira);
}
