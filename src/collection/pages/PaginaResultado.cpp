/*
 * Builds a result page from a Definicao. The page, the grid and the spreadsheet button take the
 * object names it gives, and the grid shows the given dataset with its columns, stretching over
 * the space above the button. definirMenu adds an optional context menu afterwards.
 */
#include "PaginaResultado.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

PaginaResultado::PaginaResultado(const Definicao& definicao, Dataset* dados, QWidget* pai) : QWidget(pai)
{
    setObjectName(definicao.pagina);
    grade = new DBGrid(this);
    grade->setObjectName(definicao.grade);
    grade->setAccessibleName(definicao.nomeLido);
    grade->setDataset(dados);
    grade->setColumns(definicao.colunas);
    btnExcel = Caixas::novoBotao(this, definicao.botaoExcel, "Exportar para Excel");
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(grade, 1);
    lay->addWidget(btnExcel, 0, Qt::AlignLeft);
}

void PaginaResultado::definirMenu(QMenu* m)
{
    menu = m;
    grade->setContextMenuPolicy(Qt::CustomContextMenu);
    // menu is assigned before this connection exists, so it is set whenever the grid asks for it.
    connect(grade, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { menu->popup(grade->viewport()->mapToGlobal(p)); });
}
