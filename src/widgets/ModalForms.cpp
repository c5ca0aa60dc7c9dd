#include "ModalForms.h"
#include "OperatorWait.h"
#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace ModalForms {

static Handler& handler()
{
    static Handler h;
    return h;
}

void setHandler(Handler h) { handler() = std::move(h); }

int exec(QDialog* form)
{
    const OperatorWait::Scope espera(form);
    if (handler()) {
        Handler h = handler();
        QPointer<QDialog> guard(form);
        QTimer::singleShot(0, form, [h, guard] {
            if (guard)
                h(guard.data());
        });
    }
    return form->exec();
}

} // namespace ModalForms
