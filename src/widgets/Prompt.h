#pragma once
#include "data/DbError.h"
#include <QString>
#include <functional>

class QWidget;

// Every message box, question and one-line input of the program goes through here, so tests can answer them.
namespace Prompt {

enum class Kind { Plain, Information, Warning, Error, Question, Input };

enum Button { NoButton = 0, Ok = 1, Yes = 2, No = 4, Cancel = 8 };
using Buttons = int;

struct Request {
    Kind kind = Kind::Information;
    QString title;
    QString text;           // "\r\n" and "\r" become line breaks when shown
    QString details;        // behind the box's "details" button (statements, engine texts); "" for none
    Buttons buttons = Ok;
    Button defaultButton = Ok;
    // For Kind::Input: the instruction is `text`, the answer comes back in `value`.
    QString value;
    int maxLength = 0;
};

// Shows the request; returns the button pressed (Cancel or the only button when the box is closed).
Button show(Request& request, QWidget* parent = nullptr);

void information(const QString& title, const QString& text, QWidget* parent = nullptr);
void warning(const QString& title, const QString& text, QWidget* parent = nullptr);
void error(const QString& title, const QString& text, QWidget* parent = nullptr);
// A database failure: its Portuguese sentence in the box (the concurrency sentence when another user
// saved the same data at the same moment), the statement and the engine's text as details.
void error(const QString& title, const DbError& e, QWidget* parent = nullptr);
void plain(const QString& title, const QString& text, QWidget* parent = nullptr);
// Yes/No question; true for Yes.
bool yesNo(const QString& title, const QString& text, Button defaultButton = Yes, QWidget* parent = nullptr);
// Yes/No/Cancel question.
Button yesNoCancel(const QString& title, const QString& text, Button defaultButton = Yes, QWidget* parent = nullptr);
// One-line text input with OK and Cancel; false on Cancel.
bool inputText(const QString& title, const QString& instruction, QString& value, int maxLength = 0,
               QWidget* parent = nullptr);

// Shown text: the stored "\r\n"/"\r" line breaks as "\n".
QString displayText(const QString& text);
// Portuguese caption of a button: "OK", "Sim", "Não", "Cancelar".
QString buttonText(Button b);

// Tests answer prompts through a handler; an empty handler restores the real boxes.
using Handler = std::function<Button(Request& request)>;
void setHandler(Handler handler);

} // namespace Prompt
