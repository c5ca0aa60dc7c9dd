#include "Formularios.h"
#include "Tfrm_AtualizarTipoEntrada.h"
#include "Tfrm_FundosPersonalizados.h"
#include "Tfrm_ImportarAntigo.h"
#include "Tfrm_ImportarDadosAdicionais.h"
#include "Tfrm_VincularChipBrinco.h"
#include "widgets/FormRegistry.h"

void registrarFormulariosExtratos()
{
    TELVA_REGISTER_FORM(Tfrm_ImportarDadosAdicionais);
    TELVA_REGISTER_FORM(Tfrm_VincularChipBrinco);
    TELVA_REGISTER_FORM(Tfrm_ImportarAntigo);
    TELVA_REGISTER_FORM(Tfrm_AtualizarTipoEntrada);
    TELVA_REGISTER_FORM(Tfrm_FundosPersonalizados);
}
