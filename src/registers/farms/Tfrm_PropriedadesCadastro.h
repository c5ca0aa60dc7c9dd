#pragma once
#include "registers/PadraoCadastro.h"

class MaskEdit;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// Farms (the registry's ERAS): the edit form.
class Tfrm_PropriedadesCadastro : public PadraoCadastro {
    Q_OBJECT
public:
    explicit Tfrm_PropriedadesCadastro(QWidget* parent = nullptr);

    QLineEdit* edtNPropriedade;
    QLineEdit* edtIDSisbov;
    QLineEdit* edtNIRF;
    QLineEdit* edtEmail;
    QLineEdit* edtPropriedade;
    QLineEdit* edtEndereco;
    MaskEdit* edtTelefone;
    QComboBox* BoxUF;
    QComboBox* BoxMunicipio;
    MaskEdit* edtCEP;
    QPlainTextEdit* MemoLocalizacao;

    // The NIRF check run when the NIRF or the telephone box is left: false (after the message, with the
    // focus back in the NIRF box) for an 8-digit NIRF whose check digit is wrong.
    bool edtNIRFExit();

protected:
    void carregar(Dataset& q) override;
    void gravar(Dataset& q) override;
    bool validarDocumentos() override;

private:
    void montarCaixas();
    void descreverTabela();
};
