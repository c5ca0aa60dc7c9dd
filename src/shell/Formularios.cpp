/*
 * Registers four core screens with the form registry through TELVA_REGISTER_FORM, so they can
 * later be opened by name.
 */
#include "Formularios.h"
#include "Tfrm_BackupRestauracao.h"
#include "Tfrm_NotasVersao.h"
#include "Tfrm_ProxyCadastro.h"
#include "Tfrm_Sobre.h"
#include "widgets/FormRegistry.h"

void registrarFormulariosCore()
{
    TELVA_REGISTER_FORM(Tfrm_Sobre);
    TELVA_REGISTER_FORM(Tfrm_NotasVersao);
    TELVA_REGISTER_FORM(Tfrm_ProxyCadastro);
    TELVA_REGISTER_FORM(Tfrm_BackupRestauracao);
}
