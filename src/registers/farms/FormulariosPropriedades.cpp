#include "registers/Formularios.h"
#include "Tfrm_FrigorificosCadastro.h"
#include "Tfrm_FrigorificosPesquisa.h"
#include "Tfrm_InscricoesCadastro.h"
#include "Tfrm_PropriedadesCadastro.h"
#include "Tfrm_PropriedadesPesquisa.h"
#include "widgets/FormRegistry.h"

// The screens of farms, inscriptions and slaughterhouses.
void registrarFormulariosPropriedades()
{
    TELVA_REGISTER_FORM(Tfrm_PropriedadesCadastro);
    TELVA_REGISTER_FORM(Tfrm_PropriedadesPesquisa);
    TELVA_REGISTER_FORM(Tfrm_InscricoesCadastro);
    TELVA_REGISTER_FORM(Tfrm_FrigorificosCadastro);
    TELVA_REGISTER_FORM(Tfrm_FrigorificosPesquisa);
}
