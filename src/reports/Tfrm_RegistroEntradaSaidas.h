#pragma once
#include "CaixasProdutor.h"
#include <QDialog>

class Dataset;
class DBGrid;
class QComboBox;
class QDateEdit;
class QPushButton;

// "Registro de Entradas e Saídas": the animals of the movement communications of a period, filtered by origin,
// destination and type, exported to a spreadsheet.
class Tfrm_RegistroEntradaSaidas : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_RegistroEntradaSaidas(QWidget* parent = nullptr);

    CaixasProdutor origem, destino;
    QDateEdit* edt_DataInicio;
    QDateEdit* edt_DataFim;
    QComboBox* Box_TipoMovimentacao;
    QPushButton* btn_Buscar;
    QPushButton* btn_ExcelComunicados;
    DBGrid* GridComunicados;
    Dataset* QryMovimento_;

    void FormShow();
    void edt_ProprietarioOrigemClickBtn();
    void edt_ProprietarioDestinoClickBtn();
    void btn_BuscarClick();
    void btn_ExcelComunicadosClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_mostrada = false;
};
