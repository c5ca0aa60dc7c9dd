#pragma once
#include "registers/PadraoCadastro.h"

class MaskEdit;
class QComboBox;
class QLineEdit;

// Producers (persons or companies): the edit form.
class Tfrm_ProprietariosCadastro : public PadraoCadastro {
    Q_OBJECT
public:
    explicit Tfrm_ProprietariosCadastro(QWidget* parent = nullptr);

    QLineEdit* edtNProprietario;
    QComboBox* BoxPessoa;
    MaskEdit* edtCGC;
    MaskEdit* edtTelefone;
    QLineEdit* edtProprietario;
    MaskEdit* edtCelular;
    QLineEdit* edtBairro;
    QLineEdit* edtEndereco;
    QComboBox* BoxUF;
    QComboBox* BoxMunicipio;
    MaskEdit* edtCEP;
    QLineEdit* edtEmail;

    void BoxPessoaChange();
    void LimpaCampos() override;
    bool ValidaCampos() override;
    bool edtCGCExit();

protected:
    void carregar(Dataset& q) override;
    void gravar(Dataset& q) override;
    bool validarDocumentos() override;
    QString condicaoChave() const override;
    QVariant valorChave() const override;

private:
    void montarCaixas();
    void descreverTabela();
    // Two spellings of one CPF/CNPJ: the same digits, whatever blanks or punctuation stand around them.
    static bool mesmoNumero(const QString& a, const QString& b);
};
