#pragma once
#include "registers/PadraoPesquisa.h"

class FiguraLogotipo;
class QLineEdit;

// Tag makers: the search form, with the logo of the current maker.
class Tfrm_FabricantesPesquisa : public PadraoPesquisa {
    Q_OBJECT
public:
    explicit Tfrm_FabricantesPesquisa(QWidget* parent = nullptr);
    QLineEdit* edtCGC;
    QLineEdit* edtFabricante;
    QLineEdit* edtCidade;
    FiguraLogotipo* LogoMarca;

private:
    void atualizarLogo();
};
