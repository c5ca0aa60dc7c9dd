#include "registers/Formularios.h"
#include "Tfrm_AlteracaoPosse.h"
#include "Tfrm_AlteracaoPosse_Pesquisa.h"
#include "widgets/FormRegistry.h"

// The ownership change search and the screen it opens for a change.
void registrarFormulariosPosse()
{
    TELVA_REGISTER_FORM(Tfrm_AlteracaoPosse);
    TELVA_REGISTER_FORM(Tfrm_AlteracaoPosse_Pesquisa);
}
