#pragma once
#include "registers/PadraoConsulta.h"

// "Consulta de Propriedades" chooser.
class Tfrm_PropriedadesConsulta : public PadraoConsulta {
    Q_OBJECT
public:
    explicit Tfrm_PropriedadesConsulta(QWidget* parent = nullptr);
};
