#include "Formularios.h"
#include "collection/window/Tfrm_ColetaCompleta.h"
#include "collection/search/Tfrm_ColetaPesquisa.h"
#include "collection/search/Tfrm_ColetaUnificarDividir.h"
#include "widgets/FormRegistry.h"

void registrarFormulariosColeta()
{
    TELVA_REGISTER_FORM(Tfrm_ColetaCompleta);
    TELVA_REGISTER_FORM(Tfrm_ColetaPesquisa);
    TELVA_REGISTER_FORM(Tfrm_ColetaUnificarDividir);
}
