#include "PrintDialogs.h"
#include "OperatorWait.h"
#include <QPrintDialog>
#include <QPrinter>

namespace PrintDialogs {

static Handler& handler()
{
    static Handler h;
    return h;
}

void setHandler(Handler h) { handler() = std::move(h); }

bool exec(QPrinter& printer, int pageCount, QWidget* parent)
{
    const OperatorWait::Scope espera;
    if (handler())
        return handler()(printer);
    QPrintDialog dlg(&printer, parent);
    dlg.setWindowTitle(QStringLiteral("Imprimir"));
    if (pageCount > 0)
        dlg.setMinMax(1, pageCount);
    return dlg.exec() == QDialog::Accepted;
}

} // namespace PrintDialogs
