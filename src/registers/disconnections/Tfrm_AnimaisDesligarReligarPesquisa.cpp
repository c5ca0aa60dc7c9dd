#include "Tfrm_AnimaisDesligarReligarPesquisa.h"
#include "core/TDM.h"
#include "registers/FaixaSisbov.h"
#include "registers/FiltrosPesquisa.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include "widgets/Prompt.h"
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

Tfrm_AnimaisDesligarReligarPesquisa::Tfrm_AnimaisDesligarReligarPesquisa(QWidget* parent)
    : PesquisaPeriodo({"select min(c.DATA_HORA) inicio, max(c.DATA_HORA) fim from RELIGAR_DESLIGAR c", "N",
                       FaixaSisbov::Variante::E},
                      parent)
{
    setObjectName("frm_AnimaisDesligarReligarPesquisa");
    setWindowTitle(QStringLiteral("Pesquisa de Operações de Desligamento/Religamento Manual"));
    auto* lay = new QVBoxLayout(this);

    disporFiltros(QStringLiteral("Período das Operações"));
    layoutFiltros->addWidget(btnBuscar, 1, 4);
    lay->addWidget(grpFiltros);

    auto* divisao = new QSplitter(Qt::Horizontal, this);
    GridOperacoes = new DBGrid(divisao);
    GridOperacoes->setObjectName("GridOperacoes");
    GridOperacoes->setAccessibleName(QStringLiteral("Operações"));
    GridOperacoes->setSortOnTitleClick(true);
    GridOperacoes->setDataset(DM->QryPesquisa);
    GridOperacoes->setColumns({{"ID", "ID"},
                               {"COD_PROPRIEDADE", "#"},
                               {"ID_SISBOV", "ID Sisbov"},
                               {"RAZAO_SOCIAL", "Propriedade"},
                               {"COD_PROPRIETARIO", "#"},
                               {"NOME_PRO", "Produtor"},
                               {"TIPO", "Tipo"},
                               {"ORIGEM", "Origem", 110},
                               {"ID_COLETA", "Coleta"},
                               {"SISBOV_INICIAL", QStringLiteral("Início")},
                               {"SISBOV_FINAL", "Fim"},
                               {"QTD_VIVOS", "Vivos"},
                               {"QTD_INATIVOS", "Inativos"},
                               {"ATIVADOS", "Ativados"},
                               {"INATIVADOS", "Inativados"},
                               {"DATA_HORA", "Data/Hora", 140}});
    GridAnimais = new DBGrid(divisao);
    GridAnimais->setObjectName("GridAnimais");
    GridAnimais->setAccessibleName(QStringLiteral("Animais da Operação"));
    GridAnimais->setSortOnTitleClick(true);
    GridAnimais->setDataset(DM->QrySegunda);
    GridAnimais->setColumns({{"NRO_SISBOV", QStringLiteral("Nº Sisbov"), 170}});
    divisao->setStretchFactor(0, 4);
    divisao->setStretchFactor(1, 1);
    lay->addWidget(divisao, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnExcelOperacoes = Caixas::novoBotao(this, "btnExcelOperacoes", QStringLiteral("Exportar Operações"));
    btnExcelAnimais = Caixas::novoBotao(this, "btnExcelAnimais", QStringLiteral("Exportar Animais"));
    botoes->addWidget(btnExcelOperacoes);
    botoes->addWidget(btnExcelAnimais);
    lay->addLayout(botoes);

    connect(btnBuscar, &QPushButton::clicked, this, &Tfrm_AnimaisDesligarReligarPesquisa::btnBuscarClick);
    connect(btnExcelOperacoes, &QPushButton::clicked, this, &Tfrm_AnimaisDesligarReligarPesquisa::btnExcelOperacoesClick);
    connect(btnExcelAnimais, &QPushButton::clicked, this, &Tfrm_AnimaisDesligarReligarPesquisa::btnExcelAnimaisClick);
    resize(1150, 640);
}

void Tfrm_AnimaisDesligarReligarPesquisa::btnBuscarClick()
{
    Dataset* q = DM->QryPesquisa;
    Dataset* animais = DM->QrySegunda;
    animais->setMasterSource(nullptr);
    animais->close();
    q->close();
    q->clearSql();
    q->clearParams();
    for (const char* l : {"SELECT rd.ID,", "       rd.COD_PROPRIEDADE,", "       pr.ID_SISBOV,", "       pr.RAZAO_SOCIAL,",
                          "       rd.COD_PROPRIETARIO,", "       trim(pt.CPF_CGC) as CPF_CGC,", "       pt.NOME_PRO,",
                          "       rd.TIPO,",
                          "       rd.ORIGEM,", "       rd.ID_COLETA,", "       rd.SISBOV_INICIAL,", "       rd.SISBOV_FINAL,",
                          "       rd.QTD_VIVOS,", "       rd.QTD_INATIVOS,", "       rd.ATIVADOS,", "       rd.INATIVADOS,",
                          "       rd.DATA_HORA", "from RELIGAR_DESLIGAR rd,", "     PROPRIEDADES pr,", "     PROPRIETARIOS pt",
                          "where pr.COD_PROPRIEDADE = rd.COD_PROPRIEDADE and",
                          "      pt.COD_PROPRIETARIO = rd.COD_PROPRIETARIO"})
        q->addSql(QString::fromUtf8(l));
    FiltrosPesquisa filtros(*q);
    filtros.produtorPropriedade(*this);
    // The operations that hold an animal of the range.
    if (!filtros.faixa(edtSisbovInicial, edtSisbovFinal, "a", [](const QString& condicao) {
            return "      and rd.ID in (select distinct a.ID_OPERACAO from RELIGAR_DESLIGAR_ANIMAIS a where 1 = 1\n" +
                   condicao + ")";
        }))
        return;
    filtros.periodo(edtDataInicio, edtDataFim, "cast(rd.DATA_HORA as date)");
    q->addSql("order by rd.DATA_HORA desc");
    try {
        filtros.aplicar();
        q->open();
        animais->clearSql();
        animais->clearParams();
        for (const char* l : {"select rda.ID,", "       rda.ID_OPERACAO,", "       rda.NRO_SISBOV,", "       rda.MANEJO",
                              "from RELIGAR_DESLIGAR_ANIMAIS rda", "where rda.ID_OPERACAO = :ID", "order by NRO_SISBOV asc"})
            animais->addSql(QString::fromLatin1(l));
        animais->setMasterSource(q, "ID", "ID_OPERACAO");
        animais->open();
        DM->QryPesquisaAfterOpen(*animais);
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    if (!q->isEmpty())
        GridOperacoes->setFocus();
}

void Tfrm_AnimaisDesligarReligarPesquisa::btnExcelOperacoesClick()
{
    // The file is written as .xlsx: the name goes without the old ".xls", which would read ".xls.xlsx".
    DM->ExcelGrid(btnExcelOperacoes, QStringLiteral("Lista de Operações de Desligamento ou Religamento Manuais"),
                  QStringLiteral("Religar/Deligar Animais"), QStringLiteral("Erro ao Exportar Operações"), GridOperacoes,
                  DM->QryPesquisa);
}

void Tfrm_AnimaisDesligarReligarPesquisa::btnExcelAnimaisClick()
{
    const Dataset* q = DM->QryPesquisa;
    const bool linha = q->active() && !q->isEmpty();
    DM->ExcelGrid(btnExcelAnimais,
                  QStringLiteral("Animais da Operação de %1 de Nº %2")
                      .arg(linha ? q->value("TIPO").toString() : QString(), linha ? q->value("ID").toString() : QString()),
                  QStringLiteral("Animais Desligados ou Religados"), QStringLiteral("Erro ao Exportar Animais"),
                  GridAnimais, DM->QrySegunda);
}
