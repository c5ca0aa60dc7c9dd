#pragma once
#include "registers/PesquisaPeriodo.h"

class DBGrid;
class QPushButton;

// "Pesquisa de Operações de Desligamento/Religamento Manual": the disconnection and reconnection
// operations with the animals of the current one, their spreadsheet exports, and the undoing of an
// operation (DesligarReligar::excluir), which gives each animal back the status it had.
class Tfrm_AnimaisDesligarReligarPesquisa : public PesquisaPeriodo {
    Q_OBJECT
public:
    explicit Tfrm_AnimaisDesligarReligarPesquisa(QWidget* parent = nullptr);

    DBGrid* GridOperacoes;
    DBGrid* GridAnimais;
    QPushButton* btnExcelOperacoes;
    QPushButton* btnExcelAnimais;
    QPushButton* btnExcluir;

    void btnBuscarClick();
    void btnExcelOperacoesClick();
    void btnExcelAnimaisClick();
    void btnExcluirClick();
};
