#pragma once
#include <QDialog>
#include <memory>

class Dataset;
class DBGrid;
class EditButton;
class MaskEdit;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

// Completes an imported request (tag maker, certifier, identifier type, date), may move it to another
// producer or farm, and numbers its tags by page and line of the maker's sheets.
class Tfrm_EstoqueEditarSolicitacao : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_EstoqueEditarSolicitacao(QWidget* parent = nullptr);
    ~Tfrm_EstoqueEditarSolicitacao() override;

    Dataset* QryPrincipal;         // the requests with their producer, farm, maker and certifier
    Dataset* QryIdentificadores;   // the identifier types

    QGroupBox* grpDados;
    DBGrid* GridSolicitacoes;
    QPushButton* btnEditar;

    QGroupBox* grpDB;
    QLineEdit* edtNProprietario;
    EditButton* edtProprietario;
    QLineEdit* edtCGC;
    QLineEdit* edtNPropriedade;
    EditButton* edtPropriedade;
    QLineEdit* edtIDSisbov;
    QLineEdit* edtSolicitacao;
    QLineEdit* edtSisbovInicial;
    QLineEdit* edtSisbovFinal;
    QLineEdit* edtNFabricante;
    EditButton* edtFabricante;
    QLineEdit* edtFabricanteCGC;
    QComboBox* BoxTipo;
    MaskEdit* edtData;
    EditButton* edtCERTIFICADORA_NOME;
    QLineEdit* edtCertificadoraCNPJ;
    QProgressBar* Progresso;
    QPushButton* btnSalvar;
    QPushButton* btnCancelar;

    void FormShow();
    void btnEditarClick();
    void btnSalvarClick();
    void btnCancelarClick();
    void edtProprietarioClickBtn();
    void edtPropriedadeClickBtn();
    void edtFabricanteClickBtn();
    void edtCERTIFICADORA_NOMEClickBtn();
    void BoxTipoClick();
    void BoxTipoEnter();
    void BoxTipoExit();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool m_mostrado = false;
    bool m_mostrando = false;
    void mostrarRegistro();
    void editar();
    // The date and type boxes into the current request; false (after saying so) when the date is not one.
    bool levarCaixas();
    // A chooser's row into the request: `coluna` := the chosen row's `origem`, written at once.
    void escolher(std::unique_ptr<QDialog> escolha, const QString& coluna, const QString& origem);
    void erro(const QString& texto);
    // The constructor's parts.
    void criarConsultas();
    QGroupBox* criarLista();
    QGroupBox* criarEdicao();
    void ligarSinais();
};
