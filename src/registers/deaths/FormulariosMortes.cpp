#include "registers/Formularios.h"
#include "Tfrm_AnimaisMortes.h"
#include "widgets/FormRegistry.h"

// The death notices, their search and the ear-tag photos.
void registrarFormulariosMortes()
{
    TELVA_REGISTER_FORM(Tfrm_AnimaisMortes);
}
