#include "registers/Formularios.h"
#include "Tfrm_AnimaisMortes.h"
#include "Tfrm_AnimaisMortesPesquisa.h"
#include "Tfrm_AnimaisMortes_FotoBrinco.h"
#include "widgets/FormRegistry.h"

// The death notices, their search and the ear-tag photos.
void registrarFormulariosMortes()
{
    TELVA_REGISTER_FORM(Tfrm_AnimaisMortes);
    TELVA_REGISTER_FORM(Tfrm_AnimaisMortesPesquisa);
    TELVA_REGISTER_FORM(Tfrm_AnimaisMortes_FotoBrinco);
}
