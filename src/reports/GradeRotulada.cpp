/*
 * Creates a DBGrid under pai, setting its object name from Latin-1 nome, accessible name, dataset
 * and columns.
 */
#include "GradeRotulada.h"
#include "widgets/DBGrid.h"

DBGrid* novaGradeRotulada(QWidget* pai, const char* nome, const QString& rotulo, Dataset* q,
                          const QList<DatasetModel::Column>& colunas)
{
    auto* g = new DBGrid(pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->setAccessibleName(rotulo);
    g->setDataset(q);
    g->setColumns(colunas);
    return g;
}
