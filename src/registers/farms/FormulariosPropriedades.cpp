#include "registers/Formularios.h"
#include "widgets/FormRegistry.h"

// The screens of farms, inscriptions and slaughterhouses.
void registrarFormulariosPropriedades()
{
}
