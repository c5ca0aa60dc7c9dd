#include "registers/Formularios.h"
#include "Tfrm_AnimaisCadastro.h"
#include "Tfrm_AnimaisConsultaOFF.h"
#include "Tfrm_AnimaisEditar.h"
#include "Tfrm_AnimaisHistoricoIndividual.h"
#include "Tfrm_AnimaisPesquisa.h"
#include "Tfrm_AnimaisPesquisaAlteracoes.h"
#include "Tfrm_AnimaisPesquisaCadastros.h"
#include "Tfrm_AnimaisPesquisaReidentificacoes.h"
#include "widgets/FormRegistry.h"

// The screens of animal registration.
void registrarFormulariosAnimais()
{
    TELVA_REGISTER_FORM(Tfrm_AnimaisCadastro);
    TELVA_REGISTER_FORM(Tfrm_AnimaisConsultaOFF);
    TELVA_REGISTER_FORM(Tfrm_AnimaisEditar);
    TELVA_REGISTER_FORM(Tfrm_AnimaisPesquisa);
    TELVA_REGISTER_FORM(Tfrm_AnimaisHistoricoIndividual);
    TELVA_REGISTER_FORM(Tfrm_AnimaisPesquisaCadastros);
    TELVA_REGISTER_FORM(Tfrm_AnimaisPesquisaAlteracoes);
    TELVA_REGISTER_FORM(Tfrm_AnimaisPesquisaReidentificacoes);
}
