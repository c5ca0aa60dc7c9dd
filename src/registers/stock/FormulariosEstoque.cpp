#include "registers/Formularios.h"
#include "widgets/FormRegistry.h"

// The screens of tag makers, numbering requests and the tag stock.
void registrarFormulariosEstoque()
{
}
