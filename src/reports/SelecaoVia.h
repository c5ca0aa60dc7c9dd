#pragma once
#include <QDialog>

class QPushButton;

// The copy dialogs ("Selecionar Via"): a small fixed dialog centred on the screen, without title-bar buttons,
// with two large green buttons, each closing it with its own result. Any other way out (Esc) is a rejection,
// which prints nothing.
class SelecaoVia : public QDialog {
    Q_OBJECT
public:
    enum Resultado { Nenhuma = QDialog::Rejected, Primeira = 2, Propriedade = 3 };

    QPushButton* btnViaCertificadora;   // the certifier's or the slaughterhouse's copy: Primeira
    QPushButton* btnViaEras;            // "Via da Propriedade/ERAS": Propriedade

protected:
    SelecaoVia(const QString& primeira, QWidget* parent);
};
