#include "Formularios.h"
#include "Tfrm_PlanilhaInsercaoEletronica.h"
#include "Tfrm_RegistroEntradaSaidas.h"
#include "Tfrm_RegistroPesos.h"
#include "Tfrm_RelatorioResumoGanhoPeso.h"
#include "Tfrm_SumarioAnimaisVivos.h"
#include "widgets/FormRegistry.h"

void registrarFormulariosRelatorios()
{
    TELVA_REGISTER_FORM(Tfrm_SumarioAnimaisVivos);
    TELVA_REGISTER_FORM(Tfrm_RegistroPesos);
    TELVA_REGISTER_FORM(Tfrm_RegistroEntradaSaidas);
    TELVA_REGISTER_FORM(Tfrm_RelatorioResumoGanhoPeso);
    TELVA_REGISTER_FORM(Tfrm_PlanilhaInsercaoEletronica);
}
