#pragma once
#include <QObject>
#include <QPointer>

class QWidget;

// Keeps count of the operator being asked something: every message, question, input box, file dialog and modal
// form the program shows goes through its seam (Prompt, FileDialogs, ModalForms), and each marks the span of its
// wait here. A window that takes readings from devices holds them while anything is asked on top of it, so a
// reading never lands inside a question that is about something else.
namespace OperatorWait {

// Marks one wait: a modal form (given) or a message or dialog (none).
class Scope {
public:
    explicit Scope(QWidget* form = nullptr);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

// Whether anything is asked of the operator now.
bool active();
// Whether the operator is asked something on top of `window` (a form shown modally, itself open through
// ModalForms, is no wait of its own): a message, a question or another form opened after it.
bool above(const QWidget* window);

// Tells when a wait ends.
class Notifier : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void ended();
};
Notifier* notifier();

} // namespace OperatorWait
