/*
 * Registers each screen of the registers area with the form registry through TELVA_REGISTER_FORM,
 * then calls every area's own registration function in turn.
 */
#include "Formularios.h"
#include "choosers/Tfrm_CertificadorasConsulta.h"
#include "choosers/Tfrm_ColetaConsulta.h"
#include "choosers/Tfrm_ConsultaERASxProdutor.h"
#include "choosers/Tfrm_FabricantesConsulta.h"
#include "choosers/Tfrm_FrigorificosConsulta.h"
#include "choosers/Tfrm_PropriedadesConsulta.h"
#include "choosers/Tfrm_ProprietariosConsulta.h"
#include "producers/Tfrm_ProprietariosCadastro.h"
#include "producers/Tfrm_ProprietariosPesquisa.h"
#include "widgets/FormRegistry.h"

void registrarFormulariosCadastros()
{
    TELVA_REGISTER_FORM(Tfrm_ConsultaERASxProdutor);
    TELVA_REGISTER_FORM(Tfrm_PropriedadesConsulta);
    TELVA_REGISTER_FORM(Tfrm_ProprietariosConsulta);
    TELVA_REGISTER_FORM(Tfrm_FrigorificosConsulta);
    TELVA_REGISTER_FORM(Tfrm_FabricantesConsulta);
    TELVA_REGISTER_FORM(Tfrm_CertificadorasConsulta);
    TELVA_REGISTER_FORM(Tfrm_ColetaConsulta);
    TELVA_REGISTER_FORM(Tfrm_ProprietariosCadastro);
    TELVA_REGISTER_FORM(Tfrm_ProprietariosPesquisa);
    // The other areas register their own screens. Only functions called from here take effect, so
    // a new area's function has to be called here as well as declared.
    registrarFormulariosPropriedades();
    registrarFormulariosEstoque();
    registrarFormulariosAnimais();
    registrarFormulariosLotes();
    registrarFormulariosProtocolo();
    registrarFormulariosMortes();
    registrarFormulariosMovimentacao();
    registrarFormulariosPosse();
    registrarFormulariosDesligamentos();
}
