#pragma once
#include <QDialog>

class QPushButton;
class QSpinBox;

// "Anexo por Coleta/Carga": the load of a collection whose Annex XI is printed. The load is only stepped
// between 1 and the collection's current load, never typed, so no load outside the collection can be chosen.
class Tfrm_AnexoXICarga : public QDialog {
    Q_OBJECT
public:
    // Opens on `cargaAtual`, the collection's last load.
    Tfrm_AnexoXICarga(int cargaAtual, QWidget* parent = nullptr);

    QSpinBox* SpinCarga;            // "Número da Carga"
    QPushButton* btnImprimir;       // "Imprimir": accepts with the load shown

    int carga() const;
};
