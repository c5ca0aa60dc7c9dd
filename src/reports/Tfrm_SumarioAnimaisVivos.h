#pragma once
#include "CabecalhoProdutor.h"
#include <QDialog>

class Dataset;
class DBGrid;
class QLineEdit;
class QPushButton;
class QTabWidget;

// "Sumário de Animais Vivos": the living animals of a producer at a farm by weight class and by month of age,
// from each animal's latest weight in an active collection, exported to spreadsheets. Writes nothing.
class Tfrm_SumarioAnimaisVivos : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_SumarioAnimaisVivos(QWidget* parent = nullptr);

    CabecalhoProdutor cab;
    QTabWidget* paginas;
    QLineEdit* edtInicio;
    QLineEdit* edtFaixa;
    QPushButton* btnBuscar;
    QPushButton* btnExcelPeso;
    DBGrid* GridFaixaPesos;
    QPushButton* btnBuscarIdades;
    QPushButton* btnExcelAnimais;
    DBGrid* GridIdades;
    Dataset* MemTablePesos;
    Dataset* MemTableIdades;

    void edtProprietarioClickBtn();
    void btnBuscarClick();
    void btnBuscarIdadesClick();
    void btnExcelPesoClick();
    void btnExcelAnimaisClick();
};
