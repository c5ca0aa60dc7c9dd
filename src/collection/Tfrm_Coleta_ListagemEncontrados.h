#pragma once
#include <QDialog>

class DBGrid;
class QPushButton;
class TDM_Coleta;

// "Coleta - Listagem de Números Encontrados": a text search found several animals; the operator picks one.
// Works on the lookup QryBuscaPorSisbov: leaving it open on the chosen row confirms, closing it cancels.
class Tfrm_Coleta_ListagemEncontrados : public QDialog {
    Q_OBJECT
public:
    Tfrm_Coleta_ListagemEncontrados(TDM_Coleta* modulo, QWidget* parent = nullptr);

    DBGrid* Grid;
    QPushButton* btnSelecionar;

    void btnSelecionarClick();

protected:
    void reject() override;           // Esc: nothing chosen
    void closeEvent(QCloseEvent* e) override;

private:
    TDM_Coleta* m_modulo;
    bool m_escolhido = false;
};
