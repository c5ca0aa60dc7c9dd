#include "registers/Formularios.h"
#include "widgets/FormRegistry.h"

// The screens of animal registration.
void registrarFormulariosAnimais()
{
}
