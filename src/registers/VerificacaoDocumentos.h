#pragma once

class QLineEdit;
class QWidget;

// Checks of typed document numbers, shown as messages titled with the screen's caption; the box keeps
// the focus when its number is wrong.
namespace VerificacaoDocumentos {

// CPF or CNPJ (by the number of digits); a box without digits is not tested.
bool cpfCnpj(QLineEdit* box);
// Runs the CPF/CNPJ check whenever the box is left.
void verificarAoSair(QLineEdit* box);

} // namespace VerificacaoDocumentos
