#include "Tfrm_AnimaisPesquisaCadastros.h"
#include "DesfazerCadastro.h"
#include "core/RotinasSisbov.h"
#include "core/TDM.h"
#include "registers/FaixaSisbov.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/ModalProgress.h"
#include "widgets/Prompt.h"
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

namespace {

const QColor kVerdeDinheiro(192, 220, 192);   // 12639424
const QString kSucesso = QString("Lote de Cadastros Removido/Atualizado com Sucesso!");

// At most this many refused animals are named in the message; the rest are counted.
constexpr int kMaxListados = 30;

QString textoRecusa(const QList<DesfazerCadastro::Pendencia>& recusados)
{
    QString t = QString("Nenhum animal foi devolvido ao estoque: %1 operações lançadas depois do cadastro "
                                  "e não podem voltar ao estoque.\r\n\r\n")
                    .arg(recusados.size() == 1 ? QString("o animal abaixo tem")
                                               : QString("os animais abaixo têm"));
    for (int i = 0; i < recusados.size() && i < kMaxListados; ++i)
        t += RotinasSisbov::FormatarSisbovGrade(recusados[i].nroSisbov) + ": " + recusados[i].operacoes.join(", ") +
             "\r\n";
    if (recusados.size() > kMaxListados)
        t += QString("... e mais %1 animais.\r\n").arg(recusados.size() - kMaxListados);
    return t;
}

bool perguntar(QWidget* tela, const QString& texto)
{
    Prompt::Request r;
    r.kind = Prompt::Kind::Warning;
    r.title = tela->windowTitle();
    r.text = texto;
    r.buttons = Prompt::Yes | Prompt::No;
    r.defaultButton = Prompt::No;
    return Prompt::show(r, tela) == Prompt::Yes;
}

} // namespace

Tfrm_AnimaisPesquisaCadastros::Tfrm_AnimaisPesquisaCadastros(QWidget* parent) : PadraoPesquisa(parent)
{
    setObjectName("frm_AnimaisPesquisaCadastros");
    setWindowTitle(QString("Pesquisa de Cadastros de Animais"));

    criarCaixasFiltro(grpFiltros, false);
    // The codes come from the chooser; Tab passes them by.
    for (QLineEdit* e : {edtNProprietario, edtNPropriedade})
        e->setFocusPolicy(Qt::ClickFocus);
    FaixaSisbov::criarCaixas(grpFiltros, edtSisbovInicial, edtSisbovFinal);
    adicionarFiltro(QString("Proprietário"), edtProprietario, 0, 0, 2);
    adicionarFiltro("#", edtNProprietario, 0, 2);
    adicionarFiltro("Propriedade Rural", edtPropriedade, 1, 0, 2);
    adicionarFiltro("#", edtNPropriedade, 1, 2);
    adicionarFiltro("ID Sisbov", edtIDSisbov, 1, 3);
    adicionarFiltro("Sisbov/Manejo Inicial", edtSisbovInicial, 2, 0);
    adicionarFiltro("Sisbov/Manejo Final", edtSisbovFinal, 2, 1);
    Caixas::nomear(edtNProprietario, QString("Código do Proprietário"));
    Caixas::nomear(edtNPropriedade, QString("Código da Propriedade"));
    m_layoutFiltros->setColumnStretch(0, 3);
    m_layoutFiltros->setColumnStretch(1, 3);
    m_layoutFiltros->setColumnStretch(2, 1);
    m_layoutFiltros->setColumnStretch(3, 1);

    m_select = {"select c.ID,",
                "       c.DATA,",
                "       c.ID_COLETA,",
                "       (select coalesce(count(*),0) from COLETA_ANIMAIS where id_coleta = c.ID_COLETA)as QTD_Coleta,",
                "       c.COD_PROPRIEDADE,",
                "       pr.RAZAO_SOCIAL,",
                "       pr.ID_SISBOV,",
                "       trim(pr.NIRF) as NIRF,",
                "       pr.CIDADE_FAZ,",
                "       pr.ESTADO_FAZ,",
                "       c.COD_PROPRIETARIO,",
                "       pt.NOME_PRO,",
                "       trim(pt.CPF_CGC) as CPF_CGC,",
                "       (select count(*) from CADASTROS_ANIMAIS ca where ca.CADASTRO_ID = c.ID) as qtd_animais,",
                "       (select count(*) from CADASTROS_ANIMAIS ca, ANIMAIS a where a.NRO_SISBOV = ca.NRO_SISBOV and "
                "a.ORIGEM LIKE '%E%' and ca.CADASTRO_ID = c.ID) as qtd_consolidados",
                "from CADASTROS c,",
                "     PROPRIEDADES pr,",
                "     PROPRIETARIOS pt"};
    m_condicaoBase = "where pr.COD_PROPRIEDADE = c.COD_PROPRIEDADE and\n      pt.COD_PROPRIETARIO = c.COD_PROPRIETARIO";
    m_ordem = "order by c.DATA desc,\n         pr.RAZAO_SOCIAL asc,\n         pt.NOME_PRO asc,\n         c.ID desc";
    m_filtros = {{edtNProprietario, "pt.COD_PROPRIETARIO", Operador::Igual},
                 {edtProprietario, "pt.NOME_PRO", Operador::Contem},
                 {edtNPropriedade, "pr.COD_PROPRIEDADE", Operador::Igual},
                 {edtIDSisbov, "pr.ID_SISBOV", Operador::Igual},
                 {edtPropriedade, "pr.RAZAO_SOCIAL", Operador::Contem}};
    // The batches with at least one registration in the range. The registration rows a field collection
    // writes carry no management number of their own: the digits of the number that hold it are compared.
    m_faixa = {edtSisbovInicial, edtSisbovFinal, "ca.NRO_SISBOV", "Substring(ca.NRO_SISBOV from 9 for 6)",
               [](const QString& condicao) {
                   return "      and c.ID in (select distinct ca.CADASTRO_ID from CADASTROS_ANIMAIS ca where 1 = 1\n" +
                          condicao + ")";
               }};
    // An empty result shows the empty grids without a message.
    m_textoNenhum.clear();
    // The export writes XLSX; the suggested name says so.
    m_nomeArquivo = QString("Pesquisa de Lotes de Cadastros de Animais");
    m_textoErroExportacao = QString("Erro ao exportar pesquisa de lotes de cadastros de animais!");
    // There is no edit form for a batch.
    btnEditar->setVisible(false);
    btnExcluir->setText(QStringLiteral("Excluir Lote"));
    btnExcluir->setAccessibleName(QStringLiteral("Excluir Lote"));
    btnExcluir->setVisible(true);
    GridResultado->setAccessibleName(QStringLiteral("Lotes de Cadastro"));
    GridResultado->setColumns({{"ID", QString("Nº")},
                               {"ID_COLETA", "Coleta"},
                               {"DATA", "Data"},
                               {"QTD_ANIMAIS", "QTD"},
                               {"QTD_CONSOLIDADOS", "Extrato"},
                               {"COD_PROPRIEDADE", "#"},
                               {"RAZAO_SOCIAL", "Propriedade", 220},
                               {"ID_SISBOV", "ID Sisbov"},
                               {"COD_PROPRIETARIO", "#"},
                               {"NOME_PRO", QString("Proprietário"), 220},
                               {"CPF_CGC", "CPF/CNPJ"},
                               {"CIDADE_FAZ", QString("Município")},
                               {"ESTADO_FAZ", "UF"}});

    grpAnimais = new QGroupBox(QStringLiteral("Animais do Lote"), this);
    grpAnimais->setObjectName("grpAnimais");
    auto* la = new QVBoxLayout(grpAnimais);
    GridAnimais = new DBGrid(grpAnimais);
    GridAnimais->setObjectName("GridAnimais");
    GridAnimais->setAccessibleName(QStringLiteral("Animais do Lote"));
    // Several animals can be chosen for an undo of their own.
    GridAnimais->setSelectionMode(QAbstractItemView::ExtendedSelection);
    GridAnimais->setColumns({{"ID", QString("Nº")},
                             {"CADASTRO_ID", "Lote Cadastro"},
                             {"NRO_SISBOV", QString("Nº Sisbov"), 170},
                             {"MANEJO", "Manejo"},
                             {"DATA_IDENTIFICACAO", QString("Identificação")},
                             {"DATA_INCLUSAO", QString("Inclusão")},
                             {"DATA_LIBERACAO", QString("Liberação")},
                             {"DATA_NASC", "Nascimento"},
                             {"RACA", QString("Raça")},
                             {"RACA_ANIMAL", QString("Nome da Raça")},
                             {"SEXO", "Sexo"},
                             {"TIPO_ENTRADA", "Tipo da Entrada"}});
    GridAnimais->setDataset(DM->QrySegunda);
    // Animals confirmed by an imported extract in the highlight colour, the others in money green. The
    // number is laid out here: the query is read again for every batch, which resets display formats.
    GridAnimais->setCellStyle([](int row, const Field& f, int role) -> QVariant {
        const Dataset* d = DM->QrySegunda;
        if (role == Qt::DisplayRole && f.fieldName() == "NRO_SISBOV") {
            const QVariant v = d->valueAt(row, f.index());
            return v.isNull() ? QVariant() : QVariant(RotinasSisbov::FormatarSisbovGrade(v.toLongLong()));
        }
        if (role != Qt::BackgroundRole)
            return {};
        const Field* origem = d->findField("ORIGEM");
        if (!origem)
            return {};
        return d->valueAt(row, origem->index()).toString().contains('E') ? DM->Repasse.CorDestaque : kVerdeDinheiro;
    });
    la->addWidget(GridAnimais, 1);
    auto* botoes = new QHBoxLayout;
    btnExcelAnimais = Caixas::novoBotao(grpAnimais, "btnExcelAnimais", "Exportar Animais para Excel");
    btnExcluirAnimais = Caixas::novoBotao(grpAnimais, "btnExcluirAnimais", "Excluir Animais Selecionados");
    botoes->addWidget(btnExcelAnimais);
    botoes->addWidget(btnExcluirAnimais);
    botoes->addStretch(1);
    la->addLayout(botoes);
    static_cast<QVBoxLayout*>(layout())->addWidget(grpAnimais, 1);
    Caixas::ordemTab({edtProprietario, edtPropriedade, edtIDSisbov, edtSisbovInicial, edtSisbovFinal, btnBuscar});

    connect(edtProprietario, &EditButton::buttonClicked, this, &Tfrm_AnimaisPesquisaCadastros::edtProprietarioClickBtn);
    connect(btnExcelAnimais, &QPushButton::clicked, this, &Tfrm_AnimaisPesquisaCadastros::btnExcelAnimaisClick);
    connect(btnExcluir, &QPushButton::clicked, this, &Tfrm_AnimaisPesquisaCadastros::btnExcluirClick);
    connect(btnExcluirAnimais, &QPushButton::clicked, this, &Tfrm_AnimaisPesquisaCadastros::btnExcluirAnimaisClick);
    resize(1150, 720);
}

Tfrm_AnimaisPesquisaCadastros::~Tfrm_AnimaisPesquisaCadastros()
{
    // The animals stop following the batches once the screen is gone.
    if (DM) {
        DM->QrySegunda->setMasterSource(nullptr);
        DM->QrySegunda->setIndexFieldNames({});
    }
}

void Tfrm_AnimaisPesquisaCadastros::edtProprietarioClickBtn() { escolherProdutor("S", Consultas::Manter); }

void Tfrm_AnimaisPesquisaCadastros::btnBuscarClick()
{
    Dataset* animais = DM->QrySegunda;
    animais->setMasterSource(nullptr);
    animais->close();
    PadraoPesquisa::btnBuscarClick();
    if (DM->QryPesquisa->active())
        abrirAnimais();
}

void Tfrm_AnimaisPesquisaCadastros::abrirAnimais()
{
    Dataset* d = DM->QrySegunda;
    d->close();
    d->clearSql();
    d->clearParams();
    for (const char* l : {"select ca.ID,",
                          "       ca.CADASTRO_ID,",
                          "       ca.DATA_IDENTIFICACAO,",
                          "       ca.DATA_INCLUSAO,",
                          "       ca.DATA_LIBERACAO,",
                          "       ca.DATA_NASC,",
                          "       ca.NRO_SISBOV,",
                          "       a.ORIGEM,",
                          "       a.MANEJO,",
                          "       ca.RACA,",
                          // A breed or entry type missing from its list must not hide the animal.
                          "       (select first 1 lr.DESCRICAO from LISTA_RACA lr where lr.CODIGO = ca.RACA) as RACA_ANIMAL,",
                          "       trim(ca.SEXO) as SEXO,",
                          "       ca.TIPO_ENTRADA_ID,",
                          "       lte.DESCRICAO as TIPO_Entrada",
                          "from CADASTROS_ANIMAIS ca",
                          "     left join LISTA_TIPO_ENTRADA lte on lte.ID = ca.TIPO_ENTRADA_ID",
                          "     left join ANIMAIS a on a.NRO_SISBOV = ca.NRO_SISBOV",
                          "where ca.CADASTRO_ID = :ID",
                          "order by ca.NRO_SISBOV asc"})
        d->addSql(QString::fromUtf8(l));
    // Read again for each batch the upper grid moves to.
    d->setMasterSource(DM->QryPesquisa, "ID", "CADASTRO_ID");
    try {
        d->open();
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
    }
}

void Tfrm_AnimaisPesquisaCadastros::btnExcelAnimaisClick()
{
    const Dataset* q = DM->QryPesquisa;
    const QString lote = q->active() && !q->isEmpty() ? q->fieldByName("ID").asString() : QString();
    DM->ExcelGrid(btnExcelAnimais, "Animais do Lote de Cadastro " + lote, windowTitle(), "Erro!", GridAnimais,
                  DM->QrySegunda);
}

QList<qint64> Tfrm_AnimaisPesquisaCadastros::animaisSelecionados() const
{
    QList<qint64> out;
    const Dataset* d = DM->QrySegunda;
    const Field* f = d->active() ? d->findField("NRO_SISBOV") : nullptr;
    if (!f || !GridAnimais->selectionModel())
        return out;
    for (const QModelIndex& i : GridAnimais->selectionModel()->selectedRows())
        out << d->valueAt(i.row(), f->index()).toLongLong();
    std::sort(out.begin(), out.end());
    return out;
}

void Tfrm_AnimaisPesquisaCadastros::btnExcluirClick()
{
    const Dataset* q = DM->QryPesquisa;
    if (!q->active() || q->isEmpty())
        return;
    // Everything confirmed by the registry, or nothing registered: nothing to undo.
    if (q->fieldByName("QTD_CONSOLIDADOS").asInteger() == q->fieldByName("QTD_ANIMAIS").asInteger())
        return;
    if (!perguntar(this, QString("Deseja apagar este lote de cadastro de animais que não estão no extrato de vivos?")))
        return;
    desfazer({});
}

void Tfrm_AnimaisPesquisaCadastros::btnExcluirAnimaisClick()
{
    const Dataset* q = DM->QryPesquisa;
    if (!q->active() || q->isEmpty())
        return;
    const QList<qint64> escolhidos = animaisSelecionados();
    if (escolhidos.isEmpty()) {
        Prompt::error(windowTitle(), QString("Selecione na lista de animais do lote os animais a excluir."),
                      this);
        return;
    }
    const QString texto =
        escolhidos.size() == 1
            ? QString("Deseja apagar o cadastro do animal selecionado, se não estiver no extrato de vivos?")
            : QString("Deseja apagar o cadastro dos %1 animais selecionados que não estão no extrato de vivos?")
                  .arg(escolhidos.size());
    if (!perguntar(this, texto))
        return;
    desfazer(escolhidos);
}

void Tfrm_AnimaisPesquisaCadastros::habilitarPaineis(bool on)
{
    for (QWidget* w : {static_cast<QWidget*>(grpFiltros), static_cast<QWidget*>(GridResultado),
                       static_cast<QWidget*>(grpAnimais), static_cast<QWidget*>(btnExcluir),
                       static_cast<QWidget*>(btnBuscar), static_cast<QWidget*>(btnExcelResultadoLista)})
        w->setEnabled(on);
}

void Tfrm_AnimaisPesquisaCadastros::desfazer(const QList<qint64>& escolhidos)
{
    const int lote = DM->QryPesquisa->fieldByName("ID").asInteger();
    DesfazerCadastro::Resultado r;
    std::optional<DbError> falha;
    habilitarPaineis(false);
    {
        ModalProgress progresso(this, windowTitle(), QString("Devolvendo os números ao estoque..."));
        try {
            r = DesfazerCadastro::desfazer(
                *DM->Conexao, lote, escolhidos, [&](int maximo, int posicao) { progresso.step(maximo, posicao); },
                [&] { return progresso.canceled(); });
        } catch (const DbError& e) {
            falha = e;
        }
    }
    habilitarPaineis(true);
    if (falha) {
        Prompt::error(windowTitle(), *falha, this);
        return;
    }
    if (!r.recusados.isEmpty()) {
        Prompt::error(windowTitle(), textoRecusa(r.recusados), this);
        return;
    }
    if (r.cancelado) {
        Prompt::information(windowTitle(), QString("Exclusão cancelada: nenhum animal foi alterado."), this);
        return;
    }
    if (r.devolvidos == 0) {
        Prompt::information(windowTitle(),
                            QString("Nenhum animal foi devolvido ao estoque: os escolhidos estão no extrato "
                                              "de vivos ou não foram cadastrados neste sistema."),
                            this);
        return;
    }
    Prompt::information(windowTitle(), kSucesso, this);
    btnBuscarClick();
    DM->QryPesquisa->locate("ID", lote);
}
