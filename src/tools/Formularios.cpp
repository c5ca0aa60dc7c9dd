/*
 * Hands each of the nine tool screen classes named in the includes above to TELVA_REGISTER_FORM
 * from the form registry, one call per class inside registrarFormulariosFerramentas; a new tool
 * screen needs both its header included here and its own call.
 */
#include "Formularios.h"
#include "Tfrm_AtualizacaoAptas.h"
#include "Tfrm_AtualizarTipoEntrada.h"
#include "Tfrm_ExtrairPDFTXT.h"
#include "Tfrm_FundosPersonalizados.h"
#include "Tfrm_ImportarAntigo.h"
#include "Tfrm_ImportarDadosAdicionais.h"
#include "Tfrm_ListaAptasConsulta.h"
#include "Tfrm_PDF2TXT.h"
#include "Tfrm_VincularChipBrinco.h"
#include "widgets/FormRegistry.h"

void registrarFormulariosFerramentas()
{
    TELVA_REGISTER_FORM(Tfrm_ImportarDadosAdicionais);
    TELVA_REGISTER_FORM(Tfrm_VincularChipBrinco);
    TELVA_REGISTER_FORM(Tfrm_ImportarAntigo);
    TELVA_REGISTER_FORM(Tfrm_AtualizarTipoEntrada);
    TELVA_REGISTER_FORM(Tfrm_FundosPersonalizados);
    TELVA_REGISTER_FORM(Tfrm_AtualizacaoAptas);
    TELVA_REGISTER_FORM(Tfrm_ListaAptasConsulta);
    TELVA_REGISTER_FORM(Tfrm_ExtrairPDFTXT);
    TELVA_REGISTER_FORM(Tfrm_PDF2TXT);
}
