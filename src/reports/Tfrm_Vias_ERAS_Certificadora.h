#pragma once
#include "SelecaoVia.h"

// "Selecionar Via": the certifier's copy ("Via da Certificadora") or the farm's.
class Tfrm_Vias_ERAS_Certificadora : public SelecaoVia {
    Q_OBJECT
public:
    explicit Tfrm_Vias_ERAS_Certificadora(QWidget* parent = nullptr);
};
