#pragma once
#include <QGroupBox>

class QDateEdit;
class QLabel;
class QPushButton;
class RotuloDuploClique;
class TDM_Coleta;

// The box below the pages, "ERAS Selecionado e Dados da Coleta": the farm and producer of the open
// collection, its current load with the animals read into it and those still missing, the collection's date
// and the window's buttons.
class PainelDadosColeta : public QGroupBox {
    Q_OBJECT
public:
    PainelDadosColeta(TDM_Coleta* modulo, QWidget* pai = nullptr);

    QLabel* lbl_COD_PROPRIEDADE;
    QLabel* lbl_RAZAO_SOCIAL;
    QLabel* lbl_COD_PROPRIETARIO;
    QLabel* lbl_NOME_PRO;
    QLabel* lbl_P_CARGA_ATUAL;
    QLabel* lbl_QTD_CARGA_ATUAL;
    RotuloDuploClique* lblFaltam;       // "Faltam:" (a double click changes the lot, as on the animal panel)
    QLabel* lbl_QTD_CARGA_FALTAM;
    QDateEdit* edtDataColeta;           // "Data da Coleta"
    QPushButton* btnCOLETA;             // "Coleta Nº" and the number
    QPushButton* btnAnexoXI;
    QPushButton* btnSalvar;
    QPushButton* btnNovo;
    QPushButton* btnCancelar;
    QPushButton* btnFechar;

    // The collection row and the status row as they are now.
    void atualizar();
    // Every figure emptied (a window without a collection).
    void limpar();

private:
    TDM_Coleta* m_modulo;
    QList<QLabel*> m_dados;
};
