#pragma once
#include "reports/CaixasProdutor.h"
#include "FaixaSisbov.h"
#include "TelaComAbertura.h"
#include <QDate>

class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;

// A search of operations on animals (deaths, disconnections) by producer x farm, number range and period:
// the filter boxes, the period the stored operations span shown when the window opens, the producer x farm
// chooser, and the animals of the current operation, which follow it in DM->QrySegunda while the window
// lives. Each screen lays the boxes out in `layoutFiltros` and gives its grids, buttons and search.
class PesquisaPeriodo : public TelaComAbertura, public CaixasProdutor {
    Q_OBJECT
public:
    ~PesquisaPeriodo() override;

    QGroupBox* grpFiltros;
    QLineEdit* edtSisbovInicial;
    QLineEdit* edtSisbovFinal;
    QDateEdit* edtDataInicio;
    QDateEdit* edtDataFim;
    QPushButton* btnBuscar;
    CaixasFaixaSisbov* faixaSisbov;

    // Shows the first and last dates of the stored operations, or day zero for both when there are none.
    void FormShow() override;
    void edtProprietarioClickBtn();

    // The day the period boxes show when there is no period to take one from: the engine's day zero.
    static QDate diaZero();

protected:
    struct Definicao {
        QString limites;                  // "select min(...), max(...) from ..." over the operations' dates
        QString somenteCertificadas;      // the chooser's farms: "S" the certified ones, "N" every one
        FaixaSisbov::Variante variante;   // how the range boxes check what is typed
    };
    // Makes the filter group and its boxes, in the order Tab goes through them.
    PesquisaPeriodo(const Definicao& definicao, QWidget* parent);
    QGridLayout* layoutFiltros;
    // The usual layout: producer and farm on two rows, the range boxes below, and the period at the right of
    // the range under `periodo` ("Período das Operações"), in columns 0 to 4; a screen adds its buttons.
    void disporFiltros(const QString& periodo);

private:
    Definicao m_def;
};
