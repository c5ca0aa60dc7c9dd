/*
 * Declares a search form derived from PadraoPesquisa. It exposes three line edits publicly and
 * keeps three private building steps.
 */
#pragma once
#include "registers/PadraoPesquisa.h"

class QLineEdit;

// Producers: the search form.
class Tfrm_ProprietariosPesquisa : public PadraoPesquisa {
    Q_OBJECT
public:
    explicit Tfrm_ProprietariosPesquisa(QWidget* parent = nullptr);
    QLineEdit* edtCGC;
    QLineEdit* edtProprietario;
    QLineEdit* edtCidade;

private:
    void montarFiltros();
    void descreverPesquisa();
    void montarDetalhes();
};
