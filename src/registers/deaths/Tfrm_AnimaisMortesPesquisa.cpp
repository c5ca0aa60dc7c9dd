/*
 * Builds the death-notice search: the filter boxes feed one query of the notices into
 * DM->QryPesquisa, and DM->QrySegunda, bound to it as master, lists the animals of the current
 * notice. btnBuscarClick closes the data module's queries, rebuilds the SQL from the filters and
 * reopens both. Every action that changes a notice ends in buscarDeNovo, which searches again and
 * moves back to the notice by its ID. Editing and deleting first read the notice's protocol link.
 * The photo window reads the current row of DM->QryPesquisa itself, so that row must stay current
 * while it is open.
 */
#include "Tfrm_AnimaisMortesPesquisa.h"
#include "ComponentesMortes.h"
#include "Mortes.h"
#include "Tfrm_AnimaisMortes.h"
#include "Tfrm_AnimaisMortes_FotoBrinco.h"
#include "core/TDM.h"
#include "data/DisplayFormat.h"
#include "registers/FaixaSisbov.h"
#include "registers/FiltrosPesquisa.h"
#include "registers/protocol/ProtocoloDigitalTela.h"
#include "reports/TDM_Relatorios.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include "widgets/ModalForms.h"
#include "widgets/Prompt.h"
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

using ComponentesMortes::botaoIcone;

namespace {

// Fixed title of the print choice prompt, used instead of the window title.
const QString kTitulo = QStringLiteral("Telva");

// The age of an animal row: typed for an animal without tag, else from its birth to its death.
const QString kIdade = QStringLiteral(
    "case when ma.NRO_SISBOV < 9999 then ma.IDADE else datediff(month from a.DATA_NASC to ma.DATA_MORTE) end");

} // namespace

// PesquisaPeriodo receives a query for the earliest and latest notice date in MORTES. The filter
// widgets, btnBuscar, grpFiltros and layoutFiltros used below are not declared in this class, so
// they come from that base.
Tfrm_AnimaisMortesPesquisa::Tfrm_AnimaisMortesPesquisa(QWidget* parent)
    : PesquisaPeriodo({"select min(c.DATA) inicio, max(c.DATA) fim from mortes c", "S", FaixaSisbov::Variante::A},
                      parent)
{
    setObjectName("frm_AnimaisMortesPesquisa");
    setWindowTitle("Pesquisa de Mortes");
    auto* lay = new QVBoxLayout(this);

    QGridLayout* g = layoutFiltros;
    g->setVerticalSpacing(2);
    // Lets both period boxes go down to diaZero() instead of QDateEdit's default minimum date.
    for (QDateEdit* d : {edtDataInicio, edtDataFim})
        d->setMinimumDate(diaZero());
    for (QLineEdit* e : {edtNProprietario, edtNPropriedade})
        e->setMaximumWidth(70);
    // The producer and farm boxes go on two rows, labelled as origin. The range boxes then take
    // grid column 3 and the period boxes column 4, rows 0 and 1, with btnBuscar at row 3, column
    // 5.
    dispor(g, {.duasLinhas = true,
               .colunasPropriedade = 1,
               .proprietario = "Proprietário Origem",
               .propriedade = "Propriedade Origem"});
    Caixas::rotular(g, "Sisbov/Manejo Inicial", edtSisbovInicial, 0, 3);
    Caixas::rotular(g, "Sisbov/Manejo Final", edtSisbovFinal, 1, 3);
    Caixas::rotular(g, QString("Período dos Comunicados Entre:"), edtDataInicio, 0, 4);
    Caixas::rotular(g, "e", edtDataFim, 1, 4);
    g->addWidget(btnBuscar, 3, 5);
    g->setColumnStretch(2, 2);
    lay->addWidget(grpFiltros);

    auto* botoes = new QHBoxLayout;
    btnEditar = botaoIcone(this, "btnEditar", QStyle::SP_FileDialogDetailedView, QString("Editar a morte selecionada"));
    btnExcluir = botaoIcone(this, "btnExcluir", QStyle::SP_TrashIcon,
                            QString("Excluir a morte selecionada (ou remover o vínculo com o protocolo)"));
    btnImprimir = Caixas::novoBotao(this, "btnImprimir", "Imprimir");
    btn_Fotos = botaoIcone(this, "btn_Fotos", QStyle::SP_DirIcon, QString("Fotos dos brincos"));
    btnExcelMortes = botaoIcone(this, "btnExcelMortes", QStyle::SP_DialogSaveButton,
                                QString("Exportar as mortes para o Excel"));
    btnExcelAnimais = botaoIcone(this, "btnExcelAnimais", QStyle::SP_DialogSaveButton,
                                 QString("Exportar os animais da morte para o Excel"));
    btn_EnviarProtocolo = Caixas::novoBotao(this, "btn_EnviarProtocolo", "Enviar para o Protocolo");
    // The element type is spelled out because the buttons are QToolButton and QPushButton, and a
    // plain braced list could not deduce one type for them.
    for (QWidget* w : std::initializer_list<QWidget*>{btnEditar, btnExcluir, btnImprimir, btn_Fotos, btnExcelMortes,
                                                      btnExcelAnimais})
        botoes->addWidget(w);
    botoes->addStretch(1);
    botoes->addWidget(btn_EnviarProtocolo);
    lay->addLayout(botoes);

    // Notices on the left and animals on the right, sharing the width 3 to 2.
    auto* divisao = new QSplitter(Qt::Horizontal, this);
    GridMortes = new DBGrid(divisao);
    GridMortes->setObjectName("GridMortes");
    GridMortes->setAccessibleName("Mortes");
    GridMortes->setDataset(DM->QryPesquisa);
    // These field names must match the aliases selected in btnBuscarClick, such as QTD, QTD_FOTOS
    // and NOME_PRO.
    GridMortes->setColumns({{"ID", QString("Código"), 60},
                            {"ID_PROT", QString("Nº Prot"), 60},
                            {"DATA", "Data", 80},
                            {"COD_PROPRIEDADE", "#", 40},
                            {"ID_SISBOV", "ID Sisbov", 80},
                            {"RAZAO_SOCIAL", "Propriedade Rural", 160},
                            {"COD_PROPRIETARIO", "#", 40},
                            {"NOME_PRO", "Produtor Rural", 160},
                            {"QTD", "Qtd", 45},
                            {"QTD_FOTOS", QString("Nº Fotos"), 60}});
    GridAnimais = new DBGrid(divisao);
    GridAnimais->setObjectName("GridAnimais");
    GridAnimais->setAccessibleName("Animais da morte");
    GridAnimais->setDataset(DM->QrySegunda);
    // These field names must match the aliases built in abrirAnimais, including the computed IDADE
    // and ERAS.
    GridAnimais->setColumns({{"NRO_SISBOV", QString("Nº Sisbov"), 170},
                             {"TIPO", "Tipo", 80},
                             {"CAUSA", "Causa", 150},
                             {"RACA", QString("Raça"), 40},
                             {"SEXO", "Sexo", 40},
                             {"DATA_NASC", "Nascimento", 80},
                             {"IDADE", "Idade", 45},
                             {"ERAS", "ERA", 100}});
    divisao->setStretchFactor(0, 3);
    divisao->setStretchFactor(1, 2);
    lay->addWidget(divisao, 1);

    connect(btnBuscar, &QPushButton::clicked, this, &Tfrm_AnimaisMortesPesquisa::btnBuscarClick);
    connect(btnEditar, &QToolButton::clicked, this, &Tfrm_AnimaisMortesPesquisa::btnEditarClick);
    connect(btnExcluir, &QToolButton::clicked, this, &Tfrm_AnimaisMortesPesquisa::btnExcluirClick);
    connect(btnImprimir, &QPushButton::clicked, this, &Tfrm_AnimaisMortesPesquisa::btnImprimirClick);
    connect(btn_Fotos, &QToolButton::clicked, this, &Tfrm_AnimaisMortesPesquisa::btn_FotosClick);
    connect(btnExcelMortes, &QToolButton::clicked, this, &Tfrm_AnimaisMortesPesquisa::btnExcelMortesClick);
    connect(btnExcelAnimais, &QToolButton::clicked, this, &Tfrm_AnimaisMortesPesquisa::btnExcelAnimaisClick);
    connect(btn_EnviarProtocolo, &QPushButton::clicked, this, &Tfrm_AnimaisMortesPesquisa::btn_EnviarProtocoloClick);
    // A double-click on a notice acts as the edit button.
    connect(GridMortes, &DBGrid::rowDoubleClicked, this, &Tfrm_AnimaisMortesPesquisa::btnEditarClick);
    // Each reload of the animal rows passes through formatarNumeros, which returns at once when
    // the field already has its display hook.
    connect(DM->QrySegunda, &Dataset::rowsReset, this, &Tfrm_AnimaisMortesPesquisa::formatarNumeros);
    resize(1200, 650);
}

// Returns 0 when the query is closed or empty, has no current row, or has no ID field. Every
// button handler treats 0 as "do nothing".
int Tfrm_AnimaisMortesPesquisa::idAtual() const
{
    const Dataset* q = DM->QryPesquisa;
    if (!q->active() || q->isEmpty() || q->row() < 0)
        return 0;
    const Field* f = q->findField("ID");
    return f ? f->asInteger() : 0;
}

// The shared queries are closed before any SQL is built. A rejected range stops the search before
// the notice query changes. On a database error the message is shown and false is returned, so
// buscarDeNovo will not try to locate a row.
bool Tfrm_AnimaisMortesPesquisa::btnBuscarClick()
{
    DM->FecharQrys();
    Dataset* q = DM->QryPesquisa;
    FiltrosPesquisa filtros;
    filtros.produtorPropriedade(*this);
    // The notice holds at least one animal row within the range.
    if (!filtros.faixa(edtSisbovInicial, edtSisbovFinal, "ma", [](const QString& condicao) {
            return "      and exists (select 1 from MORTES_ANIMAIS ma where ma.ID_MORTE = m.ID\n" + condicao + ")";
        }))
        return false;
    filtros.periodo(edtDataInicio, edtDataFim, "m.DATA");

    q->addSql("select m.ID, m.ID_PROT, m.DATA, m.DESTINO, m.COD_PROPRIEDADE, m.COD_PROPRIETARIO,");
    q->addSql("       pr.ID_SISBOV, trim(pr.NIRF) as NIRF, pr.RAZAO_SOCIAL,");
    // "first 1" keeps a single state registration when the producer has several at the farm; the
    // column is null when there is none.
    q->addSql("       (select first 1 i.INSCRICAO from INSCRICOES i where i.COD_PROPRIEDADE = m.COD_PROPRIEDADE and");
    q->addSql("        i.COD_PROPRIETARIO = m.COD_PROPRIETARIO) as INSCRICAO_ESTADUAL,");
    q->addSql("       trim(pt.CPF_CGC) as CPF_CGC, pt.NOME_PRO,");
    // Both counts are correlated per notice. QTD_FOTOS counts only rows with a stored photo, which
    // is why the photo window is followed by a new search.
    q->addSql("       (select count(*) from MORTES_ANIMAIS ma where ma.ID_MORTE = m.ID) as QTD,");
    q->addSql("       (select count(*) from MORTES_ANIMAIS ma where ma.ID_MORTE = m.ID and ma.FOTO_BRINCO is not null)"
              " as QTD_FOTOS");
    q->addSql("from MORTES m");
    q->addSql("join PROPRIEDADES pr on pr.COD_PROPRIEDADE = m.COD_PROPRIEDADE");
    q->addSql("join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = m.COD_PROPRIETARIO");
    // "0 = 0" lets every filter line below start with "and".
    q->addSql("where 0 = 0");
    for (const QString& c : filtros.linhas())
        q->addSql(c);
    q->addSql("order by m.DATA desc, pr.RAZAO_SOCIAL asc, pt.NOME_PRO asc");
    try {
        // The filter parameters are bound before the query opens. The animal query is opened only
        // after the notice query has succeeded.
        filtros.aplicar(*q);
        q->open();
        abrirAnimais();
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return false;
    }
    if (!q->isEmpty())
        GridMortes->setFocus();
    return true;
}

// Rebuilds QrySegunda from nothing on each search (close, clear SQL and parameters).
// setMasterSource feeds the current notice's ID into :ID, so moving between notices reloads the
// animals.
void Tfrm_AnimaisMortesPesquisa::abrirAnimais()
{
    Dataset* a = DM->QrySegunda;
    a->close();
    a->clearSql();
    a->clearParams();
    a->addSql("select ma.ID as ID_LINHA, ma.NRO_SISBOV, ma.MANEJO, ma.TIPO, ma.CAUSA, ma.ID_MORTE, ma.DATA_MORTE,");
    // These cases repeat the kIdade test. For rows that pass it, race and birth are blank and sex
    // comes from the typed MORTES_ANIMAIS column; otherwise these values come from ANIMAIS. The
    // left join keeps animal rows that have no ANIMAIS match.
    a->addSql("       case when ma.NRO_SISBOV < 9999 then '' else a.RACA end as RACA,");
    a->addSql("       case when ma.NRO_SISBOV < 9999 or a.DATA_NASC is null then '' else");
    // Builds the birth date as text in SQL: day 5 and month 3 become "05/03/". The year is not
    // padded.
    a->addSql("         lpad(extract(day from a.DATA_NASC), 2, '0') || '/' || lpad(extract(month from a.DATA_NASC), 2, "
              "'0') || '/' || extract(year from a.DATA_NASC) end as DATA_NASC,");
    a->addSql("       case when ma.NRO_SISBOV < 9999 then ma.SEXO else substring(trim(a.SEXO) from 1 for 1) end");
    a->addSql("         as SEXO,");
    a->addSql("       " + kIdade + " as IDADE,");
    // Age 12 falls in "0 a 12 Meses", 13 in "13 a 24 Meses" and 37 in "+36 Meses". A null or
    // negative age matches no branch, and ERAS is null.
    a->addSql("       case when " + kIdade + " between 0 and 12 then '0 a 12 Meses'");
    a->addSql("            when " + kIdade + " between 13 and 24 then '13 a 24 Meses'");
    a->addSql("            when " + kIdade + " between 25 and 36 then '25 a 36 Meses'");
    a->addSql("            when " + kIdade + " >= 37 then '+36 Meses' end as ERAS");
    a->addSql("from MORTES_ANIMAIS ma");
    a->addSql("left join ANIMAIS a on a.NRO_SISBOV = ma.NRO_SISBOV");
    a->addSql("where ma.ID_MORTE = :ID");
    a->addSql("order by ma.NRO_SISBOV");
    a->setMasterSource(DM->QryPesquisa, "ID", "ID_MORTE");
    a->open();
    // Sets the number display right after this open; the rowsReset connection covers the later
    // reloads.
    formatarNumeros();
}

void Tfrm_AnimaisMortesPesquisa::formatarNumeros()
{
    // A pseudo-number reads as it is; a tag number in the grids' pattern. Every read of the animals (the
    // current notice moved) gives the columns their plain texts again, so this follows each one.
    Dataset* a = DM->QrySegunda;
    // The hook is installed only while QrySegunda is open and bound to QryPesquisa. An existing
    // hook is left in place, so it is never stacked.
    Field* f = a->active() && a->masterSource() == DM->QryPesquisa ? a->findField("NRO_SISBOV") : nullptr;
    if (!f || f->onGetText)
        return;
    f->onGetText = [](const Field&, const QVariant& v) {
        if (v.isNull())
            return QString();
        const qint64 n = v.toLongLong();
        // Mortes::semBrinco decides whether the number is shown as a plain integer or in the
        // grouped tag pattern.
        return Mortes::semBrinco(n) ? QString::number(n) : DisplayFormat::formatInteger("00  00  0000  000000 - 0", n);
    };
}

// With id 0 it only searches. After a failed search nothing is located. When the notice no longer
// exists, locate finds nothing.
void Tfrm_AnimaisMortesPesquisa::buscarDeNovo(int id)
{
    if (!btnBuscarClick())
        return;
    if (id != 0)
        DM->QryPesquisa->locate("ID", id);
}

// A notice linked to the digital protocol cannot be edited here. If reading the link fails, the
// error is shown and the list is searched again. The inner block destroys the edit window before
// the search reruns.
void Tfrm_AnimaisMortesPesquisa::btnEditarClick()
{
    const int id = idAtual();
    if (id == 0)
        return;
    try {
        if (const int prot = Mortes::idProt(*DM->Conexao, id); prot != 0) {
            Prompt::warning(windowTitle(),
                            QString("A morte Nº %1 já foi enviada ao Protocolo Digital (protocolo %2) e não "
                                              "pode ser alterada.\r\n\r\nRemova antes o vínculo com o protocolo.")
                                .arg(id)
                                .arg(prot),
                            this);
            return;
        }
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        buscarDeNovo(0);
        return;
    }
    {
        Tfrm_AnimaisMortes edicao;
        ModalForms::exec(&edicao);
    }
    buscarDeNovo(id);
}

void Tfrm_AnimaisMortesPesquisa::btnExcluirClick()
{
    const int id = idAtual();
    if (id == 0)
        return;
    // Built up front but used only for the unlink path.
    const ProtocoloDigital::Operacao operacao{ProtocoloDigital::TipoOperacao::Morte, id};
    int prot = 0;
    try {
        prot = Mortes::idProt(*DM->Conexao, id);
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        buscarDeNovo(0);
        return;
    }
    if (prot != 0) {
        // A notice filed with the protocol is never deleted here: the button removes its link instead.
        ProtocoloDigitalTela::removerVinculo(this, operacao, [this, id] { buscarDeNovo(id); });
        return;
    }
    // "No" is the default button, so pressing Enter does not delete.
    Prompt::Request r;
    r.kind = Prompt::Kind::Warning;
    r.title = windowTitle();
    r.text = QString("Tem certeza que deseja excluir o registro de morte Selecionado?");
    r.buttons = Prompt::Yes | Prompt::No;
    r.defaultButton = Prompt::No;
    if (Prompt::show(r, this) != Prompt::Yes)
        return;
    // The result counts the notice's tagged animals and how many of them were made active again.
    // For example, comBrinco 5 and reativados 3 add "2 animal(is)..." to the message.
    Mortes::ResultadoExclusao resultado;
    try {
        resultado = Mortes::excluir(*DM->Conexao, id);
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        // After a failed delete the same notice is found again. After a successful one, id 0 is
        // passed because the notice is gone.
        buscarDeNovo(id);
        return;
    }
    QString texto = QString("Morte Excluída com Sucesso!\r\n\r\nAnimais foram reativados!");
    if (resultado.reativados < resultado.comBrinco)
        texto += QString("\r\n\r\n%1 animal(is) continua(m) como está(ão): consta(m) em outra morte ou "
                                   "mudou(aram) de situação depois desta.")
                     .arg(resultado.comBrinco - resultado.reativados);
    Prompt::information(windowTitle(), texto, this);
    buscarDeNovo(0);
}

// Does nothing when no notice is current or the report module is absent. "Yes" (the default)
// prints the death list and "No" prints the photo notice.
void Tfrm_AnimaisMortesPesquisa::btnImprimirClick()
{
    const int id = idAtual();
    if (id == 0 || !DM_Relatorios)
        return;
    const bool lista =
        Prompt::yesNo(kTitulo,
                      QString("Sim : Para Relatório de Registro de Mortes\r\rNão : Para Comunicado de Sacrifício, "
                                        "Morte Natural ou Acidental"),
                      Prompt::Yes, this);
    if (lista)
        DM_Relatorios->Morte(id);
    else
        DM_Relatorios->Morte_Foto(id);
}

// Needs a current notice with at least one animal row. The photo window reads that notice from
// DM->QryPesquisa on its first show.
void Tfrm_AnimaisMortesPesquisa::btn_FotosClick()
{
    const int id = idAtual();
    const Dataset* a = DM->QrySegunda;
    if (id == 0 || !a->active() || a->isEmpty())
        return;
    {
        Tfrm_AnimaisMortes_FotoBrinco fotos;
        ModalForms::exec(&fotos);
    }
    // The photo count of the notice follows what was stored.
    buscarDeNovo(id);
}

void Tfrm_AnimaisMortesPesquisa::btnExcelMortesClick()
{
    DM->ExcelGrid(btnExcelMortes, QStringLiteral("Morte de Animais"), windowTitle(),
                  QStringLiteral("Erro ao exportar lista de Morte!"), GridMortes, DM->QryPesquisa);
}

// The export title carries the notice's code, for example "Animais da Morte Nº 42" for ID 42.
void Tfrm_AnimaisMortesPesquisa::btnExcelAnimaisClick()
{
    const int id = idAtual();
    if (id == 0)
        return;
    DM->ExcelGrid(btnExcelAnimais, QString("Animais da Morte Nº ") + QString::number(id), windowTitle(),
                  QStringLiteral("Erro ao exportar lista de animais mortos!"), GridAnimais, DM->QrySegunda);
}

// The callback's int argument is ignored; the list is searched again and returns to the same
// notice.
void Tfrm_AnimaisMortesPesquisa::btn_EnviarProtocoloClick()
{
    const int id = idAtual();
    if (id == 0)
        return;
    ProtocoloDigitalTela::enviar(this, {ProtocoloDigital::TipoOperacao::Morte, id}, {GridMortes, btn_EnviarProtocolo},
                                 [this, id](int) { buscarDeNovo(id); });
}
