/*
 * Searches the ownership changes and their animals, and acts on the current change.
 * btn_BuscarClick builds the search SQL on the shared DM->QryPesquisa from the filter boxes and
 * opens it. It then ties DM->QrySegunda to that query through ID_ALTERACAOPOSSE, so the animals
 * grid shows the current change's animals. The new, edit, delete, print and send actions read the
 * current row through atual and protocoloAtual, and most of them then call buscarDeNovo to rerun
 * the search and return to the change. The edit screen learns what to do from DM->PesquisaModo,
 * which is set just before that screen is made.
 */
#include "Tfrm_AlteracaoPosse_Pesquisa.h"
#include "AlteracaoPosse.h"
#include "Tfrm_AlteracaoPosse.h"
#include "core/TDM.h"
#include "registers/FiltrosPesquisa.h"
#include "registers/protocol/ProtocoloDigitalTela.h"
#include "reports/TDM_Relatorios.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include "widgets/ModalForms.h"
#include "widgets/Prompt.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTituloAplicacao = QStringLiteral("Telva");

// A picture button: its hint is what a screen reader reads.
QToolButton* botaoFigura(QWidget* pai, const char* nome, QStyle::StandardPixmap figura, const QString& dica)
{
    // The button is parented to pai, so it is deleted with the dialog. The accessible name repeats
    // the tooltip because the button shows only an icon.
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setIcon(pai->style()->standardIcon(figura));
    b->setIconSize(QSize(24, 24));
    b->setToolTip(dica);
    b->setAccessibleName(dica);
    // The frame stays drawn even when the mouse is not over the button.
    b->setAutoRaise(false);
    return b;
}

} // namespace

Tfrm_AlteracaoPosse_Pesquisa::Tfrm_AlteracaoPosse_Pesquisa(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_AlteracaoPosse_Pesquisa");
    setWindowTitle(QStringLiteral("Alteração de Posse de Animais"));
    auto* lay = new QVBoxLayout(this);

    grpFiltros = new QGroupBox(QStringLiteral("Filtros"), this);
    grpFiltros->setObjectName("grpFiltros");
    auto* g = new QGridLayout(grpFiltros);
    edt_NProprietario = Caixas::novaCaixa(grpFiltros, "edt_NProprietario");
    Caixas::digitos(edt_NProprietario, 9);
    edt_Proprietario = Caixas::novaMaiuscula(grpFiltros, "edt_Proprietario", 100);
    edt_NPropriedade = Caixas::novaCaixa(grpFiltros, "edt_NPropriedade");
    Caixas::digitos(edt_NPropriedade, 9);
    edt_IDSisbov = Caixas::novaCaixa(grpFiltros, "edt_IDSisbov");
    Caixas::digitos(edt_IDSisbov, 18);
    edt_Propriedade = Caixas::novaMaiuscula(grpFiltros, "edt_Propriedade", 100);
    edt_SisbovInicial = Caixas::novaCaixa(grpFiltros, "edt_SisbovInicial");
    edt_SisbovFinal = Caixas::novaCaixa(grpFiltros, "edt_SisbovFinal");
    for (QLineEdit* e : {edt_SisbovInicial, edt_SisbovFinal})
        Caixas::permitidos(e, QStringLiteral("0123456789 "), 15);
    edt_NProprietario->setMaximumWidth(80);
    edt_NPropriedade->setMaximumWidth(80);
    Caixas::rotular(g, "#", edt_NProprietario, 0, 0);
    Caixas::rotular(g, QStringLiteral("Proprietário"), edt_Proprietario, 0, 1, 3);
    Caixas::rotular(g, "#", edt_NPropriedade, 1, 0);
    Caixas::rotular(g, "ID Sisbov", edt_IDSisbov, 1, 1);
    Caixas::rotular(g, "Propriedade Rural", edt_Propriedade, 1, 2, 2);
    Caixas::rotular(g, "Sisbov/Manejo Inicial", edt_SisbovInicial, 2, 0, 2);
    Caixas::rotular(g, "Sisbov/Manejo Final", edt_SisbovFinal, 2, 2);
    // Both code boxes are labelled only "#", so each gets a name that tells them apart.
    Caixas::nomear(edt_NProprietario, QStringLiteral("# Proprietário"));
    Caixas::nomear(edt_NPropriedade, QStringLiteral("# Propriedade"));
    btn_Buscar = Caixas::novoBotao(grpFiltros, "btn_Buscar", "Buscar...");
    // As the dialog's default button, Buscar runs when Enter is pressed in any filter box.
    btn_Buscar->setDefault(true);
    g->addWidget(btn_Buscar, 5, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 2);
    lay->addWidget(grpFiltros);

    auto* acoes = new QHBoxLayout;
    btn_Novo = botaoFigura(this, "btn_Novo", QStyle::SP_FileIcon, QStringLiteral("Nova Alteração de Posse"));
    btn_Editar = botaoFigura(this, "btn_Editar", QStyle::SP_FileDialogDetailedView, QStringLiteral("Editar"));
    btn_Excluir = botaoFigura(this, "btn_Excluir", QStyle::SP_TrashIcon, QStringLiteral("Excluir"));
    btn_Imprimir = Caixas::novoBotao(this, "btn_Imprimir", "Imprimir");
    btn_EnviarProtocolo = Caixas::novoBotao(this, "btn_EnviarProtocolo", "Enviar para o Protocolo");
    btn_ExcelAlteracoes = botaoFigura(this, "btn_ExcelAlteracoes", QStyle::SP_DialogSaveButton,
                                      QStringLiteral("Exportar Alterações de Posse para Excel"));
    btn_ExcelAnimais = botaoFigura(this, "btn_ExcelAnimais", QStyle::SP_DialogSaveButton,
                                   QStringLiteral("Exportar Animais para Excel"));
    // The casts give the initializer list one element type, since tool buttons and push buttons
    // are mixed here.
    for (QWidget* w : {static_cast<QWidget*>(btn_Novo), static_cast<QWidget*>(btn_Editar),
                       static_cast<QWidget*>(btn_Excluir), static_cast<QWidget*>(btn_Imprimir),
                       static_cast<QWidget*>(btn_EnviarProtocolo)})
        acoes->addWidget(w);
    // The stretch pushes the two export buttons to the far end of the row.
    acoes->addStretch(1);
    acoes->addWidget(btn_ExcelAlteracoes);
    acoes->addWidget(btn_ExcelAnimais);
    lay->addLayout(acoes);

    auto* divisao = new QSplitter(Qt::Horizontal, this);
    GridResultado = new DBGrid(divisao);
    GridResultado->setObjectName("GridResultado");
    GridResultado->setAccessibleName(QStringLiteral("Alterações de Posse"));
    // Both grids show shared DM queries: the changes come from QryPesquisa and the animals from
    // QrySegunda.
    GridResultado->setDataset(DM->QryPesquisa);
    GridResultado->setColumns({{"ID_ALTERACAOPOSSE", "#"},
                               {"ID_PROT", QStringLiteral("Nº Prot")},
                               {"DATA_HORA", "Data/Hora", 145},
                               {"COD_PROPRIEDADE", "#"},
                               {"ID_SISBOV", "ID Sisbov"},
                               {"RAZAO_SOCIAL", "Propriedade", 180},
                               {"COD_PROPRIETARIO", "#"},
                               {"NOME_PRO", "Produtor", 180},
                               {"CPF_CGC_DESTINO", "Destino", 130},
                               {"NOME_PRO_DESTINO", "Produtor de Destino", 180}});
    GridAnimais = new DBGrid(divisao);
    GridAnimais->setObjectName("GridAnimais");
    GridAnimais->setAccessibleName(QStringLiteral("Animais da Alteração de Posse"));
    GridAnimais->setDataset(DM->QrySegunda);
    GridAnimais->setColumns({{"NRO_SISBOV", QStringLiteral("Nº Sisbov"), 170}});
    // A 4:1 split gives the changes list four fifths of the width at the start.
    divisao->setStretchFactor(0, 4);
    divisao->setStretchFactor(1, 1);
    lay->addWidget(divisao, 1);

    connect(btn_Buscar, &QPushButton::clicked, this, &Tfrm_AlteracaoPosse_Pesquisa::btn_BuscarClick);
    connect(btn_Novo, &QToolButton::clicked, this, &Tfrm_AlteracaoPosse_Pesquisa::btn_NovoClick);
    connect(btn_Editar, &QToolButton::clicked, this, &Tfrm_AlteracaoPosse_Pesquisa::btn_EditarClick);
    connect(btn_Excluir, &QToolButton::clicked, this, &Tfrm_AlteracaoPosse_Pesquisa::btn_ExcluirClick);
    connect(btn_Imprimir, &QPushButton::clicked, this, &Tfrm_AlteracaoPosse_Pesquisa::btn_ImprimirClick);
    connect(btn_EnviarProtocolo, &QPushButton::clicked, this, &Tfrm_AlteracaoPosse_Pesquisa::btn_EnviarProtocoloClick);
    connect(btn_ExcelAlteracoes, &QToolButton::clicked, this, &Tfrm_AlteracaoPosse_Pesquisa::btn_ExcelAlteracoesClick);
    connect(btn_ExcelAnimais, &QToolButton::clicked, this, &Tfrm_AlteracaoPosse_Pesquisa::btn_ExcelAnimaisClick);
    resize(1150, 620);
}

Tfrm_AlteracaoPosse_Pesquisa::~Tfrm_AlteracaoPosse_Pesquisa()
{
    // Clears the master link set by btn_BuscarClick, so the shared QrySegunda no longer hangs on
    // QryPesquisa once this window is gone. It is skipped when DM is null.
    if (DM)
        DM->QrySegunda->setMasterSource(nullptr);
}

void Tfrm_AlteracaoPosse_Pesquisa::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // m_mostrado limits FormShow to the first show, so later show events leave the current results
    // alone.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void Tfrm_AlteracaoPosse_Pesquisa::FormShow()
{
    // Closing both shared queries makes the grids start empty instead of showing rows that another
    // screen left in them.
    DM->FecharQry(DM->QryPesquisa);
    DM->FecharQry(DM->QrySegunda);
}

int Tfrm_AlteracaoPosse_Pesquisa::atual() const
{
    const Dataset* q = DM->QryPesquisa;
    // Returns 0 when the query is closed or has no rows; every action treats 0 as "no current
    // change".
    return q->active() && !q->isEmpty() ? q->value("ID_ALTERACAOPOSSE").toInt() : 0;
}

int Tfrm_AlteracaoPosse_Pesquisa::protocoloAtual() const
{
    const Dataset* q = DM->QryPesquisa;
    // A change never sent has a null ID_PROT, which toInt turns into 0. The callers read 0 as "not
    // sent".
    return q->active() && !q->isEmpty() ? q->value("ID_PROT").toInt() : 0;
}

void Tfrm_AlteracaoPosse_Pesquisa::btn_BuscarClick()
{
    Dataset* q = DM->QryPesquisa;
    Dataset* animais = DM->QrySegunda;
    // Both queries are closed before new SQL is added, the animals query first because it is keyed
    // on the search's current row.
    DM->FecharQry(animais);
    DM->FecharQry(q);
    // The two subselects take the first inscription of the origin producer and of the destination
    // producer on the same farm. QTD counts the change's animals. "WHERE 0 = 0" gives the filters
    // a clause to append their conditions to.
    for (const char* l :
         {"SELECT", "       ap.ID_AlteracaoPosse,", "       ap.COD_PROPRIEDADE,", "       ap.COD_PROPRIETARIO,",
          "       (Select first 1 I.inscricao from inscricoes i where i.Cod_Propriedade = ap.COD_PROPRIEDADE and "
          "i.Cod_Proprietario = ap.COD_PROPRIETARIO)as INSCRICAO_ESTADUAL_ORIGEM,",
          "       ap.COD_PROPRIETARIO_DESTINO,",
          "       (Select first 1 I.inscricao from inscricoes i where i.Cod_Propriedade = ap.COD_PROPRIEDADE and "
          "i.Cod_Proprietario = ap.COD_PROPRIETARIO_DESTINO)as INSCRICAO_ESTADUAL_DESTINO,",
          "       ap.Data_Hora,", "       ap.Data,", "       ap.MOTIVO,", "       ap.JUSTIFICATIVA,", "       ap.ID_Prot,",
          "       pr.RAZAO_SOCIAL,", "       pr.ID_SISBOV,", "       pt.NOME_PRO,",
          "       trim(pt.CPF_CGC) as CPF_CGC,",
          "       ptd.NOME_PRO as NOME_PRO_DESTINO,", "       trim(ptd.CPF_CGC) as CPF_CGC_DESTINO,",
          "       (select count(*) from alteracaoposse_animais pdaa where pdaa.ID_AlteracaoPosse = "
          "ap.ID_AlteracaoPosse)as QTD",
          "FROM alteracaoposse ap", "     INNER JOIN propriedades pr ON (ap.COD_PROPRIEDADE = pr.COD_PROPRIEDADE)",
          "     INNER JOIN proprietarios pt ON (ap.COD_PROPRIETARIO = pt.COD_PROPRIETARIO)",
          "     INNER JOIN proprietarios ptd ON (ap.COD_PROPRIETARIO_DESTINO = ptd.COD_PROPRIETARIO)", "WHERE 0 = 0"})
        q->addSql(QString::fromLatin1(l));
    // The filters add their conditions to q's SQL as they are called. aplicar runs only after the
    // ORDER BY is in place and before open.
    FiltrosPesquisa filtros(*q);
    // The producer filters are the origin producer's.
    filtros.produtorPropriedade(edt_NProprietario, edt_Proprietario, edt_NPropriedade, edt_IDSisbov, edt_Propriedade);
    // The changes that hold an animal of the range. This table keeps no management number: digits 9 to 14 of
    // the number are it.
    if (!filtros.faixa(edt_SisbovInicial, edt_SisbovFinal, "aa", [](QString condicao) {
            // The range text refers to aa.MANEJO, so it is rewritten to digits 9 to 14 of the
            // number. For example, NRO_SISBOV "123456789012345" gives "901234".
            condicao.replace(QLatin1String("aa.MANEJO"), QLatin1String("Substring(aa.NRO_SISBOV from 9 for 6)"));
            // The range becomes a subselect, so a change is listed when any one of its animals
            // falls in the range. "1 = 1" gives the range condition a clause to follow.
            return "      and ap.ID_AlteracaoPosse in (select aa.ID_ALTERACAOPOSSE from ALTERACAOPOSSE_ANIMAIS aa "
                   "where 1 = 1\n" +
                   condicao + ")";
        }))
        return;
    // The newest changes come first.
    q->addSql("ORDER BY ap.ID_AlteracaoPosse DESC");
    try {
        filtros.aplicar();
        q->open();
        // :ID_ALTERACAOPOSSE is filled from QryPesquisa's field of the same name through the
        // master link below.
        for (const char* l : {"SELECT", "       a.ID_AlteracaoPosse,", "       a.ID_AlteracaoPosse_Animal,",
                              "       a.NRO_SISBOV,", "       a.RACA,", "       trim(a.SEXO) as SEXO,",
                              "       a.DT_NASCIMENTO,",
                              "       a.DT_IDENTIFICACAO", "FROM alteracaoposse_animais a",
                              "WHERE a.ID_AlteracaoPosse = :ID_ALTERACAOPOSSE", "ORDER BY a.NRO_SISBOV ASC"})
            animais->addSql(QString::fromLatin1(l));
        animais->setMasterSource(q, "ID_ALTERACAOPOSSE", "ID_ALTERACAOPOSSE");
        animais->open();
        DM->QryPesquisaAfterOpen(*animais);
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
    }
}

void Tfrm_AlteracaoPosse_Pesquisa::buscarDeNovo(int id)
{
    // The search reuses the filter boxes as they stand, so the change may no longer be listed.
    // When the search failed, q is inactive and no row is moved.
    btn_BuscarClick();
    Dataset* q = DM->QryPesquisa;
    if (q->active() && !q->locate("ID_ALTERACAOPOSSE", id))
        q->first();
}

void Tfrm_AlteracaoPosse_Pesquisa::btn_NovoClick()
{
    // The mode is set before the edit screen is made.
    DM->PesquisaModo = QStringLiteral("Adicionar");
    int salva = 0;
    {
        Tfrm_AlteracaoPosse f;
        if (ModalForms::exec(&f) == QDialog::Accepted)
            salva = f.idAlteracaoPosse();
    }
    // salva stays 0 when the screen was cancelled, and then the list is left as it was.
    if (salva)
        buscarDeNovo(salva);
}

void Tfrm_AlteracaoPosse_Pesquisa::btn_EditarClick()
{
    const int id = atual();
    if (!id)
        return;
    // A change with a protocol number is refused here, before the edit screen opens.
    if (protocoloAtual() != 0) {
        Prompt::information(windowTitle(),
                            QStringLiteral("Esta alteração de posse já foi enviada ao Protocolo Digital e não pode ser "
                                           "alterada."),
                            this);
        return;
    }
    // In this mode the edit screen works on the change that is current in the search result.
    DM->PesquisaModo = QStringLiteral("Editar");
    {
        Tfrm_AlteracaoPosse f;
        ModalForms::exec(&f);
    }
    // The search is rerun even when the edit was cancelled, since the id is already known.
    buscarDeNovo(id);
}

void Tfrm_AlteracaoPosse_Pesquisa::btn_ExcluirClick()
{
    const int id = atual();
    if (!id)
        return;
    const ProtocoloDigital::Operacao operacao{ProtocoloDigital::TipoOperacao::AlteracaoPosse, id};
    // A sent change is never deleted here: only its protocol link is removed, and the callback
    // reruns the search.
    if (protocoloAtual() != 0) {
        ProtocoloDigitalTela::removerVinculo(this, operacao, [this, id] { buscarDeNovo(id); });
        return;
    }
    Prompt::Request r;
    r.kind = Prompt::Kind::Question;
    r.title = QStringLiteral("Excluir");
    r.text = QStringLiteral("Deseja excluir a alteração de posse?Deseja continuar?");
    r.buttons = Prompt::Yes | Prompt::No;
    r.defaultButton = Prompt::Yes;
    if (Prompt::show(r, this) != Prompt::Yes)
        return;
    try {
        // If the delete fails, the error is shown and the list is left as it was.
        AlteracaoPosse::excluir(*DM->Conexao, id);
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    // The search is rerun before the message, so the deleted change is already gone from the list.
    // For id 57 the message reads "Alteração Nº57".
    btn_BuscarClick();
    Prompt::information(kTituloAplicacao, QStringLiteral("Alteração Nº%1\rFoi removida com sucesso!").arg(id), this);
}

void Tfrm_AlteracaoPosse_Pesquisa::btn_ImprimirClick()
{
    // Nothing happens when there is no current change or when DM_Relatorios is null.
    if (const int id = atual(); id && DM_Relatorios)
        DM_Relatorios->AlteracaoPosse(id);
}

void Tfrm_AlteracaoPosse_Pesquisa::btn_EnviarProtocoloClick()
{
    const int id = atual();
    if (!id)
        return;
    // Passes the two grids and the send button to enviar. The callback ignores its int and returns
    // to the change.
    ProtocoloDigitalTela::enviar(this, {ProtocoloDigital::TipoOperacao::AlteracaoPosse, id},
                                 {GridResultado, GridAnimais, btn_EnviarProtocolo}, [this, id](int) { buscarDeNovo(id); });
}

void Tfrm_AlteracaoPosse_Pesquisa::btn_ExcelAlteracoesClick()
{
    // Exports GridResultado with the rows of QryPesquisa.
    DM->ExcelGrid(btn_ExcelAlteracoes, QStringLiteral("Alteração de Posse"), windowTitle(),
                  QStringLiteral("Erro ao Exportar Alterações de Posse!"), GridResultado, DM->QryPesquisa);
}

void Tfrm_AlteracaoPosse_Pesquisa::btn_ExcelAnimaisClick()
{
    // The title carries the current change's number; with no current change it reads "Nº 0".
    DM->ExcelGrid(btn_ExcelAnimais, QStringLiteral("Animais da Alteração de Posse Nº %1").arg(atual()), windowTitle(),
                  QStringLiteral("Erro ao Exportar os Animais!"), GridAnimais, DM->QrySegunda);
}
