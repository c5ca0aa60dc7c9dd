#pragma once
#include <QDialog>

class QComboBox;
class QPushButton;

// "Escolha a Certificadora para Protocolar": a closed list of the certifiers that joined the digital
// protocol, with OK and "Cancelar".
class EscolhaCertificadora : public QDialog {
    Q_OBJECT
public:
    explicit EscolhaCertificadora(QWidget* parent = nullptr);
    QString escolhida() const;

    QComboBox* boxCertificadora;
    QPushButton* btnOk;
    QPushButton* btnCancelar;
};
