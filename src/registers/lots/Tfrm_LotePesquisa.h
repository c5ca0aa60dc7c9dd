#pragma once
#include "reports/CaixasProdutor.h"
#include <QDialog>

class DBGrid;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// "Pesquisa de Lotes": the lots matching the filters with the count of their living animals, the weight
// ranges and living animals of the current lot, the lot edit screen, both lists exported, and a lot
// taken out of use (made inactive when it holds no living animal).
class Tfrm_LotePesquisa : public QDialog, public CaixasProdutor {
    Q_OBJECT
public:
    explicit Tfrm_LotePesquisa(QWidget* parent = nullptr);
    ~Tfrm_LotePesquisa() override;

    QGroupBox* grpFiltros;
    QComboBox* BoxStatus;
    QLineEdit* edtSisbovInicial;
    QLineEdit* edtSisbovFinal;
    QPushButton* btnBuscar;
    QPushButton* btnEditar;
    QPushButton* btnExcluir;
    QPushButton* btnExcelResultadoLista;
    QPushButton* btnExcelAnimais;
    DBGrid* GridResultado;   // DM->QryPesquisa
    DBGrid* GridFaixas;      // DM->QrySegunda: the current lot's weight ranges
    DBGrid* GridAnimais;     // DM->QryTerceira: the current lot's living animals

    void edtProprietarioClickBtn();
    void btnBuscarClick();
    void btnEditarClick();
    void btnExcluirClick();
    void btnExcelResultadoListaClick();
    void btnExcelAnimaisClick();

private:
    QGroupBox* criarFiltros();
    QWidget* criarBotoes();
    QWidget* criarResultado();
    void ligarSinais();
    void abrirDetalhes();
};
