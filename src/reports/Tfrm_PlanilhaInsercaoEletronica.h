#pragma once
#include "CabecalhoProdutor.h"
#include <QDialog>

class Dataset;
class DBGrid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "Planilha de Inserção Eletrônica": gathers a farm's tag numbers from a range, a request or a collection into a
// sheet list and prints whole request pages as insertion sheets (second copy or electronic). Writes nothing.
class Tfrm_PlanilhaInsercaoEletronica : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_PlanilhaInsercaoEletronica(QWidget* parent = nullptr);

    CabecalhoProdutor cab;
    QGroupBox* grpFaixa;
    QLineEdit* edtSisbovInicial;
    QLineEdit* edtSisbovFinal;
    QCheckBox* chkTodos;
    QPushButton* btnSelecionarFaixa;
    DBGrid* GridSolicitacoes;
    DBGrid* GridFaixa;
    QPushButton* btnAdd;
    QGroupBox* grpColeta;
    DBGrid* GridColetas;
    DBGrid* GridAnimais;
    QPushButton* btnSelecionarColeta;
    QGroupBox* grpPlanilha;
    DBGrid* GridPlanilha;
    QComboBox* BoxTipo;
    QPushButton* btnImprimir;
    QPushButton* btnLimpar;
    QProgressBar* pbProgresso;

    Dataset* QrySolicitacoes;
    Dataset* QryColetas;
    Dataset* QryAnimais;
    Dataset* QryFaixas;
    Dataset* MemTablePlanilha;

    void edtProprietarioClickBtn();
    void btnSelecionarFaixaClick();
    void GridSolicitacoesDblClick();
    void btnAddClick();
    void btnSelecionarColetaClick();
    void btnImprimirClick();
    void btnLimparClick();

private:
    void abrirFaixa(qint64 inicio, qint64 fim);
};
