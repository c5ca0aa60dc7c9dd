#pragma once
#include "registers/PesquisaPeriodo.h"

class DBGrid;
class QPushButton;
class QToolButton;

// "Trato Sanitário - Pesquisa": the treatment events of a producer and farm, a number range and a period,
// each with its number of animals, its latest end of withdrawal and the animal-and-product rows still under
// withdrawal today; the treated animals and products of the selected event; the treatment form opened on
// an event; the deletion of an event (TratamentoAnimais::excluir) and the spreadsheet exports.
class Tfrm_TratoPesquisa : public PesquisaPeriodo {
    Q_OBJECT
public:
    explicit Tfrm_TratoPesquisa(QWidget* parent = nullptr);

    QPushButton* btnEditar;
    QPushButton* btnExcluir;
    DBGrid* GridTratos;
    DBGrid* GridTratosAnimal;
    QToolButton* btnExcelTratos;
    QToolButton* btnExcelTratamentos;

    void btnBuscarClick();
    void btnEditarClick();
    void btnExcluirClick();
    void btnExcelTratosClick();
    void btnExcelTratamentosClick();

private:
    QWidget* criarListas();
};
