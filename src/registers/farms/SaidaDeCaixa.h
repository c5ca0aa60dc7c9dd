#pragma once
#include <functional>

class QWidget;

// Runs a handler when the user leaves a box for another control of the same window, whether or not its
// text changed (a box's exit handler). Losing the focus to a message box, a menu or another window does
// not count, so the message a check shows does not run the check again.
namespace SaidaDeCaixa {

// A handler that may show a message and move the focus runs once the focus has settled on the next
// control; one that only rewrites the box (`imediato`) runs at once, before any click that took the focus.
void aoSair(QWidget* box, std::function<void()> acao, bool imediato = false);

} // namespace SaidaDeCaixa
