#pragma once
#include <QDialog>

class CaixasFaixaSisbov;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// "Atualizar Tipo de Entrada": sets the entry type of every animal whose SISBOV number lies in a typed range.
class Tfrm_AtualizarTipoEntrada : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_AtualizarTipoEntrada(QWidget* parent = nullptr);

    QComboBox* BoxTipoEntrada;
    QGroupBox* grpFaixaDadosPrincipais;
    QLineEdit* edtSisbovInicial;
    QLineEdit* edtSisbovFinal;
    QLineEdit* edtQTD;
    QPushButton* btnNovo;
    QPushButton* btnSalvar;
    QPushButton* btnCancelar;
    QPushButton* btnFechar;

    void FormShow();
    void btnNovoClick();
    void btnSalvarClick();
    void btnCancelarClick();
    void LimparCampos();

protected:
    void showEvent(QShowEvent* e) override;

private:
    CaixasFaixaSisbov* m_faixa;
    // The box's 15-digit number with a right check digit; otherwise says so, puts the focus there and gives 0.
    qint64 numeroDaCaixa(QLineEdit* caixa);
};
