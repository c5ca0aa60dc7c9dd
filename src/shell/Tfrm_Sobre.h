/*
 * Declares a dialog exposing twelve public labels, one per identification field, plus FormShow and
 * an overridden showEvent that reacts to the dialog being shown.
 */
#pragma once
#include <QDialog>

class QLabel;

// "Sobre": the program's version data, the computer and the user.
class Tfrm_Sobre : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Sobre(QWidget* parent = nullptr);

    QLabel* lblIDNomeProduto;
    QLabel* lblIDOS;
    QLabel* lblIDNomeComputador;
    QLabel* lblIDUsuario;
    QLabel* lblIDEmpresa;
    QLabel* lblIDVersao;
    QLabel* lblIDNomeInterno;
    QLabel* lblIDMarcaRegistrada;
    QLabel* lblIDNomeOriginal;
    QLabel* lblIDVersaoProduto;
    QLabel* lblIDComentario;
    QLabel* lblIDContato;

    void FormShow();

protected:
    void showEvent(QShowEvent* e) override;
};
