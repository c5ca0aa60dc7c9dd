#pragma once
#include <QDialog>

class Dataset;
class DBGrid;
class EditButton;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// "Alteração de Posse de Animais": builds or edits one ownership change: the origin producer and farm,
// a destination producer of the same farm, the animals (picked one by one or by a range), the reason and
// a justification. Opened by the ownership change search, which sets TDM::PesquisaModo ("Adicionar", or
// "Editar" with the change to edit current in the search result). The save is AlteracaoPosse::gravar;
// the window then closes with OK.
class Tfrm_AlteracaoPosse : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_AlteracaoPosse(QWidget* parent = nullptr);

    QGroupBox* grp_Cabecalho;
    QLineEdit* edt_NProprietario;
    QLineEdit* edt_CGC;
    EditButton* edt_Proprietario;
    QLineEdit* edt_NPropriedade;
    QLineEdit* edt_IDSisbov;
    QLineEdit* edt_Propriedade;
    QLineEdit* edt_NProprietarioDestino;
    QLineEdit* edt_CGCDestino;
    EditButton* edt_ProprietarioDestino;
    QGroupBox* grp_FaixaDadosPrincipais;
    QLineEdit* edt_SisbovInicial;
    QLineEdit* edt_SisbovFinal;
    QPushButton* btn_Adicionar;
    DBGrid* GridNumeros;
    QGroupBox* grp_Animais;
    DBGrid* GridAnimais;
    QComboBox* Box_Justificativa;
    QLineEdit* edt_Justificativa;
    QPushButton* btn_Salvar;
    QPushButton* btn_Novo;
    QPushButton* btn_Cancelar;

    Dataset* mtNumeros;    // the animals that can still be added
    Dataset* mtAnimais_;   // the animals of the change

    int idAlteracaoPosse() const { return m_id; }

    void FormShow();
    void btn_NovoClick();
    void edt_ProprietarioClickBtn();
    void edt_ProprietarioDestinoClickBtn();
    void btn_AdicionarClick();
    void GridNumerosDblClick();
    void btn_SalvarClick();
    void btn_CancelarClick();
    void LimpaTudo();

protected:
    void showEvent(QShowEvent* e) override;

private:
    int m_id = 0;
    bool m_mostrado = false;
    void CarregarNumeros();
    void LancarFaixa();
    // Moves the rows of mtNumeros at these positions into the change.
    void adicionar(const QList<int>& linhas);
    void mtAnimais_AfterPost();
    bool carregarAlteracao(int id);
};
