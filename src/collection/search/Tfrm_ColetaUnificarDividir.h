#pragma once
#include "UnificacaoColetas.h"
#include "reports/CaixasProdutor.h"
#include <QDialog>

class DBGrid;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

// "Unificar/Dividir Coletas": moves animals between two collections of one farm and producer ("Unificar"), or
// into a new collection made from one ("Dividir"), by hand, by sex and age class, by weight in arrobas or by
// breed. The sides live in the screen until "Salvar", which hands them to UnificacaoColetas::salvar.
class Tfrm_ColetaUnificarDividir : public QDialog, public CaixasProdutor {
    Q_OBJECT
public:
    explicit Tfrm_ColetaUnificarDividir(QWidget* parent = nullptr);
    ~Tfrm_ColetaUnificarDividir() override;

    QGroupBox* grpCabecalho;
    QComboBox* cbbOperacao;
    DBGrid* GridColetas;
    QGroupBox* grpMover;
    QComboBox* cbbDivisao;
    QComboBox* cbbEra;
    QComboBox* cbbArrobas;
    QComboBox* cbbRaca;
    QTableWidget* GridOrigem;
    QTableWidget* GridDestino;
    QLabel* lblOrigem;
    QLabel* lblDestino;
    QPushButton* btnNovo;
    QPushButton* btnCancelar;
    QPushButton* btnSalvar;
    QPushButton* btnFechar;
    QPushButton* btnSelecionar;
    QPushButton* btnVoltar;

    void btnNovoClick();
    void btnCancelarClick();
    void btnSalvarClick();
    void cbbOperacaoChange();
    void GridColetasDblClick();
    void cbbDivisaoChange();
    void MoverAnimais(bool paraDestino);

    const QList<UnificacaoColetas::Animal>& origem() const { return m_ladoOrigem; }
    const QList<UnificacaoColetas::Animal>& destino() const { return m_ladoDestino; }

private:
    void LimparTela();
    void CarregarColetas();
    void mostrar();
    UnificacaoColetas::Divisao divisao() const;

    // The collections chosen (none while none is; a division's new one is none until it is saved).
    std::optional<int> m_origem, m_destino;
    bool m_dividir = false;
    QList<UnificacaoColetas::Animal> m_ladoOrigem, m_ladoDestino;
};
