#pragma once
#include "VincularChips.h"
#include <QDialog>

class Dataset;
class DBGrid;
class QLabel;
class QPushButton;

// "Vincular Chip RFID ao Brinco do Sisbov": pairs of SISBOV number and chip read from a workbook, shown with
// each animal's data; "Salvar" makes each chip the active link of its number.
class Tfrm_VincularChipBrinco : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_VincularChipBrinco(QWidget* parent = nullptr);

    QLabel* lblInstrucao;
    Dataset* mtAnimais_;
    DBGrid* GridAnimais;
    QPushButton* btn_Novo;
    QPushButton* btn_Salvar;
    QPushButton* btn_Cancelar;
    QPushButton* btn_Fechar;

    void FormShow();
    void btn_NovoClick();
    void btn_SalvarClick();
    void btn_CancelarClick();

    const QList<VincularChips::Linha>& linhas() const { return m_linhas; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QList<VincularChips::Linha> m_linhas;   // in number order
    void preencherLista();
};
