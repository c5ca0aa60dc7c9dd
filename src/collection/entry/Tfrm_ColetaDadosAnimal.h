#pragma once
#include <QDialog>
#include <QHash>

class QLineEdit;
class QPushButton;
class TDM_Coleta;

// "Dados do Animal": everything known of the animal of the lookup (QryBuscaPorSisbov), before it is inserted or
// on request. "Selecionar" leaves the lookup open (go on), "Cancelar" and Esc close it (stop).
class Tfrm_ColetaDadosAnimal : public QDialog {
    Q_OBJECT
public:
    Tfrm_ColetaDadosAnimal(TDM_Coleta* modulo, QWidget* parent = nullptr);

    QPushButton* btnSelecionar;
    QPushButton* btnCancelar;
    // The boxes by column name.
    QHash<QString, QLineEdit*> caixas;

protected:
    void reject() override;
    void showEvent(QShowEvent* e) override;

private:
    TDM_Coleta* m_modulo;
    void colorir();
};
