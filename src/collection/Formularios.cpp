#include "Formularios.h"
#include "Tfrm_ColetaCompleta.h"
#include "widgets/FormRegistry.h"

void registrarFormulariosColeta()
{
    TELVA_REGISTER_FORM(Tfrm_ColetaCompleta);
}
