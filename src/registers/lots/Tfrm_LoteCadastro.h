#pragma once
#include "registers/PadraoCadastro.h"

class DBGrid;
class Dataset;
class EditButton;
class QButtonGroup;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QToolButton;

// "Cadastro de Lote": a lot of one producer on one farm (pen or pasture, active or not) with the weight
// ranges the field collection uses to decide which animals without a lot it accepts. From the menu it
// starts new lots; from the lot search it edits the current lot and closes after saving.
class Tfrm_LoteCadastro : public PadraoCadastro {
    Q_OBJECT
public:
    explicit Tfrm_LoteCadastro(QWidget* parent = nullptr);

    QLineEdit* edtIDLote;
    QLineEdit* edtNProprietario;
    QLineEdit* edtNPropriedade;
    EditButton* edtProdutor;
    QLineEdit* edtPropriedade;
    QLineEdit* edtLote;
    QLineEdit* edtOBS;
    QGroupBox* rgTipo;
    QRadioButton* rbCurral;
    QRadioButton* rbPasto;
    QGroupBox* rgStatus;
    QRadioButton* rbAtivo;
    QRadioButton* rbInativo;
    QSpinBox* edtFaixaInicial;
    QSpinBox* edtFaixaFinal;
    QPushButton* btnInserirFaixaIdade;
    QPushButton* btnExcluirFaixaIdade;
    DBGrid* GridFaixas;
    Dataset* MemTableFaixas;
    QToolButton* sTitleBarItems1;

    void btnNovoClick();
    void btnSalvarClick();
    void edtProdutorClickBtn();
    void btnInserirFaixaIdadeClick();
    void btnExcluirFaixaIdadeClick();
    void sTitleBarItems1Click();
    void LimpaCampos() override;
    bool ValidaCampos() override;

    // The stored range that [a, b] would share a weight with; -1 when none. Both ends count, so ranges that
    // touch, overlap, lie inside or enclose a stored one all conflict.
    static int faixaConflitante(const QList<QPair<int, int>>& faixas, int a, int b);

protected:
    void carregar(Dataset& q) override;

private:
    // The constructor's parts.
    void criarCaixas();
    QGroupBox* criarFaixas();
    void criarAjuda();
    void definirRegistro();
    void ligarSinais();
    QButtonGroup* m_tipo;
    QButtonGroup* m_status;
    QList<QPair<int, int>> faixas() const;
};
