#include "registers/Formularios.h"
#include "Tfrm_AnimaisCadastro.h"
#include "Tfrm_AnimaisConsultaOFF.h"
#include "Tfrm_AnimaisHistoricoIndividual.h"
#include "Tfrm_AnimaisPesquisa.h"
#include "Tfrm_AnimaisPesquisaCadastros.h"
#include "widgets/FormRegistry.h"

// The screens of animal registration.
void registrarFormulariosAnimais()
{
    TELVA_REGISTER_FORM(Tfrm_AnimaisCadastro);
    TELVA_REGISTER_FORM(Tfrm_AnimaisConsultaOFF);
    TELVA_REGISTER_FORM(Tfrm_AnimaisPesquisa);
    TELVA_REGISTER_FORM(Tfrm_AnimaisHistoricoIndividual);
    TELVA_REGISTER_FORM(Tfrm_AnimaisPesquisaCadastros);
}
