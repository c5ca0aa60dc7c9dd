#pragma once
#include "registers/PesquisaPeriodo.h"

class DBGrid;
class QPushButton;
class QToolButton;

// "Pesquisa de Mortes": the death notices by producer, farm, tag or management numbers and period, with
// the animals of the current notice. From here a notice is edited, deleted (its animals alive again),
// printed, given ear-tag photos, exported, sent to the certifier's digital protocol or unlinked from it.
class Tfrm_AnimaisMortesPesquisa : public PesquisaPeriodo {
    Q_OBJECT
public:
    explicit Tfrm_AnimaisMortesPesquisa(QWidget* parent = nullptr);

    DBGrid* GridMortes;
    DBGrid* GridAnimais;
    QToolButton* btnEditar;
    QToolButton* btnExcluir;
    QPushButton* btnImprimir;
    QToolButton* btn_Fotos;
    QToolButton* btnExcelMortes;
    QToolButton* btnExcelAnimais;
    QPushButton* btn_EnviarProtocolo;

    // False when the filters stopped the search (the reason was shown).
    bool btnBuscarClick();
    void btnEditarClick();
    void btnExcluirClick();
    void btnImprimirClick();
    void btn_FotosClick();
    void btnExcelMortesClick();
    void btnExcelAnimaisClick();
    void btn_EnviarProtocoloClick();
    // The ID of the current notice; 0 when there is none.
    int idAtual() const;

private:
    // Searches again and goes back to the notice that was current.
    void buscarDeNovo(int id);
    void abrirAnimais();
    void formatarNumeros();
};
