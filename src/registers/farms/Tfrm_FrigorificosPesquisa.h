#pragma once
#include "registers/PadraoPesquisa.h"

class QLineEdit;

// Slaughterhouses: the search form.
class Tfrm_FrigorificosPesquisa : public PadraoPesquisa {
    Q_OBJECT
public:
    explicit Tfrm_FrigorificosPesquisa(QWidget* parent = nullptr);
    QLineEdit* edtCGC;
    QLineEdit* edtSIF;
    QLineEdit* edtFrigorifico;
    QLineEdit* edtCidade;

private:
    void montarFiltros();
    void descreverPesquisa();
    void montarDetalhes();
};
