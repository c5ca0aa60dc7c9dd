#pragma once
#include <QDialog>

class DBGrid;
class EditButton;
class GridPanel;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

// The tag stock: reads a numbering-request document for the chosen producer and farm, shows its numbers
// with the state each is to have, and saves the request and its numbers.
class Tfrm_EstoquesCadastro : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_EstoquesCadastro(QWidget* parent = nullptr);

    QGroupBox* grpNovo;
    QLineEdit* edtNProprietario;
    QLineEdit* edtCGC;
    EditButton* edtProprietario;
    QLineEdit* edtNPropriedade;
    QLineEdit* edtIDSisbov;
    QLineEdit* edtPropriedade;
    EditButton* edtArquivo;
    QPushButton* btnLancar;

    QGroupBox* grpNumeros;
    QProgressBar* Progresso;
    GridPanel* painelNumeros;
    DBGrid* GridNumeros;
    QLabel* lblResumo;
    QPushButton* btnExcelResultadoLista;

    QWidget* grpDB;
    QPushButton* btnNovo;
    QPushButton* btnSalvar;
    QPushButton* btnCancelar;
    QPushButton* btnFechar;
    QToolButton* btnAjuda;   // the title bar's "?"

    void FormShow();
    void btnNovoClick();
    void btnCancelarClick();
    void btnFecharClick();
    void btnLancarClick();
    void btnSalvarClick();
    void btnExcelResultadoListaClick();
    void edtArquivoClickBtn();
    void edtProprietarioClickBtn();
    void sTitleBarItems1Click();
    void LimpaCampos();
    void PesquisaVinculo();

    // Saving or reading a document: only "Cancelar" works meanwhile.
    bool ocupado() const { return m_trabalho != Trabalho::Nenhum; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    enum class Trabalho { Nenhum, Lancando, Salvando };
    Trabalho m_trabalho = Trabalho::Nenhum;
    bool m_cancelarGravacao = false;
    bool m_estadosImpressos = false;   // the list came from a document that prints each number's state
    bool m_mostrado = false;
    void estadoOcioso();
    void estadoEscolhido();
    void estadoTrabalhando(Trabalho t);
    void atualizarResumo();
    void erro(const QString& texto);
    // The constructor's panels.
    QHBoxLayout* criarTitulo();
    QGroupBox* criarDocumento();
    QGroupBox* criarNumeros();
    void ligarSinais();
};
