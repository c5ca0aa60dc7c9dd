#include "Formularios.h"
#include "Tfrm_AtualizacaoAptas.h"
#include "Tfrm_AtualizarTipoEntrada.h"
#include "Tfrm_ConferirExtratoVivos_e_Sistema.h"
#include "Tfrm_ExtrairPDFTXT.h"
#include "Tfrm_ExtratosImportados.h"
#include "Tfrm_FundosPersonalizados.h"
#include "Tfrm_ImportarAntigo.h"
#include "Tfrm_ImportarDadosAdicionais.h"
#include "Tfrm_ImportarExtratoVivosBND.h"
#include "Tfrm_ListaAptasConsulta.h"
#include "Tfrm_PDF2TXT.h"
#include "Tfrm_PDFExcelAnimaisAbatidos.h"
#include "Tfrm_PDFExcelExtratoVivos.h"
#include "Tfrm_VincularChipBrinco.h"
#include "Tfrm_PlanilhaInsercaoEletronica.h"
#include "Tfrm_RegistroEntradaSaidas.h"
#include "Tfrm_RegistroPesos.h"
#include "Tfrm_RelatorioResumoGanhoPeso.h"
#include "Tfrm_SumarioAnimaisVivos.h"
#include "widgets/FormRegistry.h"

void registrarFormulariosExtratos()
{
    TELVA_REGISTER_FORM(Tfrm_ImportarExtratoVivosBND);
    TELVA_REGISTER_FORM(Tfrm_ExtratosImportados);
    TELVA_REGISTER_FORM(Tfrm_ConferirExtratoVivos_e_Sistema);
    TELVA_REGISTER_FORM(Tfrm_ImportarDadosAdicionais);
    TELVA_REGISTER_FORM(Tfrm_VincularChipBrinco);
    TELVA_REGISTER_FORM(Tfrm_ImportarAntigo);
    TELVA_REGISTER_FORM(Tfrm_AtualizarTipoEntrada);
    TELVA_REGISTER_FORM(Tfrm_FundosPersonalizados);
    TELVA_REGISTER_FORM(Tfrm_AtualizacaoAptas);
    TELVA_REGISTER_FORM(Tfrm_ListaAptasConsulta);
    TELVA_REGISTER_FORM(Tfrm_ExtrairPDFTXT);
    TELVA_REGISTER_FORM(Tfrm_PDF2TXT);
    TELVA_REGISTER_FORM(Tfrm_PDFExcelExtratoVivos);
    TELVA_REGISTER_FORM(Tfrm_PDFExcelAnimaisAbatidos);
    TELVA_REGISTER_FORM(Tfrm_SumarioAnimaisVivos);
    TELVA_REGISTER_FORM(Tfrm_RegistroPesos);
    TELVA_REGISTER_FORM(Tfrm_RegistroEntradaSaidas);
    TELVA_REGISTER_FORM(Tfrm_RelatorioResumoGanhoPeso);
    TELVA_REGISTER_FORM(Tfrm_PlanilhaInsercaoEletronica);
}
