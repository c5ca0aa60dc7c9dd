#pragma once
#include "data/DatasetModel.h"
#include <QWidget>

class DBGrid;
class Dataset;
class QMenu;
class QPushButton;

// A page of the collection window that lists one batch of the collection ("Cadastros", "Alterados",
// "Reidentificados"): a read-only grid over a dataset of the data module and its spreadsheet button.
class PaginaResultado : public QWidget {
    Q_OBJECT
public:
    struct Definicao {
        QString pagina;                        // the page's object name (Page3Cadastros)
        QString grade;                         // the grid's object name (GridCadastrados)
        QString nomeLido;                      // what a screen reader calls the grid
        QString botaoExcel;                    // the spreadsheet button's object name (btnExcelCadastros)
        QList<DatasetModel::Column> colunas;
    };
    PaginaResultado(const Definicao& definicao, Dataset* dados, QWidget* pai = nullptr);

    DBGrid* grade;
    QPushButton* btnExcel;
    // A context menu of the grid (the re-identified list has one); null until one is given.
    QMenu* menu = nullptr;
    void definirMenu(QMenu* m);
};
