#pragma once
#include "registers/PadraoConsulta.h"

// "Trato Sanitário - Consulta Produto": picks a sanitary product for the treatment form. The chosen product
// is the current row of the shared chooser query when the dialog closes; Esc closes that query (no choice).
class Tfrm_TratoProdutoConsulta : public PadraoConsulta {
    Q_OBJECT
public:
    explicit Tfrm_TratoProdutoConsulta(QWidget* parent = nullptr);
};
