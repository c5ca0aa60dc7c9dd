/*
 * Registers the five lot screens (edit, consultation, search, animal linking and moving) with the
 * form registry through its macro.
 */
#include "registers/Formularios.h"
#include "Tfrm_LoteCadastro.h"
#include "Tfrm_LoteConsulta.h"
#include "Tfrm_LoteMovimentar.h"
#include "Tfrm_LotePesquisa.h"
#include "Tfrm_LoteVincularAnimais.h"
#include "widgets/FormRegistry.h"

// The screens of lots and the lot chooser.
void registrarFormulariosLotes()
{
    TELVA_REGISTER_FORM(Tfrm_LoteCadastro);
    TELVA_REGISTER_FORM(Tfrm_LoteConsulta);
    TELVA_REGISTER_FORM(Tfrm_LotePesquisa);
    TELVA_REGISTER_FORM(Tfrm_LoteVincularAnimais);
    TELVA_REGISTER_FORM(Tfrm_LoteMovimentar);
}
