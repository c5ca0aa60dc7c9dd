#include "Formularios.h"
#include "Tfrm_ColetaCompleta.h"
#include "Tfrm_ColetaPesquisa.h"
#include "Tfrm_ColetaUnificarDividir.h"
#include "widgets/FormRegistry.h"

void registrarFormulariosColeta()
{
    TELVA_REGISTER_FORM(Tfrm_ColetaCompleta);
    TELVA_REGISTER_FORM(Tfrm_ColetaPesquisa);
    TELVA_REGISTER_FORM(Tfrm_ColetaUnificarDividir);
}
