#pragma once
#include <functional>

class QPrinter;
class QWidget;

// The print dialog of the program; tests answer it (choose a printer or PDF file, or cancel).
namespace PrintDialogs {

// Lets the user set up the printer for a document of `pageCount` pages (0: unknown); true when printing
// should go ahead.
bool exec(QPrinter& printer, int pageCount = 0, QWidget* parent = nullptr);

// The handler sets the printer up as a user would and returns false to cancel.
using Handler = std::function<bool(QPrinter& printer)>;
void setHandler(Handler handler);

} // namespace PrintDialogs
