#pragma once
#include <QLineEdit>

class QAction;

// A box with a button inside it (the screens' "..." choosers): the button, or a double-click on the box,
// runs `buttonClicked`. The button is known by its hint, which is also its accessible name: "Pesquisar"
// followed by the box's name unless a screen gives a hint of its own.
class EditButton : public QLineEdit {
    Q_OBJECT
public:
    explicit EditButton(QWidget* parent = nullptr);
    QAction* button() const { return m_button; }
    void setButtonEnabled(bool on);
    void setButtonHint(const QString& hint);
    QString buttonHint() const;
    void clickButton();
    // The box has just been named: a button without a hint of its own takes "Pesquisar <name>".
    void nomearBotaoPelaCaixa(const QString& nomeDaCaixa);

Q_SIGNALS:
    void buttonClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QAction* m_button;
    bool m_dicaPropria = false;
    void dizerBotao(const QString& dica);
};
