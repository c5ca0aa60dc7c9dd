#pragma once
#include <QString>

class QLineEdit;
class QPlainTextEdit;

// Helpers the farm and slaughterhouse forms share.
namespace CaixasFazenda {

// Digits a box for an INTEGER column may take; inteiroCabe tells whether the typed value fits.
constexpr int kDigitosInteiro = 10;

// False, after `mensagem` (titled with the screen's caption) and with the focus in the box, when the box
// holds a number too large for an INTEGER column; an empty box fits.
bool inteiroCabe(QLineEdit* box, const QString& mensagem);

// A multi-line box whose typed or pasted letters become upper case.
void memoMaiusculas(QPlainTextEdit* memo);
// The memo's lines are stored with the Windows line break, as the rest of the program's texts.
void memoCarregar(QPlainTextEdit* memo, const QString& texto);
QString memoTexto(const QPlainTextEdit* memo);

} // namespace CaixasFazenda
