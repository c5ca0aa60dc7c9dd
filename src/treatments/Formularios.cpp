#include "Formularios.h"
#include "widgets/FormRegistry.h"

void registrarFormulariosTratamentos()
{
}
