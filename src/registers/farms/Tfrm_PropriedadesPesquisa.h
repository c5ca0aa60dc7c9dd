/*
 * Declares the farm search form: the filter boxes it adds to the shared search base, and the hook
 * that narrows the query by Sisbov certification.
 */
#pragma once
#include "registers/PadraoPesquisa.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// Farms: the search form, with the certification filter.
class Tfrm_PropriedadesPesquisa : public PadraoPesquisa {
    Q_OBJECT
public:
    explicit Tfrm_PropriedadesPesquisa(QWidget* parent = nullptr);
    QLineEdit* edtIDSisbov;
    QLineEdit* edtNIRF;
    QLineEdit* edtPropriedade;
    QLineEdit* edtCidade;
    QComboBox* BoxFiltroTipo;

protected:
    bool condicoesExtras(Dataset& q) override;

private:
    void montarFiltros();
    void descreverPesquisa();
    void montarDetalhes();
};
