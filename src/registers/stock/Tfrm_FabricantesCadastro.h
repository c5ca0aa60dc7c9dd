#pragma once
#include "registers/PadraoCadastro.h"
#include <QVariant>

class EditButton;
class FiguraLogotipo;
class MaskEdit;
class QComboBox;
class QLineEdit;
class QPushButton;

// Tag makers: the edit form, with the maker's logo and the lines printed per page of its sheets.
class Tfrm_FabricantesCadastro : public PadraoCadastro {
    Q_OBJECT
public:
    explicit Tfrm_FabricantesCadastro(QWidget* parent = nullptr);

    QLineEdit* edtNFabricante;
    MaskEdit* edtCGC;
    MaskEdit* edtTelefone;
    MaskEdit* edtFAX;
    QLineEdit* edtFabricante;
    QLineEdit* edtBairro;
    QLineEdit* edtEndereco;
    QComboBox* BoxUF;
    QComboBox* BoxMunicipio;
    MaskEdit* edtCEP;
    QLineEdit* edtEmail;
    QComboBox* BoxLinhas;
    EditButton* edtArquivo;
    FiguraLogotipo* LogoMarca;
    QPushButton* btnExcluir;

    void edtArquivoClickBtn();
    void btnExcluirClick();
    void LimpaCampos() override;
    bool edtCGCExit();

protected:
    void carregar(Dataset& q) override;
    QString condicaoChave() const override;
    QVariant valorChave() const override;
    void gravar(Dataset& q) override;
    bool validarDocumentos() override;

private:
    // The constructor's parts.
    void criarCaixas();
    void definirRegistro();
    void ligarSinais();
    QVariant m_linhasFora;           // a stored lines-per-page value the list does not offer
    int m_indiceComLinhasFora = -1;
};
