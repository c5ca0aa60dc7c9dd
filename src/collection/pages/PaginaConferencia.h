#pragma once
#include <QWidget>

class DBGrid;
class GrupoOpcoes;
class QLabel;
class QPushButton;
class TDM_Coleta;

// The page "Conferência": the farm's imported extracts with the animals of the selected one, and the two
// reconciliation lists (the collection against the chosen extract, the collection against the system), each
// for the animals collected or for those missing. The lists come from a worker: the page says when they are
// being made again and when the last run failed, so a stale list never passes for a current one.
//
// The lists are made and taken in only while the page is shown; their columns are measured once per showing,
// on the first lists it shows, so a new result neither costs the window a measure of every column nor undoes a
// width the user chose.
class PaginaConferencia : public QWidget {
    Q_OBJECT
public:
    PaginaConferencia(TDM_Coleta* modulo, QWidget* pai = nullptr);

    DBGrid* GridExtratos;              // "Extrato de Vivos Importados"
    QPushButton* btnExcelExtratos;
    DBGrid* GridExtrato;               // "Animais do Extrato de Vivos"
    QPushButton* btnExcelExtratosAnimais;
    GrupoOpcoes* rgConferenciaExtratos;   // "Coletados" / "Faltam"
    DBGrid* GridFaltamExtrato;         // "Comparativo da Coleta X Extrato de Vivos"
    QPushButton* btnExcelFaltaExtrato;
    GrupoOpcoes* rgConferenciaSistema;
    DBGrid* GridFaltamSistema;         // "Comparativo da Coleta X Sistema Telva ERA's"
    QPushButton* btnExcelFaltaSistema;
    QLabel* lblSituacaoConferencia;    // whether the lists are current

    // A choice of "Coletados"/"Faltam": the list's statement changes and both lists are made again.
    void rgConferenciaExtratosClick();
    void rgConferenciaSistemaClick();
    // The extract double-clicked becomes the collection's extract; the lists are made again with it.
    void GridExtratosDblClick();
    // Whether the lists are current, being made, or failed (and why).
    void mostrarSituacao();
    void limpar();

Q_SIGNALS:
    // New lists were taken in while the page is shown (the window then follows the selected animal in them).
    void listasMostradas();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    TDM_Coleta* m_modulo;
    bool m_medir = false;   // the columns wait for the first lists of this showing
    void listasAtualizadas();
    void medirColunas();
};
