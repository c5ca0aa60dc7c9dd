#pragma once
#include "data/DatasetModel.h"
#include <QList>
#include <QString>

class Dataset;
class DBGrid;
class QWidget;

// A read-only grid of the summary screens over `q`, named for tests and for screen readers, with its columns.
DBGrid* novaGradeRotulada(QWidget* pai, const char* nome, const QString& rotulo, Dataset* q,
                          const QList<DatasetModel::Column>& colunas);
