#pragma once
#include "registers/PadraoCadastro.h"

class MaskEdit;
class QComboBox;
class QLineEdit;

// Slaughterhouses (rows of the farm table with TIPO 'FRIGORIFICO'): the edit form. It closes after every
// successful save.
class Tfrm_FrigorificosCadastro : public PadraoCadastro {
    Q_OBJECT
public:
    explicit Tfrm_FrigorificosCadastro(QWidget* parent = nullptr);

    QLineEdit* edtNFrigorifico;
    MaskEdit* edtCGC;
    QLineEdit* edtSIF;
    QLineEdit* edtInscricao;
    MaskEdit* edtTelefone;
    QLineEdit* edtFrigorifico;
    QLineEdit* edt_NomeFantasia;
    QLineEdit* edtBairro;
    QLineEdit* edtEndereco;
    QComboBox* BoxUF;
    QComboBox* BoxMunicipio;
    MaskEdit* edtCEP;
    QLineEdit* edtEmail;

    bool ValidaCampos() override;
    bool edtCGCExit();

protected:
    bool validarDocumentos() override;

private:
    void montarCaixas();
    void descreverTabela();
};
