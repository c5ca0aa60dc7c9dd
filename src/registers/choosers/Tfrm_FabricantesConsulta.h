#pragma once
#include "registers/PadraoConsulta.h"

// "Fabricantes de Brincos" chooser.
class Tfrm_FabricantesConsulta : public PadraoConsulta {
    Q_OBJECT
public:
    explicit Tfrm_FabricantesConsulta(QWidget* parent = nullptr);
};
