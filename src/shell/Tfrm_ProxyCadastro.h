#pragma once
#include <QDialog>

class DBGrid;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Cadastro de Servidores Proxy": the list of proxy servers (table PROXY) and the choice of the one every
// web access of this run goes through. Nothing is applied at start-up: until a proxy is chosen here the
// program goes out directly, and the choice ends with the program.
class Tfrm_ProxyCadastro : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_ProxyCadastro(QWidget* parent = nullptr);

    QGroupBox* grpDados;
    DBGrid* GridProxy;
    QPushButton* btnNovo;
    QPushButton* btnEditar;
    QPushButton* btnExcelResultadoLista;
    QGroupBox* grpNovo;
    QLineEdit* edtId;
    QLineEdit* edtLocal;
    QLineEdit* edtServidor;
    QLineEdit* edtPorta;
    QLineEdit* edtUsuario;
    QLineEdit* edtSenha;
    QPushButton* btnSalvar;
    QPushButton* btnCancelar;
    QLabel* lblProxyEmUso;

    void btnNovoClick();
    void btnEditarClick();
    void btnSalvarClick();
    void btnCancelarClick();
    void GridProxyColEnter();
    void GridProxyDblClick();
    void btnExcelResultadoListaClick();
    void btnFecharClick();
    void LimpaCampos();

private:
    void abrirLista(int idAtual);
    void mostrarProxyEmUso();
};
