#pragma once
#include <functional>

class QDialog;

// Every modal form of the program is shown through here, so a test can reach the form and drive it.
namespace ModalForms {

// Shows the form modally and returns its result code.
int exec(QDialog* form);

// Called with each form right after its modal loop starts; the handler must end the loop
// (accept, reject or close the form), directly or later.
using Handler = std::function<void(QDialog* form)>;
void setHandler(Handler handler);

} // namespace ModalForms
