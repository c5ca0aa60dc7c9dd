#pragma once
#include <QDialog>

class DBGrid;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// "Alteração de Posse de Animais" (the search): the ownership changes with their animals; opens the edit
// screen for a new change or one not yet sent, deletes a change never sent (giving its animals back to the
// producer they had), unlinks a sent one from the certifier's protocol, prints the change sheet, exports
// both lists and sends the current change to the digital protocol.
class Tfrm_AlteracaoPosse_Pesquisa : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_AlteracaoPosse_Pesquisa(QWidget* parent = nullptr);
    ~Tfrm_AlteracaoPosse_Pesquisa() override;

    QGroupBox* grpFiltros;
    QLineEdit* edt_NProprietario;
    QLineEdit* edt_Proprietario;
    QLineEdit* edt_NPropriedade;
    QLineEdit* edt_IDSisbov;
    QLineEdit* edt_Propriedade;
    QLineEdit* edt_SisbovInicial;
    QLineEdit* edt_SisbovFinal;
    QPushButton* btn_Buscar;
    QToolButton* btn_Editar;
    QToolButton* btn_Novo;
    QToolButton* btn_Excluir;
    QPushButton* btn_EnviarProtocolo;
    QPushButton* btn_Imprimir;
    QToolButton* btn_ExcelAlteracoes;
    QToolButton* btn_ExcelAnimais;
    DBGrid* GridResultado;
    DBGrid* GridAnimais;

    void FormShow();
    void btn_BuscarClick();
    void btn_NovoClick();
    void btn_EditarClick();
    void btn_ExcluirClick();
    void btn_ImprimirClick();
    void btn_EnviarProtocoloClick();
    void btn_ExcelAlteracoesClick();
    void btn_ExcelAnimaisClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_mostrado = false;
    int atual() const;            // the current change's ID_ALTERACAOPOSSE, 0 without one
    int protocoloAtual() const;   // its ID_PROT
    // Searches again and goes back to the change (the first row when it is no longer listed).
    void buscarDeNovo(int id);
};
