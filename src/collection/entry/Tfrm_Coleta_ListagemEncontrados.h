#pragma once
#include <QDialog>

class DBGrid;
class GridPanel;
class QLabel;
class QPushButton;
class TDM_Coleta;

// "Coleta - Listagem de Números Encontrados": a text search found several animals; the operator picks one, with
// the list sorted by a click on a title, narrowed by a search line, counted and summed up (by sex and farm).
// Works on the lookup QryBuscaPorSisbov: leaving it open on the chosen row confirms, closing it cancels.
class Tfrm_Coleta_ListagemEncontrados : public QDialog {
    Q_OBJECT
public:
    Tfrm_Coleta_ListagemEncontrados(TDM_Coleta* modulo, QWidget* parent = nullptr);

    GridPanel* Painel;        // the grid with its search line and count
    DBGrid* Grid;
    QLabel* lblResumo;        // the rows shown summed up
    QPushButton* btnSelecionar;

    void btnSelecionarClick();
    // The summary of the rows the search line leaves.
    void atualizarResumo();

protected:
    void reject() override;           // Esc: nothing chosen
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    TDM_Coleta* m_modulo;
    bool m_escolhido = false;
};
