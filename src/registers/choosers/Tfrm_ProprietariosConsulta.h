#pragma once
#include "registers/PadraoConsulta.h"

// "Consulta de Proprietários" chooser.
class Tfrm_ProprietariosConsulta : public PadraoConsulta {
    Q_OBJECT
public:
    explicit Tfrm_ProprietariosConsulta(QWidget* parent = nullptr);
};
