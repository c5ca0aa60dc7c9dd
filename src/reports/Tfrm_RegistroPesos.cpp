/*
 * Lists the weighing history of the chosen producer's animals since a base date, with a status
 * filter, and exports it to a spreadsheet. btn_BuscarClick passes the header's codes and the
 * filter values to SumariosAnimais::historicoPesagens, which rebuilds the in-memory mtPesagens_
 * shown in Grid_Pesagens and sets each row's sCor. The grid's cell style turns two of those colour
 * names into background colours. m_cor is passed by reference, so the colour sequence carries over
 * from one search to the next.
 */
#include "Tfrm_RegistroPesos.h"
#include "SumariosAnimais.h"
#include "core/RotinasCompartilhadas.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "widgets/Caixas.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/Prompt.h"
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_RegistroPesos::Tfrm_RegistroPesos(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_RegistroPesos");
    setWindowTitle(QStringLiteral("Consulta de Histórico de Pesagens"));
    auto* lay = new QVBoxLayout(this);
    QGroupBox* grupo = cab.criar(this, false, false);
    auto* g = qobject_cast<QGridLayout*>(grupo->layout());
    // The new boxes go to the right of the header's existing columns, leaving the header's own
    // layout unchanged.
    const int coluna = g->columnCount();
    edt_DataBase = Caixas::novaData(grupo, "edt_DataBase");
    // Defaults to 36 months before the current date given by Clock.
    edt_DataBase->setDate(Clock::now().date().addMonths(-36));
    Caixas::rotular(g, QStringLiteral("A Partir de"), edt_DataBase, 0, coluna);
    Box_BoxStatus = Caixas::novaLista(grupo, "Box_BoxStatus");
    Dataset status(DM->Conexao);
    status.setSql("select descricao from lista_status");
    PreencherCombo(Box_BoxStatus, "DESCRICAO", &status);
    Box_BoxStatus->addItem(QStringLiteral("TODOS"));
    Box_BoxStatus->setCurrentIndex(0);
    Caixas::rotular(g, QStringLiteral("Status"), Box_BoxStatus, 0, coluna + 1);
    chk_LinhasCompletas = new QCheckBox(QStringLiteral("Linhas Completas"), grupo);
    chk_LinhasCompletas->setObjectName("chk_LinhasCompletas");
    g->addWidget(chk_LinhasCompletas, 1, coluna + 2);
    btn_Buscar = Caixas::novoBotao(grupo, "btn_Buscar", QStringLiteral("Buscar..."));
    g->addWidget(btn_Buscar, 1, coluna + 3);
    btn_ExcelAnimais = Caixas::novoBotao(grupo, "btn_ExcelAnimais", QStringLiteral("Exportar Excel"));
    g->addWidget(btn_ExcelAnimais, 1, coluna + 4);
    lay->addWidget(grupo);

    mtPesagens_ = new Dataset(this);
    SumariosAnimais::criarTabelaPesagens(*mtPesagens_);
    Grid_Pesagens = new DBGrid(this);
    Grid_Pesagens->setObjectName("Grid_Pesagens");
    Grid_Pesagens->setAccessibleName(QStringLiteral("Pesagens"));
    Grid_Pesagens->setDataset(mtPesagens_);
    Grid_Pesagens->setColumns({{"NRO_SISBOV_ATUAL", "Nº Sisbov", 120}, {"RACA", "Raça", 40},
                               {"SEXO", "Sexo", 60},                    {"SITUACAO", "Situação", 90},
                               {"DATA_NASC", "Nascimento", 80},         {"DATA_OCORRENCIA", "Ocorrência", 80},
                               {"DT_MORTE", "Morte", 80},               {"ULT_COMUNICADO", "Últ. Comunicado", 90},
                               {"IDADE_AGORA", "Idade Atual", 70},      {"DATA", "Data", 80},
                               {"IDADE", "Idade", 50},                  {"ERA_ANIMAL", "Era", 70},
                               {"PESO", "Peso", 60},                    {"C_DIF_DIAS", "Dif Dias", 60},
                               {"C_GanhoTotalEntreDias", "Ganho", 60},  {"C_GanhoDiario", "Ganho Diário", 80},
                               {"C_GanhoInicioFim", "Ganho Acumulado", 100}});
    // Returns a background only for the two colour names handled below. Any other sCor value, or
    // any role other than the background, keeps the grid's default.
    Grid_Pesagens->setCellStyle([this](int row, const Field&, int role) -> QVariant {
        if (role != Qt::BackgroundRole || !m_colorir)
            return {};
        const QString cor = mtPesagens_->valueAt(row, mtPesagens_->fieldByName("sCor").index()).toString();
        if (cor == QLatin1String("clMoneyGreen"))
            return QColor(192, 220, 192);
        if (cor == QLatin1String("clSkyBlue"))
            return QColor(166, 202, 240);
        return {};
    });
    lay->addWidget(Grid_Pesagens, 1);

    connect(cab.edtProprietario, &EditButton::buttonClicked, this, &Tfrm_RegistroPesos::edt_ProprietarioClickBtn);
    connect(btn_Buscar, &QPushButton::clicked, this, &Tfrm_RegistroPesos::btn_BuscarClick);
    connect(btn_ExcelAnimais, &QPushButton::clicked, this, &Tfrm_RegistroPesos::btn_ExcelAnimaisClick);
    resize(1200, 600);
}

void Tfrm_RegistroPesos::edt_ProprietarioClickBtn()
{
    // Only a successful choice drops the previous producer's rows.
    if (cab.escolher())
        mtPesagens_->emptyTable();
}

void Tfrm_RegistroPesos::btn_BuscarClick()
{
    // Without a producer, the chooser opens first; if it is cancelled, nothing is searched.
    if (!cab.escolhido()) {
        edt_ProprietarioClickBtn();
        if (!cab.escolhido())
            return;
    }
    // Colouring is switched off while the table is rebuilt and switched back on afterwards. The
    // viewport update then makes the grid repaint with the new sCor values.
    m_colorir = false;
    SumariosAnimais::FiltroPesagens f;
    f.codPropriedade = cab.codPropriedade();
    f.codProprietario = cab.codProprietario();
    f.aPartirDe = edt_DataBase->date();
    f.situacao = Box_BoxStatus->currentText();
    f.linhasCompletas = chk_LinhasCompletas->isChecked();
    // Clock::today() is passed as the date the summary works from.
    SumariosAnimais::historicoPesagens(*DM->Conexao, f, Clock::today(), *mtPesagens_, m_cor);
    Prompt::plain(QString(), QStringLiteral("Concluído"));
    m_colorir = true;
    Grid_Pesagens->viewport()->update();
}

void Tfrm_RegistroPesos::btn_ExcelAnimaisClick()
{
    DM->ExcelTable(btn_ExcelAnimais, QStringLiteral("Registro de Pesos"), QStringLiteral("Registro de Pesos"),
                   QStringLiteral("Erro ao Salvar"), Grid_Pesagens, mtPesagens_);
}
