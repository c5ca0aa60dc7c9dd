#pragma once
#include "registers/PadraoConsulta.h"

// "Consulta de Certificadoras" chooser.
class Tfrm_CertificadorasConsulta : public PadraoConsulta {
    Q_OBJECT
public:
    explicit Tfrm_CertificadorasConsulta(QWidget* parent = nullptr);
};
