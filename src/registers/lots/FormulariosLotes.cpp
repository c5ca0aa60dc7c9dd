#include "registers/Formularios.h"
#include "widgets/FormRegistry.h"

// The screens of lots and the lot chooser.
void registrarFormulariosLotes()
{
}
