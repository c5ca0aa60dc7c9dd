/*
 * Builds the common part of the searches of animal operations by period. The constructor makes the
 * filter group with the producer and farm boxes, the number-range boxes and their checker, the two
 * date boxes and "Buscar...". It also wires the producer box's button to the chooser. FormShow
 * fills the dates from the screen's min/max query, and disporFiltros places the boxes in the usual
 * grid. The destructor detaches DM->QrySegunda from its master.
 */
#include "PesquisaPeriodo.h"
#include "TelasAnimais.h"
#include "core/TDM.h"
#include "widgets/Caixas.h"
#include "widgets/EditButton.h"
#include "widgets/Prompt.h"
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

PesquisaPeriodo::PesquisaPeriodo(const Definicao& definicao, QWidget* parent)
    : TelaComAbertura(parent), m_def(definicao)
{
    grpFiltros = new QGroupBox(QStringLiteral("Filtros"), this);
    grpFiltros->setObjectName("grpFiltros");
    layoutFiltros = new QGridLayout(grpFiltros);
    criarCaixasFiltro(grpFiltros, false);
    FaixaSisbov::criarCaixas(grpFiltros, edtSisbovInicial, edtSisbovFinal);
    edtDataInicio = Caixas::novaData(grpFiltros, "edtDataInicio");
    edtDataFim = Caixas::novaData(grpFiltros, "edtDataFim");
    btnBuscar = Caixas::novoBotao(grpFiltros, "btnBuscar", "Buscar...");
    btnBuscar->setDefault(true);
    faixaSisbov = new CaixasFaixaSisbov(edtSisbovInicial, edtSisbovFinal, m_def.variante, nullptr, this);
    connect(edtProprietario, &EditButton::buttonClicked, this, &PesquisaPeriodo::edtProprietarioClickBtn);
}

PesquisaPeriodo::~PesquisaPeriodo()
{
    // The animals stop following the operations once the screen is gone.
    if (DM)
        DM->QrySegunda->setMasterSource(nullptr);
}

QDate PesquisaPeriodo::diaZero() { return QDate(1899, 12, 30); }

void PesquisaPeriodo::FormShow()
{
    QList<QVariantList> r;
    // On a database error the message is shown and r stays empty, so both date boxes fall back to
    // diaZero.
    try {
        r = DM->Conexao->rows(m_def.limites);
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
    }
    // A date-and-time column gives its day.
    const QDate primeiro = r.value(0).value(0).toDate();
    const QDate ultimo = r.value(0).value(1).toDate();
    edtDataInicio->setDate(primeiro.isValid() ? primeiro : diaZero());
    edtDataFim->setDate(ultimo.isValid() ? ultimo : diaZero());
}

// The chooser offers only certified farms when m_def.somenteCertificadas is "S", and every farm
// when it is "N".
void PesquisaPeriodo::edtProprietarioClickBtn() { escolherProdutor(m_def.somenteCertificadas, Consultas::Fechar); }

void PesquisaPeriodo::disporFiltros(const QString& periodo)
{
    QGridLayout* g = layoutFiltros;
    edtNProprietario->setMaximumWidth(80);
    edtNPropriedade->setMaximumWidth(80);
    dispor(g, {.duasLinhas = true, .colunasProprietario = 3});
    Caixas::rotular(g, "Sisbov/Manejo Inicial", edtSisbovInicial, 2, 0, 2);
    Caixas::rotular(g, "Sisbov/Manejo Final", edtSisbovFinal, 2, 2);
    Caixas::nomear(edtNProprietario, QStringLiteral("# Proprietário"));
    Caixas::nomear(edtNPropriedade, QStringLiteral("# Propriedade"));
    auto* rotulo = new QLabel(periodo + " Entre:", grpFiltros);
    // The buddies let each label's shortcut move focus to its date box.
    rotulo->setBuddy(edtDataInicio);
    auto* e = new QLabel(QStringLiteral("e"), grpFiltros);
    e->setBuddy(edtDataFim);
    Caixas::nomear(edtDataInicio, periodo + " Entre");
    Caixas::nomear(edtDataFim, periodo + " Até");
    // The period's label goes on row 4 and its two date boxes on row 5, in columns 3 and 4, to the
    // right of the range boxes, which start on row 2.
    g->addWidget(rotulo, 4, 3, 1, 2);
    auto* datas = new QHBoxLayout;
    datas->addWidget(edtDataInicio);
    datas->addWidget(e);
    datas->addWidget(edtDataFim);
    g->addLayout(datas, 5, 3, 1, 2);
    // Columns 1, 2 and 3 share extra width as 1:2:1.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 2);
    g->setColumnStretch(3, 1);
}
