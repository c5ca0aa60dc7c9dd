#pragma once
#include "reports/CaixasProdutor.h"
#include <QDialog>

class DBGrid;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

// The tag stock search: numbers by producer, farm, range, request and state, with the header of the
// request of the current number.
class Tfrm_EstoquesPesquisa : public QDialog, public CaixasProdutor {
    Q_OBJECT
public:
    explicit Tfrm_EstoquesPesquisa(QWidget* parent = nullptr);
    ~Tfrm_EstoquesPesquisa() override;

    QGroupBox* grpFiltros;
    QLineEdit* edtSisbovInicial;
    QLineEdit* edtSisbovFinal;
    QLineEdit* edtSolicitacao;
    QComboBox* BoxSituacao;
    QPushButton* btnBuscar;
    QPushButton* btnExcelAnimais;
    DBGrid* GridEstoque;
    QGroupBox* grpSolicitacao;   // the request of the current number (DM->QrySegunda)

    void btnBuscarClick();
    void btnExcelAnimaisClick();
    void edtProprietarioClickBtn();

private:
    QList<QPair<QLineEdit*, QString>> m_cabecalho;   // box and column of DM->QrySegunda
    void mostrarSolicitacao();
    // The constructor's panels.
    QGroupBox* criarFiltros();
    QHBoxLayout* criarResultado();
    QHBoxLayout* criarRodape();
    void ligarSinais();
};
