/*
 * Shows the animals of the movement communications that match an origin, a destination, a period
 * and a type, and exports the grid to a spreadsheet. Each of the two CaixasProdutor filters can be
 * filled only through its chooser, because its boxes are read-only. btn_BuscarClick gathers the
 * producer and farm numbers, the dates and the type index into one filter for
 * SumariosAnimais::abrirMovimento, which fills QryMovimento_ behind GridComunicados. The dates are
 * set from the database the first time the window is shown.
 */
#include "Tfrm_RegistroEntradaSaidas.h"
#include "SumariosAnimais.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Both filters read "Proprietário Origem" and "Propriedade Origem", as the screen always has.
QGroupBox* grupoFiltro(QWidget* pai, CaixasProdutor& c, const char* nome, const QString& titulo)
{
    auto* grupo = new QGroupBox(titulo, pai);
    grupo->setObjectName(QString::fromLatin1(nome));
    c.criarCaixasFiltro(grupo, false);
    // With these boxes read-only, the chooser called by escolher is the only way to fill or clear
    // a filter.
    for (QLineEdit* e : {c.edtNProprietario, static_cast<QLineEdit*>(c.edtProprietario), c.edtNPropriedade,
                         c.edtIDSisbov, c.edtPropriedade})
        e->setReadOnly(true);
    // Two filters on one screen: the boxes' names tell origin from destination.
    const QString sufixo = QString::fromLatin1(nome).mid(3);
    for (QLineEdit* e : {c.edtNProprietario, static_cast<QLineEdit*>(c.edtProprietario), c.edtNPropriedade,
                         c.edtIDSisbov, c.edtPropriedade})
        e->setObjectName(e->objectName() + sufixo);
    CaixasProdutor::Disposicao d;
    d.proprietario = QStringLiteral("Proprietário Origem");
    d.propriedade = QStringLiteral("Propriedade Origem");
    c.dispor(new QGridLayout(grupo), d);
    // The accessible names carry the same suffix, so assistive tools can also tell the two groups'
    // boxes apart.
    Caixas::nomear(c.edtNProprietario, QStringLiteral("# Proprietário ") + sufixo);
    Caixas::nomear(c.edtNPropriedade, QStringLiteral("# Propriedade ") + sufixo);
    Caixas::nomear(c.edtProprietario, QStringLiteral("Proprietário ") + sufixo);
    Caixas::nomear(c.edtPropriedade, QStringLiteral("Propriedade ") + sufixo);
    Caixas::nomear(c.edtIDSisbov, QStringLiteral("ID Sisbov ") + sufixo);
    return grupo;
}

// The chooser over every farm; closed without a choice, it empties the filter.
void escolher(CaixasProdutor& c)
{
    if (!c.escolherProdutor(QStringLiteral("N"), CaixasProdutor::Consultas::Fechar))
        c.limpar();
}

} // namespace

Tfrm_RegistroEntradaSaidas::Tfrm_RegistroEntradaSaidas(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_RegistroEntradaSaidas");
    setWindowTitle(QStringLiteral("Registro de Entradas e Saídas"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(grupoFiltro(this, origem, "grpOrigem", QStringLiteral("Origem")));
    lay->addWidget(grupoFiltro(this, destino, "grpDestino", QStringLiteral("Destino")));

    auto* periodo = new QGroupBox(QStringLiteral("Período dos Comunicados Entre:"), this);
    periodo->setObjectName("grpPeriodo");
    auto* g = new QGridLayout(periodo);
    edt_DataInicio = Caixas::novaData(periodo, "edt_DataInicio");
    edt_DataFim = Caixas::novaData(periodo, "edt_DataFim");
    Caixas::rotular(g, QStringLiteral("Início"), edt_DataInicio, 0, 0);
    Caixas::rotular(g, QStringLiteral("Fim"), edt_DataFim, 0, 1);
    // The order of the entries matters: btn_BuscarClick passes the index, from 0 for Indiferente
    // up to 4 for Saídas/Abate.
    Box_TipoMovimentacao = Caixas::novaLista(periodo, "Box_TipoMovimentacao",
                                             {QStringLiteral("Indiferente"), QStringLiteral("Entradas/Nascimento"),
                                              QStringLiteral("Entradas/Compras"), QStringLiteral("Saídas/Outras"),
                                              QStringLiteral("Saídas/Abate")});
    Caixas::rotular(g, QStringLiteral("Tipo"), Box_TipoMovimentacao, 0, 2);
    btn_Buscar = Caixas::novoBotao(periodo, "btn_Buscar", QStringLiteral("Buscar..."));
    g->addWidget(btn_Buscar, 1, 3);
    btn_ExcelComunicados = Caixas::novoBotao(periodo, "btn_ExcelComunicados", QStringLiteral("Exportar Excel"));
    g->addWidget(btn_ExcelComunicados, 1, 4);
    lay->addWidget(periodo);

    QryMovimento_ = new Dataset(DM->Conexao, this);
    GridComunicados = new DBGrid(this);
    GridComunicados->setObjectName("GridComunicados");
    GridComunicados->setAccessibleName(QStringLiteral("Animais dos Comunicados"));
    GridComunicados->setDataset(QryMovimento_);
    GridComunicados->setColumns({{"ID_COMUNICADO", "Comunicado", 80},      {"TIPO", "Tipo", 160},
                                 {"ORIGEM_DATA_SAIDA", "Saída", 80},       {"DESTINO_DATA_CHEGADA", "Chegada", 80},
                                 {"DATA_COMUNICADO", "Data", 80},          {"FAZENDA_ORIGEM", "Faz Origem", 160},
                                 {"PRODUTOR_ORIGEM", "Produtor", 160},     {"FAZENDA_DESTINO", "Faz Destino", 160},
                                 {"PRODUTOR_DESTINO", "Produtor", 160},    {"NRO_SISBOV", "Nº Sisbov", 120},
                                 {"RACA", "Raça", 40},                     {"SEXO", "Sexo", 60},
                                 {"DATA_NASC", "Nascimento", 80}});
    lay->addWidget(GridComunicados, 1);

    connect(origem.edtProprietario, &EditButton::buttonClicked, this,
            &Tfrm_RegistroEntradaSaidas::edt_ProprietarioOrigemClickBtn);
    connect(destino.edtProprietario, &EditButton::buttonClicked, this,
            &Tfrm_RegistroEntradaSaidas::edt_ProprietarioDestinoClickBtn);
    connect(btn_Buscar, &QPushButton::clicked, this, &Tfrm_RegistroEntradaSaidas::btn_BuscarClick);
    connect(btn_ExcelComunicados, &QPushButton::clicked, this, &Tfrm_RegistroEntradaSaidas::btn_ExcelComunicadosClick);
    resize(1200, 640);
}

void Tfrm_RegistroEntradaSaidas::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // m_mostrada makes FormShow run on the first show only, so dates the user has changed survive
    // hiding and showing the window again.
    if (!m_mostrada) {
        m_mostrada = true;
        FormShow();
    }
}

void Tfrm_RegistroEntradaSaidas::FormShow()
{
    // With no communication stored both dates start at the date type's zero.
    const auto [inicio, fim] = SumariosAnimais::periodoComunicados(*DM->Conexao);
    const QDate zero(1899, 12, 30);
    edt_DataInicio->setDate(inicio.isValid() ? inicio : zero);
    edt_DataFim->setDate(fim.isValid() ? fim : zero);
}

void Tfrm_RegistroEntradaSaidas::edt_ProprietarioOrigemClickBtn() { escolher(origem); }
void Tfrm_RegistroEntradaSaidas::edt_ProprietarioDestinoClickBtn() { escolher(destino); }

void Tfrm_RegistroEntradaSaidas::btn_BuscarClick()
{
    SumariosAnimais::FiltroMovimento f;
    // The number boxes (edtN...) are read rather than the name boxes, and whatever text they hold
    // is passed to abrirMovimento unchanged.
    f.origemPropriedade = origem.edtNPropriedade->text();
    f.origemProprietario = origem.edtNProprietario->text();
    f.destinoPropriedade = destino.edtNPropriedade->text();
    f.destinoProprietario = destino.edtNProprietario->text();
    f.inicio = edt_DataInicio->date();
    f.fim = edt_DataFim->date();
    // The type is chosen by the combo's index, not its text, so the list order in the constructor
    // decides which type each entry means.
    f.tipo = Box_TipoMovimentacao->currentIndex();
    SumariosAnimais::abrirMovimento(*QryMovimento_, f);
}

void Tfrm_RegistroEntradaSaidas::btn_ExcelComunicadosClick()
{
    // The export adds the spreadsheet's extension to the name itself.
    DM->ExcelGrid(btn_ExcelComunicados, QStringLiteral("Registro de Entradas e Saídas"), QString(),
                  QStringLiteral("Erro ao Exportar!"), GridComunicados, QryMovimento_);
}
