/*
 * Shows the data module's history table in a grid, paints each row's background from the colour
 * text in that row's "Color" field, and exports the table to a spreadsheet. The constructor binds
 * the grid directly to DM->MemTableHistorico, so that table has to be filled before the dialog
 * opens. The export names its file after the search query's current animal, or after the history's
 * first row when the search has no row.
 */
#include "Tfrm_AnimaisHistoricoIndividual.h"
#include "core/CoresTexto.h"
#include "core/TDM.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_AnimaisHistoricoIndividual::Tfrm_AnimaisHistoricoIndividual(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_AnimaisHistoricoIndividual");
    setWindowTitle(QString("Histórico do Animal"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* lay = new QVBoxLayout(this);

    GridHistorico = new DBGrid(this);
    GridHistorico->setObjectName("GridHistorico");
    GridHistorico->setAccessibleName(QString("Histórico do Animal"));
    GridHistorico->setStyleSheet("QTableView { background: white; }");
    GridHistorico->setColumns({{"Data", "Data"},
                               {"STATUS", "Status"},
                               {"NRO_SISBOV", QString("Nº Sisbov"), 170},
                               {"ON_DT_IDENTIFICACAO", QString("Identificação")},
                               {"ON_DATA_LIBERACAO", QString("Liberação")},
                               {"DT_NASCIMENTO", "Nascimento"},
                               {"DT_INCLUSAO", QString("Inclusão")},
                               {"NUMERO", QString("Número")},
                               {QString("Operação"), QString("Operação"), 300},
                               {"Peso", "Peso"},
                               {"Meses", "Meses"},
                               {"ERA", "ERA"}});
    GridHistorico->setDataset(DM->MemTableHistorico);
    // Every cell of a row in the colour its row carries (several animals can share the table).
    const int campoCor = DM->MemTableHistorico->fieldByName("Color").index();
    // The "Color" column index is looked up once, here, and the lambda captures only that number.
    // The history table must therefore have the field when the dialog is built, and keep the same
    // layout for as long as the grid shows it.
    GridHistorico->setCellStyle([campoCor](int row, const Field&, int role) -> QVariant {
        // Only the background is answered. Text colour, font and every other role fall back to the
        // grid's defaults.
        if (role != Qt::BackgroundRole)
            return {};
        const QColor c = CoresTexto::cor(DM->MemTableHistorico->valueAt(row, campoCor).toString());
        // A colour text that CoresTexto cannot turn into a valid QColor gives an empty variant, so
        // that row keeps the grid's white background.
        return c.isValid() ? QVariant(c) : QVariant();
    });
    lay->addWidget(GridHistorico, 1);

    auto* botoes = new QHBoxLayout;
    btnExcelColetas = Caixas::novoBotao(this, "btnExcelColetas", "Exportar para Excel");
    btnFechar = Caixas::novoBotao(this, "btnFechar", "Fechar");
    botoes->addWidget(btnExcelColetas);
    botoes->addStretch(1);
    botoes->addWidget(btnFechar);
    lay->addLayout(botoes);

    connect(btnExcelColetas, &QPushButton::clicked, this, &Tfrm_AnimaisHistoricoIndividual::btnExcelColetasClick);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
    resize(1290, 440);
}

void Tfrm_AnimaisHistoricoIndividual::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormShow();
}

void Tfrm_AnimaisHistoricoIndividual::FormShow()
{
    btnFechar->setFocus();
    // The last setFocus wins, so the grid holds the focus when the dialog opens.
    GridHistorico->setFocus();
}

QString Tfrm_AnimaisHistoricoIndividual::numeroDoAnimal() const
{
    const Dataset* q = DM->QryPesquisa;
    if (q->active() && !q->isEmpty())
        if (const Field* f = q->findField("NRO_SISBOV"))
            return TDM::SoNumeros(f->asString());
    // Opened without a search row: the animal of the history's first row.
    const Dataset* h = DM->MemTableHistorico;
    // An empty history gives an empty number, and the suggested file name then ends in "= .xlsx".
    return h->isEmpty() ? QString() : h->valueAt(0, h->fieldByName("NRO_SISBOV").index()).toString();
}

void Tfrm_AnimaisHistoricoIndividual::btnExcelColetasClick()
{
    // The file holds XLSX, and its suggested name says so.
    DM->ExcelTable(btnExcelColetas,
                   QString("Histórico Individual do Animal Nro Sisbov = ") + numeroDoAnimal() + ".xlsx",
                   windowTitle(), QString("Erro ao Exportar Histórico!"), GridHistorico,
                   DM->MemTableHistorico);
}
