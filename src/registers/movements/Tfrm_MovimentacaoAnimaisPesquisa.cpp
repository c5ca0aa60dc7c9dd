/*
 * Searches saved movement communications and acts on the chosen one. The constructor builds the
 * filters and three grids over DM->QryPesquisa, DM->QrySegunda and DM->QryTerceira. The grids stay
 * empty until btnBuscarClick builds the communication query from kComunicados plus one line and
 * parameter per filled filter, opens it, and then opens the animal and GTA queries as details tied
 * to it by ID_COMUNICADO. The export, print, delete and protocol buttons read the current row
 * through comunicadoAtual, and delete and send run the search again when they finish. The datasets
 * belong to DM rather than to this dialog, so the destructor unties the details before the screen
 * goes.
 */
#include "Tfrm_MovimentacaoAnimaisPesquisa.h"
#include "registers/FiltrosPesquisa.h"
#include "Movimentacao.h"
#include "core/RotinasSisbov.h"
#include "core/TDM.h"
#include "registers/FaixaSisbov.h"
#include "reports/EscolhaEraProdutor.h"
#include "reports/RelatoriosSql.h"
#include "registers/protocol/ProtocoloDigitalTela.h"
#include "reports/TDM_Relatorios.h"
#include "widgets/Caixas.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/Prompt.h"
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using namespace Movimentacao;

namespace {

// The communications with both sides; a slaughterhouse destination has no producer, so its destination
// producer columns show "Frigorífico" and the slaughterhouse's CNPJ. The collection list is a text blob,
// however many collections the animals came from. A number is labelled by its digits, and shown without the blanks
// an older database may keep around it.
const QStringList kComunicados = {
    "/*QryPesquisa*/",
    "select c.ID_COMUNICADO, c.TIPO, coalesce(c.ID_PROT, 0) as ID_PROT,",
    "       (select list(distinct ca.ID_COLETA, ', ') from COMUNICADOS_ANIMAIS ca",
    "         where ca.ID_COMUNICADO = c.ID_COMUNICADO) as COLETAS,",
    "       c.DATA_COMUNICADO, c.ORIGEM_DATA_SAIDA, c.DESTINO_DATA_CHEGADA,",
    "       (select count(*) from COMUNICADOS_ANIMAIS ca where ca.ID_COMUNICADO = c.ID_COMUNICADO) as QTD,",
    "       c.ORIGEM_COD_PROPRIEDADE, pro.RAZAO_SOCIAL as ORIGEM_RAZAO_SOCIAL, pro.ID_SISBOV as ORIGEM_ID_SISBOV,",
    "       " + RelatoriosSql::numero("pro.NIRF") + " as ORIGEM_NIRF,",
    "       " + RelatoriosSql::rotuloPropriedade("pro") + " as ORIGEM_TIPODOCPROPRIEDADE,",
    "       pro.CIDADE_FAZ as ORIGEM_CIDADE_FAZ, pro.ESTADO_FAZ as ORIGEM_ESTADO_FAZ,",
    "       c.ORIGEM_COD_PROPRIETARIO, pto.NOME_PRO as ORIGEM_NOME_PRO,",
    "       " + RelatoriosSql::rotuloProprietario("pto") + " as ORIGEM_TIPODOCPROPRIETARIO,",
    "       " + RelatoriosSql::numero("pto.CPF_CGC") + " as ORIGEM_CPF_CGC, c.ORIGEM_INSCR_ESTADUAL,",
    "       c.DESTINO_COD_PROPRIEDADE, prd.RAZAO_SOCIAL as DESTINO_RAZAO_SOCIAL, prd.ID_SISBOV as DESTINO_ID_SISBOV,",
    "       " + RelatoriosSql::numero("prd.NIRF") + " as DESTINO_NIRF,",
    "       prd.CIDADE_FAZ as DESTINO_CIDADE_FAZ, prd.ESTADO_FAZ as DESTINO_ESTADO_FAZ,",
    "       c.DESTINO_COD_PROPRIETARIO,",
    "       case when c.TIPO = :TIPO_FRIGORIFICO then cast(:ROTULO_FRIGORIFICO as varchar(100)) else ptd.NOME_PRO end",
    "         as DESTINO_NOME_PRO,",
    "       " + RelatoriosSql::numero("case when c.TIPO = :TIPO_FRIGORIFICO then prd.NIRF else ptd.CPF_CGC end") +
        " as DESTINO_CPF_CGC,",
    "       case when c.TIPO = :TIPO_FRIGORIFICO then 'CNPJ'",
    "         when " + RelatoriosSql::ehCpf("ptd.CPF_CGC") + " then 'CPF:'",
    "         else 'CNPJ:' end as DESTINO_TIPODOCPROPRIETARIO,",
    "       c.DESTINO_INSCR_ESTADUAL",
    "from COMUNICADOS c",
    "join PROPRIEDADES pro on pro.COD_PROPRIEDADE = c.ORIGEM_COD_PROPRIEDADE",
    "join PROPRIETARIOS pto on pto.COD_PROPRIETARIO = c.ORIGEM_COD_PROPRIETARIO",
    "join PROPRIEDADES prd on prd.COD_PROPRIEDADE = c.DESTINO_COD_PROPRIEDADE",
    "left join PROPRIETARIOS ptd on ptd.COD_PROPRIETARIO = c.DESTINO_COD_PROPRIETARIO and c.TIPO <> :TIPO_FRIGORIFICO",
    "where c.ID_COMUNICADO is not null"};

// Animals as listed, with what their collection read; an animal without that reading is still shown. A sex an
// earlier version copied with blanks around it shows as its letter.
const QStringList kAnimais = {
    "select ca.NRO_SISBOV, ca.MANEJO, ca.ID_COLETA, ca.RACA,",
    "       (select first 1 lr.DESCRICAO from LISTA_RACA lr where lr.CODIGO = ca.RACA) as RACADESCRICAO,",
    "       trim(ca.SEXO) as SEXO, ca.DATA_NASC, ca.DATA_LIBERACAO, ca.DATA_IDENTIFICACAO,",
    "       co.PESO, co.HILTON, co.NOVENTENA, co.ERA_ANIMAL, co.IDADE",
    "from COMUNICADOS_ANIMAIS ca",
    "left join COLETA_ANIMAIS co on co.ID_COLETA = ca.ID_COLETA and co.NRO_SISBOV = ca.NRO_SISBOV",
    "where ca.ID_COMUNICADO = :ID_COMUNICADO",
    "order by ca.NRO_SISBOV asc"};

// The GTAs of one communication. The master link made in btnBuscarClick fills :ID_COMUNICADO from
// the current communication row.
const QStringList kGtas = {
    "select cg.ID_COMUNICADO, cg.NUMERO_GTA, cg.SERIE_GTA, cg.UF_GTA, cg.QUANTIDADE_ANIMAIS, cg.DATA_EMISSAO,",
    "       cg.DATA_VENCIMENTO",
    "from COMUNICADOS_GTAS cg",
    "where cg.ID_COMUNICADO = :ID_COMUNICADO",
    "order by cg.numero_gta asc"};

// The type list: its items and the stored type each one keeps (none for "Indiferente").
const QList<std::pair<QString, std::optional<Tipo>>> kTipos = {
    {"Indiferente", std::nullopt},
    {"Entradas/Nascimento", Tipo::EntradaNascimento},
    {"Entradas/Compras", Tipo::EntradaCompra},
    {QStringLiteral("Saídas/Outras"), Tipo::SaidaProdutor},
    {QStringLiteral("Saídas/Abate"), Tipo::SaidaFrigorifico}};

// Builds a panel whose grid shows the given dataset with the given columns, under an object name
// and a readable name. Its row count is tied to the dataset's resets, inserts and removals.
GridPanel* painel(QWidget* pai, const char* nomeGrade, const QString& nomeLido, Dataset* dados,
                  const QList<DatasetModel::Column>& colunas)
{
    auto* p = new GridPanel(pai);
    DBGrid* g = p->grid();
    g->setObjectName(nomeGrade);
    Caixas::nomear(g, nomeLido);
    g->setColumns(colunas);
    g->setDataset(dados);
    // These three connections keep the panel's count in step with the data between the explicit
    // atualizarContagens calls.
    QObject::connect(dados, &Dataset::rowsReset, p, &GridPanel::updateCount);
    QObject::connect(dados, &Dataset::rowInserted, p, &GridPanel::updateCount);
    QObject::connect(dados, &Dataset::rowRemoved, p, &GridPanel::updateCount);
    return p;
}

} // namespace

// Lays out the filter box on top, a vertical splitter with the communications above and the
// animals and GTAs side by side below, and a bottom bar of actions. No query runs until "Buscar"
// is pressed.
Tfrm_MovimentacaoAnimaisPesquisa::Tfrm_MovimentacaoAnimaisPesquisa(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_MovimentacaoAnimaisPesquisa");
    setWindowTitle(QStringLiteral("Pesquisa da Movimentação de Animais"));
    auto* lay = new QVBoxLayout(this);

    grpFiltros = new QGroupBox(QStringLiteral("Filtros"), this);
    grpFiltros->setObjectName("grpFiltros");
    auto* g = new QGridLayout(grpFiltros);
    g->setVerticalSpacing(2);
    QWidget* f = grpFiltros;
    // Makes a code box that Caixas::digitos limits to the given count (9 for codes, 20 for the GTA
    // number), no wider than 90 pixels.
    auto numero = [f](const char* nome, int digitos) {
        QLineEdit* e = Caixas::novaCaixa(f, nome);
        Caixas::digitos(e, digitos);
        e->setMaximumWidth(90);
        return e;
    };
    edtNProprietarioOrigem = numero("edtNProprietarioOrigem", 9);
    // The origin producer is an EditButton, not a plain box, so its button can open the producer
    // choice wired at the end of the constructor.
    edtProprietarioOrigem = new EditButton(f);
    edtProprietarioOrigem->setObjectName("edtProprietarioOrigem");
    Caixas::maiusculas(edtProprietarioOrigem, 100);
    edtNPropriedadeOrigem = numero("edtNPropriedadeOrigem", 9);
    edtIDSisbovOrigem = numero("edtIDSisbovOrigem", 9);
    edtPropriedadeOrigem = Caixas::novaMaiuscula(f, "edtPropriedadeOrigem", 100);
    edtNProprietarioDestino = numero("edtNProprietarioDestino", 9);
    edtProprietarioDestino = Caixas::novaMaiuscula(f, "edtProprietarioDestino", 100);
    edtNPropriedadeDestino = numero("edtNPropriedadeDestino", 9);
    edtIDSisbovDestino = numero("edtIDSisbovDestino", 9);
    edtPropriedadeDestino = Caixas::novaMaiuscula(f, "edtPropriedadeDestino", 100);
    edtSisbovInicial = Caixas::novaCaixa(f, "edtSisbovInicial");
    edtSisbovFinal = Caixas::novaCaixa(f, "edtSisbovFinal");
    // The range boxes take digits and blanks up to 15 characters, and FaixaSisbov::condicao reads
    // them at search time.
    for (QLineEdit* e : {edtSisbovInicial, edtSisbovFinal})
        Caixas::permitidos(e, "0123456789 ", 15);
    edtDataInicio = new QDateEdit(f);
    edtDataInicio->setObjectName("edtDataInicio");
    edtDataFim = new QDateEdit(f);
    edtDataFim->setObjectName("edtDataFim");
    // Both period ends use day/month/year with a calendar popup. FormShow gives them their first
    // values.
    for (QDateEdit* d : {edtDataInicio, edtDataFim}) {
        d->setDisplayFormat("dd/MM/yyyy");
        d->setCalendarPopup(true);
    }
    // The items are added in kTipos order, so the combo's current index is also an index into
    // kTipos in btnBuscarClick.
    BoxTipoMovimentacao = Caixas::novaLista(f, "BoxTipoMovimentacao");
    for (const auto& t : kTipos)
        BoxTipoMovimentacao->addItem(t.first);
    edt_NGTA = numero("edt_NGTA", 20);
    btnBuscar = Caixas::novoBotao(f, "btnBuscar", "Buscar...");
    // As the dialog's default button, "Buscar" runs when Enter is pressed in any filter box.
    btnBuscar->setDefault(true);

    // Boxes labelled only "#" get a fuller name through Caixas::nomear, so each can be told apart
    // from the other "#" boxes.
    Caixas::rotular(g, "#", edtNProprietarioOrigem, 0, 0);
    Caixas::nomear(edtNProprietarioOrigem, QStringLiteral("Nº do Proprietário de Origem"));
    Caixas::rotular(g, "Proprietário Origem", edtProprietarioOrigem, 0, 1, 2);
    Caixas::rotular(g, "#", edtNPropriedadeOrigem, 0, 3);
    Caixas::nomear(edtNPropriedadeOrigem, QStringLiteral("Nº da Propriedade de Origem"));
    Caixas::rotular(g, "ID Sisbov", edtIDSisbovOrigem, 0, 4);
    Caixas::nomear(edtIDSisbovOrigem, QStringLiteral("ID Sisbov de Origem"));
    Caixas::rotular(g, "Propriedade Origem", edtPropriedadeOrigem, 0, 5, 2);
    Caixas::rotular(g, "#", edtNProprietarioDestino, 1, 0);
    Caixas::nomear(edtNProprietarioDestino, QStringLiteral("Nº do Proprietário de Destino"));
    Caixas::rotular(g, "Destino", edtProprietarioDestino, 1, 1, 2);
    Caixas::nomear(edtProprietarioDestino, QStringLiteral("Proprietário de Destino"));
    Caixas::rotular(g, "#", edtNPropriedadeDestino, 1, 3);
    Caixas::nomear(edtNPropriedadeDestino, QStringLiteral("Nº da Propriedade de Destino"));
    Caixas::rotular(g, "Código", edtIDSisbovDestino, 1, 4);
    Caixas::nomear(edtIDSisbovDestino, QStringLiteral("Código de Destino"));
    Caixas::rotular(g, "Local", edtPropriedadeDestino, 1, 5, 2);
    Caixas::nomear(edtPropriedadeDestino, QStringLiteral("Local de Destino"));
    Caixas::rotular(g, "Sisbov/Manejo Inicial", edtSisbovInicial, 2, 0, 2);
    Caixas::rotular(g, "Sisbov/Manejo Final", edtSisbovFinal, 2, 2, 2);
    Caixas::rotular(g, "Período dos Comunicados Entre:", edtDataInicio, 2, 4);
    // The period's end sits beside its start with no label of its own. Its name comes from the
    // nomear call below.
    g->addWidget(edtDataFim, 5, 5);
    Caixas::nomear(edtDataFim, QStringLiteral("Período dos Comunicados Até"));
    Caixas::rotular(g, "Tipo", BoxTipoMovimentacao, 2, 6);
    Caixas::rotular(g, "Nº GTA", edt_NGTA, 2, 7);
    g->addWidget(btnBuscar, 5, 8);
    // The name columns (1 and 5) stretch twice as much as the type column.
    g->setColumnStretch(1, 2);
    g->setColumnStretch(5, 2);
    g->setColumnStretch(6, 1);
    lay->addWidget(grpFiltros);

    auto* divisao = new QSplitter(Qt::Vertical, this);
    // The field names in these columns are the aliases of kComunicados. A column whose field the
    // query lacks would have nothing to show.
    painelComunicados = painel(divisao, "GridComunicados", QStringLiteral("Comunicados"), DM->QryPesquisa,
                               {{"ID_COMUNICADO", QStringLiteral("Código"), 60},
                                {"ID_PROT", QStringLiteral("Nº Prot"), 60},
                                {"COLETAS", "Coletas", 110},
                                {"TIPO", "Tipo", 190},
                                {"DATA_COMUNICADO", "Data/Comunicado", 115},
                                {"ORIGEM_DATA_SAIDA", QStringLiteral("Saída"), 85},
                                {"DESTINO_DATA_CHEGADA", "Chegada", 85},
                                {"QTD", "QTD", 50},
                                {"ORIGEM_COD_PROPRIEDADE", "#", 40},
                                {"ORIGEM_RAZAO_SOCIAL", "Propriedade", 160},
                                {"ORIGEM_ID_SISBOV", "ID Sisbov", 80},
                                {"ORIGEM_NIRF", "NIRF/INCRA", 100},
                                {"ORIGEM_COD_PROPRIETARIO", "#", 40},
                                {"ORIGEM_NOME_PRO", "Produtor Rural", 160},
                                {"ORIGEM_CPF_CGC", "CPF/CNPJ", 130},
                                {"ORIGEM_INSCR_ESTADUAL", QStringLiteral("Inscrição Estadual"), 110},
                                {"DESTINO_COD_PROPRIEDADE", "#", 40},
                                {"DESTINO_RAZAO_SOCIAL", "Destino", 160},
                                {"DESTINO_ID_SISBOV", QStringLiteral("Código"), 80},
                                {"DESTINO_NIRF", "Doc", 120},
                                {"DESTINO_COD_PROPRIETARIO", "#", 40},
                                {"DESTINO_NOME_PRO", "Destino", 160},
                                {"DESTINO_CPF_CGC", "CPF/CNPJ", 130},
                                {"DESTINO_INSCR_ESTADUAL", QStringLiteral("Inscrição Estadual"), 110}});
    // The grid is kept apart from its panel for focus, export, enabling and the protocol call.
    GridComunicados = painelComunicados->grid();
    auto* baixo = new QSplitter(Qt::Horizontal, divisao);
    painelAnimais = painel(baixo, "GridAnimais", QStringLiteral("Animais do Comunicado"), DM->QrySegunda,
                           {{"NRO_SISBOV", QStringLiteral("Nº Sisbov"), 195},
                            {"ID_COLETA", "Coleta", 55},
                            {"RACA", QStringLiteral("Raça"), 40},
                            {"RACADESCRICAO", QStringLiteral("Raça - Descrição"), 120},
                            {"SEXO", "Sexo", 40},
                            {"DATA_NASC", "Nascimento", 85},
                            {"DATA_LIBERACAO", QStringLiteral("Liberação"), 85},
                            {"DATA_IDENTIFICACAO", QStringLiteral("Identificação"), 85},
                            {"PESO", "Peso", 50},
                            {"HILTON", "Hilton", 55},
                            {"NOVENTENA", "Noventena", 75},
                            {"ERA_ANIMAL", "Era Animal", 95},
                            {"IDADE", "Idade", 45}});
    // The animal grid is kept for export and for the protocol call.
    GridAnimais = painelAnimais->grid();
    // The detail is read again at every move of the communication grid, so the number's layout is the grid's.
    GridAnimais->setCellStyle([](int row, const Field& campo, int role) -> QVariant {
        if (role != Qt::DisplayRole || campo.fieldName() != "NRO_SISBOV")
            return {};
        // The value is read by the asked row and the field's index, not from the dataset's current
        // row, because the grid asks row by row.
        const QVariant v = campo.dataset()->valueAt(row, campo.index());
        // The stored number is an integer, so it is read with toLongLong before it is formatted
        // for the grid.
        return v.isNull() ? QVariant() : QVariant(RotinasSisbov::FormatarSisbovGrade(v.toLongLong()));
    });
    // The GTA grid reads DM->QryTerceira, which follows the communication row in the same way as
    // the animals.
    painelGTAS = painel(baixo, "GridGTAS", QStringLiteral("GTAs do Comunicado"), DM->QryTerceira,
                        {{"NUMERO_GTA", QStringLiteral("Nº GTA"), 90},
                         {"SERIE_GTA", QStringLiteral("Série"), 45},
                         {"UF_GTA", "UF", 35},
                         {"QUANTIDADE_ANIMAIS", "QTD", 45},
                         {"DATA_EMISSAO", QStringLiteral("DT Emissão"), 85},
                         {"DATA_VENCIMENTO", "DT Vencimento", 85}});
    GridGTAS = painelGTAS->grid();
    // Below the communications, the animals take three parts of the width and the GTAs one. The
    // two halves of the vertical split start equal.
    baixo->setStretchFactor(0, 3);
    baixo->setStretchFactor(1, 1);
    divisao->setStretchFactor(0, 1);
    divisao->setStretchFactor(1, 1);
    lay->addWidget(divisao, 1);

    // The action buttons sit left in the bottom bar and "Fechar" sits alone at the right edge.
    auto* rodape = new QHBoxLayout;
    btnExcelComunicados = Caixas::novoBotao(this, "btnExcelComunicados", "Exportar Comunicados");
    btnExcelAnimais = Caixas::novoBotao(this, "btnExcelAnimais", "Exportar Animais");
    btnImprimir = Caixas::novoBotao(this, "btnImprimir", "Imprimir");
    btnExcluir = Caixas::novoBotao(this, "btnExcluir", "Excluir Comunicado");
    btnExcluir->setToolTip(QStringLiteral("Exclui o comunicado, ou remove o seu vínculo com o Protocolo Digital"));
    btn_EnviarProtocolo = Caixas::novoBotao(this, "btn_EnviarProtocolo", "Enviar para o Protocolo");
    btnFechar = Caixas::novoBotao(this, "btnFechar", "Fechar");
    for (QPushButton* b : {btnExcelComunicados, btnExcelAnimais, btnImprimir, btnExcluir, btn_EnviarProtocolo})
        rodape->addWidget(b);
    rodape->addStretch(1);
    rodape->addWidget(btnFechar);
    lay->addLayout(rodape);

    connect(btnBuscar, &QPushButton::clicked, this, &Tfrm_MovimentacaoAnimaisPesquisa::btnBuscarClick);
    connect(edtProprietarioOrigem, &EditButton::buttonClicked, this,
            &Tfrm_MovimentacaoAnimaisPesquisa::edtProprietarioOrigemClickBtn);
    connect(btnExcelComunicados, &QPushButton::clicked, this, &Tfrm_MovimentacaoAnimaisPesquisa::btnExcelComunicadosClick);
    connect(btnExcelAnimais, &QPushButton::clicked, this, &Tfrm_MovimentacaoAnimaisPesquisa::btnExcelAnimaisClick);
    connect(btnImprimir, &QPushButton::clicked, this, &Tfrm_MovimentacaoAnimaisPesquisa::btnImprimirClick);
    connect(btnExcluir, &QPushButton::clicked, this, &Tfrm_MovimentacaoAnimaisPesquisa::btnExcluirClick);
    connect(btn_EnviarProtocolo, &QPushButton::clicked, this, &Tfrm_MovimentacaoAnimaisPesquisa::btn_EnviarProtocoloClick);
    // "Fechar" calls QDialog::close directly, with no check of pending work.
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
    resize(1280, 800);
}

// The check on DM covers a destructor that runs after the data module is gone.
Tfrm_MovimentacaoAnimaisPesquisa::~Tfrm_MovimentacaoAnimaisPesquisa()
{
    // The animals and GTAs stop following the search result once the screen is gone.
    if (DM) {
        DM->QrySegunda->setMasterSource(nullptr);
        DM->QryTerceira->setMasterSource(nullptr);
    }
}

// m_mostrado makes FormShow run on the first show only, so showing the dialog again keeps the
// period the user chose.
void Tfrm_MovimentacaoAnimaisPesquisa::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void Tfrm_MovimentacaoAnimaisPesquisa::FormShow()
{
    // The period opens on the communications there are; with none yet, on today.
    QDate inicio, fim;
    // If the query fails, the error is shown and both dates fall back to today below.
    try {
        const QList<QVariantList> r =
            DM->Conexao->rows("select min(c.DATA_COMUNICADO), max(c.DATA_COMUNICADO) from COMUNICADOS c");
        // On an empty table min and max return one row of nulls. Their toDate gives invalid dates,
        // so both ends become today.
        if (!r.isEmpty()) {
            inicio = r[0].value(0).toDate();
            fim = r[0].value(1).toDate();
        }
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
    }
    const QDate hoje = Clock::today();
    edtDataInicio->setDate(inicio.isValid() ? inicio : hoje);
    edtDataFim->setDate(fim.isValid() ? fim : hoje);
}

// Fills the origin filters from the producer and farm chosen in the escolherEraProdutor dialog.
// The DM queries are closed and Repasse.SomenteCertificadas is set to "N" before the choice is
// opened. If the choice is cancelled, the boxes keep what they had.
void Tfrm_MovimentacaoAnimaisPesquisa::edtProprietarioOrigemClickBtn()
{
    DM->FecharQrys();
    DM->Repasse.SomenteCertificadas = "N";
    if (!escolherEraProdutor())
        return;
    // The chosen row is read from DM->QryConsulta, where the choice leaves it current.
    const Dataset& q = *DM->QryConsulta;
    edtNProprietarioOrigem->setText(q.fieldByName("COD_PROPRIETARIO").asString());
    edtProprietarioOrigem->setText(q.fieldByName("NOME_PRO").asString());
    edtNPropriedadeOrigem->setText(q.fieldByName("COD_PROPRIEDADE").asString());
    edtIDSisbovOrigem->setText(q.fieldByName("ID_SISBOV").asString());
    edtPropriedadeOrigem->setText(q.fieldByName("RAZAO_SOCIAL").asString());
}

// Runs the search. It closes the three queries, rebuilds the communication SQL with one line and
// parameter per filled filter, then opens it and its two details. Empty boxes add nothing. The
// period always filters. A range filter is used only when both ends are filled.
void Tfrm_MovimentacaoAnimaisPesquisa::btnBuscarClick()
{
    Dataset* q = DM->QryPesquisa;
    Dataset* animais = DM->QrySegunda;
    Dataset* gtas = DM->QryTerceira;
    // The details are unlinked and closed before the master is closed and rebuilt, so neither
    // stays bound to a master whose SQL is changing.
    for (Dataset* d : {animais, gtas}) {
        d->setMasterSource(nullptr);
        d->close();
    }
    q->close();
    // The grids are enabled again at every search, whatever an earlier action left them as.
    for (DBGrid* grade : {GridComunicados, GridAnimais, GridGTAS})
        grade->setEnabled(true);

    QStringList linhas = kComunicados;
    // These two parameters are bound on every search, because kComunicados uses them in its select
    // list and in the destination producer join whatever filters are set.
    QVariantMap valores{{"TIPO_FRIGORIFICO", textoTipo(Tipo::SaidaFrigorifico)},
                        {"ROTULO_FRIGORIFICO", QStringLiteral("Frigorífico")}};
    // Adds the line and its parameter only when the box holds more than blanks. A box of spaces
    // adds nothing.
    auto filtro = [&](QLineEdit* caixa, const QString& linha, const QString& parametro, const QVariant& valor) {
        if (caixa->text().trimmed().isEmpty())
            return;
        linhas << linha;
        valores.insert(parametro, valor);
    };
    // A name contained: the pattern parameter is sized for the text plus its wildcards, so a name as long
    // as the column still fits.
    auto contendo = [&](QLineEdit* caixa, const QString& coluna, const QString& parametro) {
        // For example, "SILVA" becomes the pattern "%SILVA%", which matches the name anywhere in
        // the column.
        const QString padrao = "%" + caixa->text().trimmed() + "%";
        filtro(caixa, "      and " + coluna + " like " + FiltrosPesquisa::parametroLike(parametro, padrao), parametro,
               padrao);
    };
    // The conversion runs even for an empty box, but filtro then discards its value. A text that
    // fails to convert gives 0.
    auto inteiro = [](QLineEdit* e) { return QVariant(e->text().toLongLong()); };
    filtro(edtNProprietarioOrigem, "      and pto.COD_PROPRIETARIO = :PROPRIETARIO_ORIGEM", "PROPRIETARIO_ORIGEM",
           inteiro(edtNProprietarioOrigem));
    contendo(edtProprietarioOrigem, "pto.NOME_PRO", "NOME_ORIGEM");
    filtro(edtNPropriedadeOrigem, "      and pro.COD_PROPRIEDADE = :PROPRIEDADE_ORIGEM", "PROPRIEDADE_ORIGEM",
           inteiro(edtNPropriedadeOrigem));
    filtro(edtIDSisbovOrigem, "      and pro.ID_SISBOV = :ID_SISBOV_ORIGEM", "ID_SISBOV_ORIGEM", inteiro(edtIDSisbovOrigem));
    contendo(edtPropriedadeOrigem, "pro.RAZAO_SOCIAL", "RAZAO_ORIGEM");
    // A slaughterhouse's code stands in its destination producer column: it is no producer to match.
    filtro(edtNProprietarioDestino,
           "      and c.TIPO <> :TIPO_FRIGORIFICO and c.DESTINO_COD_PROPRIETARIO = :PROPRIETARIO_DESTINO",
           "PROPRIETARIO_DESTINO", inteiro(edtNProprietarioDestino));
    // ptd is left-joined only for types other than a slaughterhouse, where its name is null. So a
    // destination name filter can only match producer destinations.
    contendo(edtProprietarioDestino, "ptd.NOME_PRO", "NOME_DESTINO");
    filtro(edtNPropriedadeDestino, "      and prd.COD_PROPRIEDADE = :PROPRIEDADE_DESTINO", "PROPRIEDADE_DESTINO",
           inteiro(edtNPropriedadeDestino));
    filtro(edtIDSisbovDestino, "      and prd.ID_SISBOV = :ID_SISBOV_DESTINO", "ID_SISBOV_DESTINO",
           inteiro(edtIDSisbovDestino));
    contendo(edtPropriedadeDestino, "prd.RAZAO_SOCIAL", "RAZAO_DESTINO");

    // A range needs both ends. With one end alone the range filter is skipped without a message.
    if (!edtSisbovInicial->text().isEmpty() && !edtSisbovFinal->text().isEmpty()) {
        const FaixaSisbov::Condicao faixa =
            FaixaSisbov::condicao("ca", edtSisbovInicial->text(), edtSisbovFinal->text());
        // An invalid range stops the search with the helper's message, and the queries stay
        // closed.
        if (!faixa.ok) {
            Prompt::error(windowTitle(), faixa.erro, this);
            return;
        }
        // When the helper put the ends in order, the boxes are rewritten so they show the range
        // that was searched.
        if (faixa.trocou) {
            edtSisbovInicial->setText(faixa.inicial);
            edtSisbovFinal->setText(faixa.final_);
        }
        // A communication is listed when any of its animals falls in the range. The range lines
        // are made for the "ca" alias given to condicao.
        linhas << "      and exists (select 1 from COMUNICADOS_ANIMAIS ca where ca.ID_COMUNICADO = c.ID_COMUNICADO"
               << faixa.linha + ")";
        for (auto it = faixa.params.begin(); it != faixa.params.end(); ++it)
            valores.insert(it.key(), it.value());
    }

    // Reversed dates are swapped in the boxes, so "between" always gets the earlier date first.
    // For example, 10/05 to 01/05 becomes 01/05 to 10/05.
    if (edtDataFim->date() < edtDataInicio->date()) {
        const QDate d = edtDataInicio->date();
        edtDataInicio->setDate(edtDataFim->date());
        edtDataFim->setDate(d);
    }
    linhas << "      and c.DATA_COMUNICADO between :DATA_INICIO and :DATA_FIM";
    valores.insert("DATA_INICIO", edtDataInicio->date());
    valores.insert("DATA_FIM", edtDataFim->date());

    // Index 0, "Indiferente", adds no line. The check also keeps the nullopt of that item from
    // being dereferenced.
    if (const int i = BoxTipoMovimentacao->currentIndex(); i > 0 && i < kTipos.size()) {
        linhas << "      and c.TIPO = :TIPO";
        valores.insert("TIPO", textoTipo(*kTipos[i].second));
    }

    // Leading zeros do not tell GTAs apart; the numbers are compared as text, never cast.
    if (!edt_NGTA->text().isEmpty()) {
        // For example, "00123" becomes "123", which matches a stored "0123" once its own leading
        // zeros are trimmed.
        QString n = edt_NGTA->text();
        while (n.startsWith('0'))
            n.remove(0, 1);
        linhas << "      and exists (select 1 from COMUNICADOS_GTAS g where g.ID_COMUNICADO = c.ID_COMUNICADO and"
               << "                  trim(leading '0' from g.NUMERO_GTA) = :NGTA)";
        valores.insert("NGTA", n);
    }
    // Newest communications first. On the same date the higher code comes first, then by farm and
    // producer name.
    linhas << "order by c.DATA_COMUNICADO desc, c.ID_COMUNICADO DESC, pro.RAZAO_SOCIAL asc, pto.NOME_PRO asc";

    // The master is opened before the details, because each detail takes ID_COMUNICADO from the
    // master's current row. A database error shows its message and skips the counts and focus.
    try {
        q->clearSql();
        q->clearParams();
        for (const QString& l : linhas)
            q->addSql(l);
        for (auto it = valores.begin(); it != valores.end(); ++it)
            q->setParam(it.key(), it.value());
        q->open();
        // The animal and GTA queries get the same treatment: their fixed SQL, a tie to the master
        // by ID_COMUNICADO, and open.
        for (auto [d, sql] : {std::pair{animais, &kAnimais}, std::pair{gtas, &kGtas}}) {
            d->clearSql();
            d->clearParams();
            for (const QString& l : *sql)
                d->addSql(l);
            d->setMasterSource(q, "ID_COMUNICADO", "ID_COMUNICADO");
            d->open();
        }
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    // The counts are refreshed once all three queries are open.
    atualizarContagens();
    GridComunicados->setFocus();
}

void Tfrm_MovimentacaoAnimaisPesquisa::atualizarContagens()
{
    for (GridPanel* p : {painelComunicados, painelAnimais, painelGTAS})
        p->updateCount();
}

// Returns the current communication's code, or 0 when the query is closed, empty or has no current
// row. Every caller treats 0 as nothing chosen.
int Tfrm_MovimentacaoAnimaisPesquisa::comunicadoAtual() const
{
    const Dataset* q = DM->QryPesquisa;
    if (!q->active() || q->isEmpty() || q->row() < 0)
        return 0;
    return q->value("ID_COMUNICADO").toInt();
}

// Exports the communication grid through DM->ExcelGrid under a fixed file name.
void Tfrm_MovimentacaoAnimaisPesquisa::btnExcelComunicadosClick()
{
    DM->ExcelGrid(btnExcelComunicados, "Comunicados.xls", windowTitle(), "Erro ao Exportar Comunicados!", GridComunicados,
                  DM->QryPesquisa);
}

// The file name carries the current code, which is 0 when no communication is current.
void Tfrm_MovimentacaoAnimaisPesquisa::btnExcelAnimaisClick()
{
    DM->ExcelGrid(btnExcelAnimais, QStringLiteral("Animais do Comunicado Nº %1").arg(comunicadoAtual()), windowTitle(),
                  "Erro ao Exportar os Animais!", GridAnimais, DM->QrySegunda);
}

// Prints the current communication with the report for its type. The stored type text is turned
// back into a Tipo, and an unknown text prints nothing. Nothing happens without a current row or
// when DM_Relatorios is absent.
void Tfrm_MovimentacaoAnimaisPesquisa::btnImprimirClick()
{
    const int id = comunicadoAtual();
    if (id == 0 || !DM_Relatorios)
        return;
    const std::optional<Tipo> t = tipoDeTexto(DM->QryPesquisa->value("TIPO").toString());
    if (!t)
        return;
    switch (*t) {
    case Tipo::EntradaNascimento: DM_Relatorios->ComEntradaNascimento(id); break;
    case Tipo::EntradaCompra: DM_Relatorios->ComEntradaCompra(id); break;
    case Tipo::SaidaProdutor: DM_Relatorios->ComSaidaOutras(id); break;
    case Tipo::SaidaFrigorifico: DM_Relatorios->ComSaidaFrigorifico(id); break;
    }
}

// A communication tied to the digital protocol (ID_PROT not 0; the query turns null into 0) only
// loses that tie, and the search runs again afterwards. Any other one is deleted after a question
// whose default answer is No.
void Tfrm_MovimentacaoAnimaisPesquisa::btnExcluirClick()
{
    const int id = comunicadoAtual();
    if (id == 0)
        return;
    const ProtocoloDigital::Operacao operacao{ProtocoloDigital::TipoOperacao::Comunicado, id};
    if (DM->QryPesquisa->value("ID_PROT").toInt() != 0) {
        ProtocoloDigitalTela::removerVinculo(this, operacao, [this] { btnBuscarClick(); });
        return;
    }
    const std::optional<Tipo> t = tipoDeTexto(DM->QryPesquisa->value("TIPO").toString());
    // Entries warn that their animals stay registered, and exits that their animals are
    // reactivated. A type text that cannot be read gets the exit question.
    const QString pergunta =
        t && ehEntrada(*t)
            ? QStringLiteral("Deseja Realmente Excluir o Comunicado de Entrada Selecionado?\r\n\r\nA Exclusão do "
                             "Comunicado não irá Excluir os Animais Cadastrados, para excluir os Animais vá em>\r\n"
                             "Pesquisa > Cadastro de Animais\r\n\r\nSelecione o Grupo de Animais Cadastrados e Opte por "
                             "excluir.")
            : QStringLiteral("Deseja Realmente Excluir o Comunicado de Saída Selecionado?\r\n\r\nA Exclusão do "
                             "Comunicado irá reativar os animais.");
    if (Prompt::yesNo(windowTitle(), pergunta, Prompt::No, this))
        ExcluirComunicadoLocal();
}

// Deletes through excluir on DM->Conexao. On a database error it shows the message and leaves the
// list as it was.
void Tfrm_MovimentacaoAnimaisPesquisa::ExcluirComunicadoLocal()
{
    const int id = comunicadoAtual();
    ResultadoExclusao r;
    try {
        r = excluir(*DM->Conexao, id);
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    QString texto = QStringLiteral("Comunicado Excluído com Sucesso!");
    // The animals excluir left unchanged are listed up to 30. For example, 45 kept animals show 30
    // numbers followed by "... e mais 15".
    if (!r.mantidos.isEmpty()) {
        QStringList numeros;
        for (qint64 n : r.mantidos.mid(0, 30))
            numeros << QString::number(n);
        if (r.mantidos.size() > 30)
            numeros << QStringLiteral("... e mais %1").arg(r.mantidos.size() - 30);
        texto += QStringLiteral("\r\n\r\nEstes animais foram alterados por outra operação depois da saída e ficaram "
                                "como estão:\r\n") +
                 numeros.join("\r\n");
    }
    Prompt::information(windowTitle(), texto, this);
    // The search runs again so the deleted communication leaves the list.
    btnBuscarClick();
}

// Sends the current communication to the digital protocol. The grids and this button are handed to
// the protocol screen along with the operation.
void Tfrm_MovimentacaoAnimaisPesquisa::btn_EnviarProtocoloClick()
{
    const int id = comunicadoAtual();
    if (id == 0)
        return;
    ProtocoloDigitalTela::enviar(this, {ProtocoloDigital::TipoOperacao::Comunicado, id},
                                 {GridAnimais, GridComunicados, GridGTAS, btn_EnviarProtocolo}, [this](int idProt) {
                                     // After sending, the search runs again and the row is found
                                     // by its new protocol number, because the search reopens the
                                     // result.
                                     btnBuscarClick();
                                     DM->QryPesquisa->locate("ID_PROT", idProt);
                                 });
}
