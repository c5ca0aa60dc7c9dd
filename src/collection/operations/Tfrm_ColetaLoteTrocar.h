#pragma once
#include <QDialog>
#include <QHash>

class DBGrid;
class QLineEdit;
class QPushButton;
class TDM_Coleta;

// "Trocar Lote do Animal": moves the animal of the grid's current row to another active lot of the farm, the
// lot whose weight range holds its weight offered first. The animal is the one selected when the dialog opens,
// whatever the grid's cursor does meanwhile.
class Tfrm_ColetaLoteTrocar : public QDialog {
    Q_OBJECT
public:
    Tfrm_ColetaLoteTrocar(TDM_Coleta* modulo, QWidget* parent = nullptr);

    QHash<QString, QLineEdit*> caixas;   // the grid row's values by column
    DBGrid* GridLotes;
    DBGrid* GridFaixas;
    QPushButton* btnSalvar;
    QPushButton* btnCancelar;

    void btnSalvarClick();

    // The animal the dialog works on (0: none was selected).
    qint64 numero() const { return m_numero; }

private:
    TDM_Coleta* m_modulo;
    qint64 m_numero = 0;
    int m_peso = 0;
    void escolherPeloPeso();
};
