/*
 * Registers the five extract screen classes with the form registry by passing each class to
 * TELVA_REGISTER_FORM, one call per screen.
 */
#include "Formularios.h"
#include "Tfrm_ConferirExtratoVivos_e_Sistema.h"
#include "Tfrm_ExtratosImportados.h"
#include "Tfrm_ImportarExtratoVivosBND.h"
#include "Tfrm_PDFExcelAnimaisAbatidos.h"
#include "Tfrm_PDFExcelExtratoVivos.h"
#include "widgets/FormRegistry.h"

void registrarFormulariosExtratos()
{
    TELVA_REGISTER_FORM(Tfrm_ImportarExtratoVivosBND);
    TELVA_REGISTER_FORM(Tfrm_ExtratosImportados);
    TELVA_REGISTER_FORM(Tfrm_ConferirExtratoVivos_e_Sistema);
    TELVA_REGISTER_FORM(Tfrm_PDFExcelExtratoVivos);
    TELVA_REGISTER_FORM(Tfrm_PDFExcelAnimaisAbatidos);
}
