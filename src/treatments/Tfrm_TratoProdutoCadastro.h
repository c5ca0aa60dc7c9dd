#pragma once
#include "registers/PadraoCadastro.h"
#include <QList>

class QLineEdit;
class TwoColumnComboBox;

// "Produto Sanitário": a product with its nine lookups (two-column lists of code and text, filled each time
// the form opens), its withdrawal period in days and its quantity per dose. New products and edits as every
// register's edit form.
class Tfrm_TratoProdutoCadastro : public PadraoCadastro {
    Q_OBJECT
public:
    explicit Tfrm_TratoProdutoCadastro(QWidget* parent = nullptr);

    QLineEdit* edtNProduto;
    QLineEdit* edtProduto;
    QLineEdit* edtCodigoBarra;
    QLineEdit* edtRecomendacao;
    QLineEdit* edtPrincipioAtivo;
    QLineEdit* edtCarenciaDias;
    QLineEdit* edtDosagem;
    TwoColumnComboBox* BoxFabricante;
    TwoColumnComboBox* BoxIndicacao;
    TwoColumnComboBox* BoxDosagem;
    TwoColumnComboBox* BoxLocal;
    TwoColumnComboBox* BoxTipoAplicacao;
    TwoColumnComboBox* BoxEmbalagem;
    TwoColumnComboBox* BoxVeiculo;
    TwoColumnComboBox* BoxUnidade;
    TwoColumnComboBox* BoxCategoria;

    void LimpaCampos() override;
    // Fills the nine lists from their tables (a heading, then code and text of every row).
    void preencherListas();

protected:
    void carregar(Dataset& q) override;
    void gravar(Dataset& q) override;
    void showEvent(QShowEvent* e) override;

private:
    struct Lista {
        TwoColumnComboBox* box;
        QString coluna;        // the product's column holding the chosen code
        QString sql;           // code and text of the lookup's rows, in the list's order
        QString cabecalho;     // the heading's second column
    };
    QList<Lista> m_listas;     // in the order they are filled
    bool m_listasPreenchidas = false;
    void criarCaixas();
    void dispor();
};
