#pragma once
#include <QDate>
#include <QDialog>
#include <QString>

class CamposAnimalColeta;
class QLabel;
class QLineEdit;
class QPushButton;
class TDM_Coleta;

// "Editar Animal": corrects the birth date, identification date, sex and breed of an animal of the collection
// (the lookup QryBuscaPorSisbov and the grid's current row, as they are when the dialog opens: the animal it works
// on whatever the cursor does meanwhile) and records the change in the collection's change batch. "Cancelar"
// closes the lookup and writes nothing.
class Tfrm_ColetaEditar : public QDialog {
    Q_OBJECT
public:
    Tfrm_ColetaEditar(TDM_Coleta* modulo, QWidget* parent = nullptr);

    QLineEdit* edtSisbov;
    CamposAnimalColeta* novos;    // the new values
    CamposAnimalColeta* antigos;  // the values before (read only)
    QLabel* imgRacaNovo;          // the pictures of the new and of the old breed
    QLabel* imgRacaAntigo;
    QPushButton* btnSalvar;
    QPushButton* btnCancelar;

    void btnSalvarClick();
    bool HouveAlteracao() const;

protected:
    void reject() override;

private:
    TDM_Coleta* m_modulo;
    qint64 m_numero = 0;
    // The animal's values before the change, as the grid showed them when the dialog opened.
    QDate m_nascimento;
    QDate m_identificacao;
    QString m_raca;
    QString m_sexo;
    QString codigoRaca(const QString& descricao) const;
};
