#pragma once
#include <QDialog>

// A window whose opening step (FormShow: reading the lists and values it starts with) runs once, the first
// time it is shown, after Qt's own handling of the show.
class TelaComAbertura : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    virtual void FormShow() = 0;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_mostrado = false;
};
