/*
 * A SelecaoVia dialog whose alternative copy is captioned "Via do Frigorífico".
 */
#include "Tfrm_Vias_ERAS_Frigorifico.h"

Tfrm_Vias_ERAS_Frigorifico::Tfrm_Vias_ERAS_Frigorifico(QWidget* parent)
    : SelecaoVia(QStringLiteral("Via do Frigorífico"), parent)
{
    setObjectName("Tfrm_Vias_ERAS_Frigorifico");
}
