#pragma once
#include "SelecaoVia.h"

// "Selecionar Via": the slaughterhouse's copy ("Via do Frigorífico") or the farm's.
class Tfrm_Vias_ERAS_Frigorifico : public SelecaoVia {
    Q_OBJECT
public:
    explicit Tfrm_Vias_ERAS_Frigorifico(QWidget* parent = nullptr);
};
