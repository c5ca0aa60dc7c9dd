#pragma once
#include <QHash>
#include <QWidget>

class DBGrid;
class PainelEstatisticas;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class RotuloDuploClique;
class TDM_Coleta;

// The page "Coleta" of the collection window: the number, weight and chip boxes, the device, sound and filter
// buttons, the collection grid with its context menu, the data of the selected animal with its tag picture,
// and the live figures.
//
// The page only shows and reports: what a key, a click or a menu entry does is wired by the window.
class PaginaColeta : public QWidget {
    Q_OBJECT
public:
    PaginaColeta(TDM_Coleta* modulo, QWidget* pai = nullptr);

    // --- entry
    QLineEdit* edtNumeroSisbov;        // "Número Sisbov/Manejo #F2"
    QLineEdit* edtPeso;                // "Peso"
    RotuloDuploClique* lblRFID;        // "CHIP RFID" (a double click enables the chip box)
    QLineEdit* edtRFID;
    QLabel* lbl_PesoLidoBalanca;       // "Peso da Balança:"
    // --- switch buttons (green on, silver off)
    QPushButton* btnUSB;
    QPushButton* btnBalanca;
    QPushButton* btnRFID;
    QPushButton* btnRFIDAdicionarConsultar;
    QPushButton* btnSom;
    QPushButton* btnFiltros;
    // --- the grid
    DBGrid* GridAnimaisColeta;
    QPushButton* btnExcelAnimais;
    QMenu* popMenuAnimaisGrid;
    // The grid menu's entries by their object names (mniMaisInformaes1, mniRemoverPeso1, ... D1).
    QHash<QString, QAction*> acoesGrade;
    // --- "Dados do Animal Selecionado"
    QLabel* img_BrincoVermelho;
    QLabel* img_BrincoAmarelo;
    RotuloDuploClique* lblLabel12;     // "Registro:"
    RotuloDuploClique* lblRegistro;
    RotuloDuploClique* lblLabel14;     // "Número na Anca:"
    RotuloDuploClique* lblAnca;
    RotuloDuploClique* lblLote;        // "Lote Nº:"
    RotuloDuploClique* lblLoteValor;
    PainelEstatisticas* painelEstatisticas;

    // The selected animal's data and tag picture (the grid moved, a row changed).
    void mostrarAnimal();
    // The tag picture of the selected row: yellow when its 90-day period is over, red while it is blocked,
    // impossible or unknown; nothing changes for any other value and without rows.
    void TrocaCorBrinco();
    // Back to the state of a window without a collection.
    void limpar();

Q_SIGNALS:
    void numeroConfirmado();           // Enter in the number box
    void pesoConfirmado();             // Enter in the weight box
    void pesoDeixado();                // the weight box lost the focus
    void gradeConfirmada();            // Enter in the grid
    void registroDuploClique();        // "Registro:" or its value
    void ancaDuploClique();            // "Número na Anca:" or its value
    void loteDuploClique();            // "Lote Nº:" or its value

protected:
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    TDM_Coleta* m_modulo;
    QHash<QString, QLabel*> m_dadosAnimal;
};
