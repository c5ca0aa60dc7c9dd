#pragma once
#include "CabecalhoProdutor.h"
#include <QDialog>

class Dataset;
class DBGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;

// "Consulta de Histórico de Pesagens": every weighing since a date of the living animals of a producer at a farm,
// with the days between weighings and the gains; each animal's rows on one colour, the colours alternating.
class Tfrm_RegistroPesos : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_RegistroPesos(QWidget* parent = nullptr);

    CabecalhoProdutor cab;
    QDateEdit* edt_DataBase;
    QComboBox* Box_BoxStatus;
    QCheckBox* chk_LinhasCompletas;
    QPushButton* btn_Buscar;
    QPushButton* btn_ExcelAnimais;
    DBGrid* Grid_Pesagens;
    Dataset* mtPesagens_;

    void edt_ProprietarioClickBtn();
    void btn_BuscarClick();
    void btn_ExcelAnimaisClick();

private:
    QString m_cor = QStringLiteral("clMoneyGreen");   // kept across searches while the window is open
    bool m_colorir = true;
};
