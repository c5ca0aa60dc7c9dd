#include "registers/Formularios.h"
#include "Tfrm_EstoqueEditarSolicitacao.h"
#include "Tfrm_EstoquesCadastro.h"
#include "Tfrm_EstoquesPesquisa.h"
#include "Tfrm_FabricantesCadastro.h"
#include "Tfrm_FabricantesPesquisa.h"
#include "widgets/FormRegistry.h"

// The screens of tag makers, numbering requests and the tag stock.
void registrarFormulariosEstoque()
{
    TELVA_REGISTER_FORM(Tfrm_FabricantesCadastro);
    TELVA_REGISTER_FORM(Tfrm_FabricantesPesquisa);
    TELVA_REGISTER_FORM(Tfrm_EstoquesCadastro);
    TELVA_REGISTER_FORM(Tfrm_EstoqueEditarSolicitacao);
    TELVA_REGISTER_FORM(Tfrm_EstoquesPesquisa);
}
