#pragma once
#include "TelaListasLote.h"

class Dataset;
class DBGrid;
class QGroupBox;
class QLabel;
class QPushButton;

// "Lotes - Movimentação": the living animals of two lots of one producer and farm side by side. The user
// moves animals from one lot to the other, one by one or by the same rules as the link screen, and saves
// every animal that changed side as a move from its former lot to its new one.
class Tfrm_LoteMovimentar : public TelaListasLote {
    Q_OBJECT
public:
    explicit Tfrm_LoteMovimentar(QWidget* parent = nullptr);

    // "Movimentar"
    QGroupBox* grpVincular;
    QLabel* lblLote1;
    QLabel* lblLote2;
    Dataset* MemTableLote1;
    Dataset* MemTableLote2;
    DBGrid* GridLote1;
    DBGrid* GridLote2;

    void edtProprietarioClickBtn() override;
    void btnSelecionarClick() override;
    void btnVoltarClick() override;
    void btnSalvarClick() override;
    void btnCancelarClick() override;

    // The moves the two lists hold: every animal whose lot when loaded differs from the lot of the list it
    // is in now.
    QList<Lotes::Movimento> movimentos() const;

private:
    qint64 m_lote1 = 0;
    qint64 m_lote2 = 0;
    QGroupBox* criarMovimentar();
    void LimpaCampos();
    // Shows the lot in its label and loads its animals; false when they could not be read (said already).
    bool CarregarLote(const TelaLote::LoteEscolhido& lote, QLabel* rotulo, Dataset* tabela);
};
