/*
 * Registers the movement communication screen and its search screen through `TELVA_REGISTER_FORM`.
 */
#include "registers/Formularios.h"
#include "Tfrm_MovimentacaoAnimais.h"
#include "Tfrm_MovimentacaoAnimaisPesquisa.h"
#include "widgets/FormRegistry.h"

// The movement communications and their search.
void registrarFormulariosMovimentacao()
{
    TELVA_REGISTER_FORM(Tfrm_MovimentacaoAnimais);
    TELVA_REGISTER_FORM(Tfrm_MovimentacaoAnimaisPesquisa);
}
