#pragma once
#include "CabecalhoProdutor.h"
#include <QDialog>

class Dataset;
class DBGrid;
class QGroupBox;
class QPushButton;

// "Resumo de Ganho de Peso": a farm's weight gains for one collection against each animal's first or its last
// earlier weighing, and for the living animals from first to last weighing; each list is printed by the
// report module from the identifiers chosen here.
class Tfrm_RelatorioResumoGanhoPeso : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_RelatorioResumoGanhoPeso(QWidget* parent = nullptr);

    CabecalhoProdutor cab;
    QWidget* pnlDados;
    Dataset* QryColetaGanhoGeral;
    Dataset* QryColetaGanhoGeralAnimais;
    Dataset* QryColetaUltimasPesagens;
    Dataset* QryColetaUltimasPesagensAnimais;
    Dataset* QryGanhoVivos;
    Dataset* QryGanhoVivosAnimais;
    DBGrid* GridColetaGanhoGeral;
    DBGrid* GridColetaGanhoGeralAnimais;
    DBGrid* GridColetaUltimasPesagens;
    DBGrid* GridColetaUltimasPesagensAnimais;
    DBGrid* GridGanhoVivos;
    QPushButton* btnProcurarColetaEspecifica;
    QPushButton* btnImprimirColetaGanhoGeral;
    QPushButton* btnProcurarUltimasPesagens;
    QPushButton* btnImprimirColetaUltimasPesagens;
    QPushButton* btnProcurarGeral;
    QPushButton* btnGanhoVivos;

    void edtProprietarioClickBtn();
    void btnProcurarColetaEspecificaClick();
    void btnProcurarUltimasPesagensClick();
    void btnProcurarGeralClick();
    void btnImprimirColetaGanhoGeralClick();
    void btnImprimirColetaUltimasPesagensClick();
    void btnGanhoVivosClick();
};
