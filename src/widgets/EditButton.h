#pragma once
#include <QLineEdit>

class QAction;

// A box with a button inside it (the screens' "..." choosers): the button, or a double-click on the box,
// runs `buttonClicked`.
class EditButton : public QLineEdit {
    Q_OBJECT
public:
    explicit EditButton(QWidget* parent = nullptr);
    QAction* button() const { return m_button; }
    void setButtonEnabled(bool on);
    void setButtonHint(const QString& hint);
    void clickButton();

Q_SIGNALS:
    void buttonClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QAction* m_button;
};
