#pragma once
#include <QString>
#include <atomic>
#include <memory>

class QProgressDialog;
class QWidget;

// Progress of a long write that runs on the window's thread inside an open transaction. While it is
// alive an application-modal progress box stands over every window, so the pending window messages that
// keep the screens painted can be let through without any click, key or menu reaching a screen and
// starting another write on the same connection. Its "Cancelar" button (when allowed) only sets a flag
// that the routine reads at its next step.
class ModalProgress {
public:
    ModalProgress(QWidget* parent, const QString& title, const QString& text, bool cancelable = true);
    ~ModalProgress();
    ModalProgress(const ModalProgress&) = delete;
    ModalProgress& operator=(const ModalProgress&) = delete;

    // The routine's progress callback: sets the bar and lets pending messages through.
    void step(int maximum, int position);
    void setText(const QString& text);
    // The routine's stop callback.
    bool canceled() const { return m_canceled.load(); }
    // Lets pending window messages through (no user input reaches anything but the box).
    void pump();

private:
    std::unique_ptr<QProgressDialog> m_box;
    std::atomic<bool> m_canceled{false};
};
