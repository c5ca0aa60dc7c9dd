#include "registers/Formularios.h"
#include "Tfrm_Prot_Login.h"
#include "widgets/FormRegistry.h"

// The digital protocol's login, for the screens that send operations or remove their links.
void registrarFormulariosProtocolo()
{
    TELVA_REGISTER_FORM(Tfrm_Prot_Login);
}
