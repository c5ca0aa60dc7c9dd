#pragma once
#include <QDialog>

class DBGrid;
class EditButton;
class GridPanel;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;

// "Pesquisa da Movimentação de Animais": the movement communications with the animals and GTAs of the
// current one; from here they are exported, printed, deleted (or unlinked from the digital protocol)
// and sent to the certifier's digital protocol.
class Tfrm_MovimentacaoAnimaisPesquisa : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_MovimentacaoAnimaisPesquisa(QWidget* parent = nullptr);
    ~Tfrm_MovimentacaoAnimaisPesquisa() override;

    QGroupBox* grpFiltros;
    QLineEdit* edtNProprietarioOrigem;
    EditButton* edtProprietarioOrigem;
    QLineEdit* edtNPropriedadeOrigem;
    QLineEdit* edtIDSisbovOrigem;
    QLineEdit* edtPropriedadeOrigem;
    QLineEdit* edtNProprietarioDestino;
    QLineEdit* edtProprietarioDestino;
    QLineEdit* edtNPropriedadeDestino;
    QLineEdit* edtIDSisbovDestino;
    QLineEdit* edtPropriedadeDestino;
    QLineEdit* edtSisbovInicial;
    QLineEdit* edtSisbovFinal;
    QDateEdit* edtDataInicio;
    QDateEdit* edtDataFim;
    QComboBox* BoxTipoMovimentacao;
    QLineEdit* edt_NGTA;
    QPushButton* btnBuscar;
    GridPanel* painelComunicados;
    DBGrid* GridComunicados;
    GridPanel* painelAnimais;
    DBGrid* GridAnimais;
    GridPanel* painelGTAS;
    DBGrid* GridGTAS;
    QPushButton* btnExcelComunicados;
    QPushButton* btnExcelAnimais;
    QPushButton* btnImprimir;
    QPushButton* btnExcluir;
    QPushButton* btn_EnviarProtocolo;
    QPushButton* btnFechar;

    void FormShow();
    void btnBuscarClick();
    void edtProprietarioOrigemClickBtn();
    void btnExcelComunicadosClick();
    void btnExcelAnimaisClick();
    void btnImprimirClick();
    void btnExcluirClick();
    void btn_EnviarProtocoloClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_mostrado = false;
    void ExcluirComunicadoLocal();
    // The current communication's key, or 0 when the result is empty.
    int comunicadoAtual() const;
    void atualizarContagens();
};
