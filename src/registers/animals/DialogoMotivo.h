#pragma once
#include <QDialog>

class QComboBox;
class QPushButton;

// "Informe o Motivo": the reason of a change batch, chosen from the fixed list.
class DialogoMotivo : public QDialog {
    Q_OBJECT
public:
    explicit DialogoMotivo(QWidget* parent = nullptr);
    QComboBox* boxMotivo;
    QPushButton* btnOk;
    QPushButton* btnCancelar;
    // The reason chosen; "" when none.
    QString motivo() const;
};
