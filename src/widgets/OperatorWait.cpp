#include "OperatorWait.h"
#include <QList>
#include <QWidget>

namespace OperatorWait {

namespace {

// The waits under way, innermost last; a message or dialog is an empty entry.
QList<QPointer<QWidget>>& pilha()
{
    static QList<QPointer<QWidget>> p;
    return p;
}

} // namespace

Scope::Scope(QWidget* form) { pilha().append(QPointer<QWidget>(form)); }

Scope::~Scope()
{
    if (!pilha().isEmpty())
        pilha().removeLast();
    Q_EMIT notifier()->ended();
}

bool active() { return !pilha().isEmpty(); }

bool above(const QWidget* window)
{
    const QList<QPointer<QWidget>>& p = pilha();
    if (p.isEmpty())
        return false;
    // A wait opened after the window's own (or any wait, when the window was not opened through the seam).
    const int propria = window ? int(p.lastIndexOf(QPointer<QWidget>(const_cast<QWidget*>(window)))) : -1;
    return propria < p.size() - 1;
}

Notifier* notifier()
{
    static Notifier n;
    return &n;
}

} // namespace OperatorWait
