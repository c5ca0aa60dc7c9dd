/*
 * A SelecaoVia dialog whose alternative copy is captioned "Via da Certificadora".
 */
#include "Tfrm_Vias_ERAS_Certificadora.h"

Tfrm_Vias_ERAS_Certificadora::Tfrm_Vias_ERAS_Certificadora(QWidget* parent)
    : SelecaoVia(QStringLiteral("Via da Certificadora"), parent)
{
    setObjectName("Tfrm_Vias_ERAS_Certificadora");
}
