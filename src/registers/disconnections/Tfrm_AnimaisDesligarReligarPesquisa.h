#pragma once
#include <QDialog>

class CaixasFaixaSisbov;
class DBGrid;
class EditButton;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;

// "Pesquisa de Operações de Desligamento/Religamento Manual": the disconnection and reconnection
// operations with the animals of the current one, their spreadsheet exports, and the undoing of an
// operation (DesligarReligar::excluir), which gives each animal back the status it had.
class Tfrm_AnimaisDesligarReligarPesquisa : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_AnimaisDesligarReligarPesquisa(QWidget* parent = nullptr);
    ~Tfrm_AnimaisDesligarReligarPesquisa() override;

    QGroupBox* grpFiltros;
    QLineEdit* edtNProprietario;
    EditButton* edtProprietario;
    QLineEdit* edtNPropriedade;
    QLineEdit* edtIDSisbov;
    QLineEdit* edtPropriedade;
    QLineEdit* edtSisbovInicial;
    QLineEdit* edtSisbovFinal;
    QDateEdit* edtDataInicio;
    QDateEdit* edtDataFim;
    QPushButton* btnBuscar;
    DBGrid* GridOperacoes;
    DBGrid* GridAnimais;
    QPushButton* btnExcelOperacoes;
    QPushButton* btnExcelAnimais;
    QPushButton* btnExcluir;
    CaixasFaixaSisbov* faixaSisbov;

    void FormShow();
    void btnBuscarClick();
    void edtProprietarioClickBtn();
    void btnExcelOperacoesClick();
    void btnExcelAnimaisClick();
    void btnExcluirClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_mostrado = false;
};
