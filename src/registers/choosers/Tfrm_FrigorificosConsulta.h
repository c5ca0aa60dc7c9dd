#pragma once
#include "registers/PadraoConsulta.h"

// "Consulta de Frigoríficos" chooser.
class Tfrm_FrigorificosConsulta : public PadraoConsulta {
    Q_OBJECT
public:
    explicit Tfrm_FrigorificosConsulta(QWidget* parent = nullptr);
};
