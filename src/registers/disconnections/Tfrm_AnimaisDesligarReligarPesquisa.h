#pragma once
#include "registers/PesquisaPeriodo.h"

class DBGrid;
class QPushButton;

// "Pesquisa de Operações de Desligamento/Religamento Manual": the disconnection and reconnection
// operations with the animals of the current one, and their spreadsheet exports. An operation is not
// undone here: a reconnection brings disconnected animals back.
class Tfrm_AnimaisDesligarReligarPesquisa : public PesquisaPeriodo {
    Q_OBJECT
public:
    explicit Tfrm_AnimaisDesligarReligarPesquisa(QWidget* parent = nullptr);

    DBGrid* GridOperacoes;
    DBGrid* GridAnimais;
    QPushButton* btnExcelOperacoes;
    QPushButton* btnExcelAnimais;

    void btnBuscarClick();
    void btnExcelOperacoesClick();
    void btnExcelAnimaisClick();
};
