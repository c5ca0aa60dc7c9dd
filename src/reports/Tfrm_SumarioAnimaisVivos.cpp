/*
 * Builds a dialog with two tabs that summarise weighed animals. The first tab groups them by
 * weight class, from a start and width the user types. The second groups them by month of age.
 * Both tabs stay disabled until a producer is chosen in the header. Each Buscar handler loads the
 * animals through SumariosAnimais::animaisPesados, groups them with SumarioFaixas and refills an
 * in-memory Dataset that its grid shows. Each Excel button exports that grid and its table through
 * DM. Both tables carry the six total fields of kTotais, and nothing is written back to the
 * database.
 */
#include "Tfrm_SumarioAnimaisVivos.h"
#include "SumariosAnimais.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "widgets/Caixas.h"
#include "widgets/Clock.h"
#include "data/DatasetModel.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/Prompt.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kTitulo = QStringLiteral("Sumário de Animais Vivos");
const QString kNota = QStringLiteral("Considerado Somente Animais que já foram Pesados!");

// Grid columns for the six totals, listed in the same order and with the same field names as
// kTotais, so each caption lines up with a field the tables are created with.
QList<DatasetModel::Column> colunasTotais()
{
    return {{"TotalAnimais", "Nº Animais", 80}, {"TotalPeso", "Peso Total", 100},
            {"TotalMachos", "Nº Machos", 80},   {"PesosMachos", "Pesos dos Machos", 120},
            {"TotalFemeas", "Nº Fêmeas", 80},   {"PesosFemeas", "Peso das Fêmeas", 120}};
}

// Total fields shared by both tables. Any change here must be matched in colunasTotais, since the
// grids bind columns to these names.
const QStringList kTotais = {"TotalAnimais", "TotalPeso", "TotalMachos", "PesosMachos", "TotalFemeas", "PesosFemeas"};

} // namespace

Tfrm_SumarioAnimaisVivos::Tfrm_SumarioAnimaisVivos(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_SumarioAnimaisVivos");
    setWindowTitle(kTitulo);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(cab.criar(this, true, false));
    cab.preencheNirf = false;

    paginas = new QTabWidget(this);
    paginas->setObjectName("paginas");
    paginas->setAccessibleName(QStringLiteral("Sumários"));
    lay->addWidget(paginas, 1);

    auto* pPeso = new QWidget(paginas);
    pPeso->setObjectName("tabFaixaPeso");
    auto* gp = new QGridLayout(pPeso);
    // Defaults: classes start at 120 kg and are 15 kg wide.
    edtInicio = Caixas::novaCaixa(pPeso, "edtInicio");
    Caixas::digitos(edtInicio, 4);
    edtInicio->setText("120");
    edtFaixa = Caixas::novaCaixa(pPeso, "edtFaixa");
    Caixas::digitos(edtFaixa, 4);
    edtFaixa->setText("15");
    Caixas::rotular(gp, QStringLiteral("Início KG"), edtInicio, 0, 0);
    Caixas::rotular(gp, QStringLiteral("Faixa KG"), edtFaixa, 0, 1);
    btnBuscar = Caixas::novoBotao(pPeso, "btnBuscar", QStringLiteral("Buscar..."));
    gp->addWidget(btnBuscar, 1, 2);
    gp->addWidget(new QLabel(kNota, pPeso), 1, 3);
    btnExcelPeso = Caixas::novoBotao(pPeso, "btnExcelPeso", QStringLiteral("Exportar Excel"));
    gp->addWidget(btnExcelPeso, 1, 4);
    GridFaixaPesos = new DBGrid(pPeso);
    GridFaixaPesos->setObjectName("GridFaixaPesos");
    GridFaixaPesos->setAccessibleName(QStringLiteral("Sumário por Faixa de Peso"));
    gp->addWidget(GridFaixaPesos, 2, 0, 1, 5);
    gp->setColumnStretch(3, 1);
    paginas->addTab(pPeso, QStringLiteral("Faixa de Peso"));

    auto* pIdade = new QWidget(paginas);
    pIdade->setObjectName("tabFaixaIdade");
    auto* gi = new QGridLayout(pIdade);
    btnBuscarIdades = Caixas::novoBotao(pIdade, "btnBuscarIdades", QStringLiteral("Buscar..."));
    gi->addWidget(btnBuscarIdades, 0, 0);
    gi->addWidget(new QLabel(kNota, pIdade), 0, 1);
    btnExcelAnimais = Caixas::novoBotao(pIdade, "btnExcelAnimais", QStringLiteral("Exportar Excel"));
    gi->addWidget(btnExcelAnimais, 0, 2);
    GridIdades = new DBGrid(pIdade);
    GridIdades->setObjectName("GridIdades");
    GridIdades->setAccessibleName(QStringLiteral("Sumário por Idade"));
    gi->addWidget(GridIdades, 1, 0, 1, 3);
    gi->setColumnStretch(1, 1);
    paginas->addTab(pIdade, QStringLiteral("Faixa de Idade/Peso"));

    // The weight table has Inicio and Fim ahead of the totals (eight fields). The age table has
    // Idade ahead of them (seven fields).
    MemTablePesos = new Dataset(this);
    SumarioFaixas::criarTabela(*MemTablePesos, QStringList{"Inicio", "Fim"} + kTotais);
    MemTableIdades = new Dataset(this);
    SumarioFaixas::criarTabela(*MemTableIdades, QStringList{"Idade"} + kTotais);
    GridFaixaPesos->setDataset(MemTablePesos);
    GridFaixaPesos->setColumns(QList<DatasetModel::Column>{{"Inicio", "Início", 70}, {"Fim", "Fim", 70}} + colunasTotais());
    GridIdades->setDataset(MemTableIdades);
    GridIdades->setColumns(QList<DatasetModel::Column>{{"Idade", "Idade em Meses", 100}} + colunasTotais());
    // Nothing can be searched until edtProprietarioClickBtn gets a producer, because the queries
    // need cab's farm and producer codes.
    paginas->setEnabled(false);

    connect(cab.edtProprietario, &EditButton::buttonClicked, this, &Tfrm_SumarioAnimaisVivos::edtProprietarioClickBtn);
    connect(btnBuscar, &QPushButton::clicked, this, &Tfrm_SumarioAnimaisVivos::btnBuscarClick);
    connect(btnBuscarIdades, &QPushButton::clicked, this, &Tfrm_SumarioAnimaisVivos::btnBuscarIdadesClick);
    connect(btnExcelPeso, &QPushButton::clicked, this, &Tfrm_SumarioAnimaisVivos::btnExcelPesoClick);
    connect(btnExcelAnimais, &QPushButton::clicked, this, &Tfrm_SumarioAnimaisVivos::btnExcelAnimaisClick);
    resize(900, 560);
}

// The tabs are enabled only when cab.escolher returns true, so a false result disables them again.
void Tfrm_SumarioAnimaisVivos::edtProprietarioClickBtn() { paginas->setEnabled(cab.escolher()); }

void Tfrm_SumarioAnimaisVivos::btnBuscarClick()
{
    // toInt gives 0 for empty or non-numeric text, so such a width reaches faixaInvalida as 0.
    const int faixa = edtFaixa->text().toInt();
    const QString invalida = SumarioFaixas::faixaInvalida(faixa);
    // A non-empty message means the width is rejected: it is shown and no query runs.
    if (!invalida.isEmpty()) {
        Prompt::warning(kTitulo, invalida);
        return;
    }
    // The button stays disabled from the start of the query until the table has been filled.
    btnBuscar->setEnabled(false);
    // Today's date is the reference. The last argument is false here and true for the age summary,
    // the only difference between the two loads.
    const auto animais = SumariosAnimais::animaisPesados(*DM->Conexao, cab.codPropriedade(), cab.codProprietario(),
                                                         Clock::today(), false);
    // edtInicio is read here without a check. With the defaults, porFaixa receives 120 and 15.
    SumarioFaixas::preencher(*MemTablePesos, SumarioFaixas::porFaixa(animais, edtInicio->text().toInt(), faixa));
    btnBuscar->setEnabled(true);
}

void Tfrm_SumarioAnimaisVivos::btnBuscarIdadesClick()
{
    btnBuscarIdades->setEnabled(false);
    const auto animais = SumariosAnimais::animaisPesados(*DM->Conexao, cab.codPropriedade(), cab.codProprietario(),
                                                         Clock::today(), true);
    // porMes groups the loaded animals by month of age for the Idade table.
    SumarioFaixas::preencher(*MemTableIdades, SumarioFaixas::porMes(animais));
    btnBuscarIdades->setEnabled(true);
}

void Tfrm_SumarioAnimaisVivos::btnExcelPesoClick()
{
    // Exports the weight grid together with its table. The fourth argument is the message used if
    // the export fails.
    DM->ExcelTable(btnExcelPeso, QStringLiteral("Sumário por Peso"), QString(),
                   QStringLiteral("Erro ao exportar sumário!"), GridFaixaPesos, MemTablePesos);
}

void Tfrm_SumarioAnimaisVivos::btnExcelAnimaisClick()
{
    // The same export for the age tab, with its own grid and table.
    DM->ExcelTable(btnExcelAnimais, QStringLiteral("Sumário por Idade"), QString(),
                   QStringLiteral("Erro ao exportar sumário!"), GridIdades, MemTableIdades);
}
