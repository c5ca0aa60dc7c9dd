#pragma once
#include "TelaListasLote.h"
#include "registers/CaixasColeta.h"

class CaixasFaixaSisbov;
class Dataset;
class DBGrid;
class EditButton;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TwoColumnComboBox;

// "Lotes - Vincular Animais": puts living animals that are in no lot into one lot of their producer and
// farm. The user picks producer and farm, then the lot, loads the candidates from a field collection or a
// number range, moves the wanted ones from "Disponíveis" to "Selecionados" one by one or by a rule, and
// saves them all in one go.
class Tfrm_LoteVincularAnimais : public TelaListasLote, public CaixasColeta {
    Q_OBJECT
public:
    explicit Tfrm_LoteVincularAnimais(QWidget* parent = nullptr);

    // "Lote"
    QGroupBox* grpLote;
    QLineEdit* edtNLote;
    EditButton* edtLote;
    // "Filtros": a number range or a collection
    QGroupBox* grpFiltros;
    QLineEdit* edtSisbovInicial;
    QLineEdit* edtSisbovFinal;
    QSpinBox* edtIdadeIdentificado;
    QSpinBox* edtIdadeAtual;
    QPushButton* btnBuscarFaixa;
    QPushButton* btnBuscarColeta;
    CaixasFaixaSisbov* faixaSisbov;
    // "Vincular"
    QGroupBox* grpVincular;
    Dataset* MemTableDisponiveis;
    Dataset* MemTableSelecionados;
    DBGrid* GridDisponiveis;
    DBGrid* GridSelecionados;

    void FormShow() override;
    void edtProprietarioClickBtn() override;
    void edtLoteClickBtn();
    void edtDataColetaClickBtn();
    void btnBuscarColetaClick();
    void btnBuscarFaixaClick();
    void btnSelecionarClick() override;
    void btnVoltarClick() override;
    void btnSalvarClick() override;
    void btnCancelarClick() override;

private:
    QGroupBox* criarLote();
    QGroupBox* criarFiltros();
    QGroupBox* criarVincular();
    void ligarSinais();
    void LimpaCampos();
    void CarregarDisponiveis(const QList<Lotes::Animal>& animais);
    void atualizarSalvar();
};
