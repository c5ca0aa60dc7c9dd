#include "registers/Formularios.h"
#include "Tfrm_AnimaisDesligarReligar.h"
#include "Tfrm_AnimaisDesligarReligarPesquisa.h"
#include "widgets/FormRegistry.h"

// The disconnection and reconnection screen and its search.
void registrarFormulariosDesligamentos()
{
    TELVA_REGISTER_FORM(Tfrm_AnimaisDesligarReligar);
    TELVA_REGISTER_FORM(Tfrm_AnimaisDesligarReligarPesquisa);
}
