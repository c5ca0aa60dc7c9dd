#pragma once
#include <QDialog>

class DBGrid;
class EditButton;
class GridPanel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// Inscriptions: the links between a producer and a farm with the producer's state registration there.
// Every inscription of a farm is listed; one is edited at a time in the panel below the list.
class Tfrm_InscricoesCadastro : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_InscricoesCadastro(QWidget* parent = nullptr);
    ~Tfrm_InscricoesCadastro() override;

    QLabel* lblTituloBarra;
    QGroupBox* grpDados;          // the list
    GridPanel* painelInscricoes;
    DBGrid* GridInscricoes;
    QGroupBox* grpDB;             // the edit panel
    QLineEdit* edtID;
    QLineEdit* edtNProprietario;
    EditButton* edtProprietario;
    QLineEdit* edtCGC;
    QLineEdit* edtInscricao;
    QLineEdit* edtNPropriedade;
    QLineEdit* edtIDSisbov;
    QLineEdit* edtNIRF;
    EditButton* edtPropriedade;
    QLineEdit* edtCidade;
    QLineEdit* edtUF;
    QPushButton* btnSalvar;
    QPushButton* btnCancelar;
    QPushButton* btnNovo;
    QPushButton* btnEditar;
    QPushButton* btnFechar;
    QPushButton* btnExcelResultadoLista;

    void FormShow();
    void GridInscricoesColEnter();
    void btnNovoClick();
    void btnEditarClick();
    void btnSalvarClick();
    void btnCancelarClick();
    void btnFecharClick();
    void btnExcelResultadoListaClick();
    void edtProprietarioClickBtn();
    void edtPropriedadeClickBtn();
    void edtInscricaoExit();
    void LimpaCampos();
    bool ValidaCampos();

    bool editando() const { return m_editando; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_mostrado = false;
    bool m_editando = false;
    void mostrarLinhaAtual();
    void entrarEdicao();
    void abrirLista();
    void montarCabecalho(QVBoxLayout* lay);
    void montarLista(QVBoxLayout* lay);
    void montarBotoesLista(QVBoxLayout* lay);
    void montarEdicao(QVBoxLayout* lay);
    void ligarSinais();
};
