#pragma once
#include <QObject>

class Tfrm_ColetaCompleta;

// The scale and the RFID reader of the collection window on their serial ports: device setup, manual weight,
// the reader's port and mode, the manual chip box and the scale keys.
//
// Not built yet in this version: each member tells the user so until the device readers replace it.
class DispositivosColeta : public QObject {
    Q_OBJECT
public:
    explicit DispositivosColeta(Tfrm_ColetaCompleta* janela);

    void btnUSBClick();
    void btnBalancaClick();
    void btnRFIDClick();
    void btnRFIDAdicionarConsultarClick();
    void edtRFIDLabelDblClick();
    // F8: the weight shown by the scale to the selected row (or a read request to the scale).
    void teclaF8();

private:
    Tfrm_ColetaCompleta* m_janela;
};
