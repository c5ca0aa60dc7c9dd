#pragma once
#include "SerialLink.h"
#include <QDialog>

class QComboBox;
class QPushButton;

// The setup of a device's serial port: the port and its line settings. The port list offers the ports the
// system knows; any other path may be typed.
class DialogoPorta : public QDialog {
    Q_OBJECT
public:
    DialogoPorta(const QString& titulo, const ConfiguracaoPorta& atual, QWidget* pai = nullptr);

    ConfiguracaoPorta configuracao() const;

    QComboBox* cmbPorta;
    QComboBox* cmbVelocidade;
    QComboBox* cmbBitsDados;
    QComboBox* cmbParidade;
    QComboBox* cmbBitsParada;
    QPushButton* btnOK;
    QPushButton* btnCancelar;

    // Shown modally; true with `cfg` changed when the user confirmed.
    static bool escolher(QWidget* pai, const QString& titulo, ConfiguracaoPorta& cfg);

private:
    ConfiguracaoPorta m_base;
};
