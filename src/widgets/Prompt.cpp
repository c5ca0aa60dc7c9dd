#include "Prompt.h"
#include "OperatorWait.h"
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace Prompt {

static Handler& handler()
{
    static Handler h;
    return h;
}

void setHandler(Handler h) { handler() = std::move(h); }

QString displayText(const QString& text)
{
    QString t = text;
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    return t;
}

QString buttonText(Button b)
{
    switch (b) {
    case Ok: return QStringLiteral("OK");
    case Yes: return QStringLiteral("Sim");
    case No: return QStringLiteral("Não");
    case Cancel: return QStringLiteral("Cancelar");
    default: return {};
    }
}

static Button showInput(Request& r, QWidget* parent)
{
    QDialog dlg(parent);
    dlg.setWindowTitle(r.title);
    auto* lay = new QVBoxLayout(&dlg);
    auto* label = new QLabel(displayText(r.text), &dlg);
    lay->addWidget(label);
    auto* edit = new QLineEdit(r.value, &dlg);
    if (r.maxLength > 0)
        edit->setMaxLength(r.maxLength);
    lay->addWidget(edit);
    auto* box = new QDialogButtonBox(&dlg);
    QPushButton* ok = box->addButton(buttonText(Ok), QDialogButtonBox::AcceptRole);
    box->addButton(buttonText(Cancel), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    QObject::connect(box, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    lay->addWidget(box);
    if (dlg.exec() != QDialog::Accepted)
        return Cancel;
    r.value = edit->text();
    return Ok;
}

Button show(Request& r, QWidget* parent)
{
    const OperatorWait::Scope espera;
    if (handler())
        return handler()(r);
    if (!qApp)
        return r.defaultButton;
    if (r.kind == Kind::Input)
        return showInput(r, parent ? parent : QApplication::activeWindow());

    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setWindowTitle(r.title);
    box.setText(displayText(r.text));
    if (!r.details.isEmpty())
        box.setDetailedText(displayText(r.details));
    switch (r.kind) {
    case Kind::Information: box.setIcon(QMessageBox::Information); break;
    case Kind::Warning: box.setIcon(QMessageBox::Warning); break;
    case Kind::Error: box.setIcon(QMessageBox::Critical); break;
    case Kind::Question: box.setIcon(QMessageBox::Question); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    struct Pair { Button b; QMessageBox::ButtonRole role; };
    const Pair order[] = {{Yes, QMessageBox::YesRole}, {No, QMessageBox::NoRole},
                          {Ok, QMessageBox::AcceptRole}, {Cancel, QMessageBox::RejectRole}};
    QList<QPair<QAbstractButton*, Button>> made;
    for (const Pair& p : order) {
        if (!(r.buttons & p.b))
            continue;
        QPushButton* pb = box.addButton(buttonText(p.b), p.role);
        made.append({pb, p.b});
        if (p.b == r.defaultButton)
            box.setDefaultButton(pb);
        if (p.b == Cancel || (p.b == No && !(r.buttons & Cancel)) || (p.b == Ok && !(r.buttons & Cancel)))
            box.setEscapeButton(pb);
    }
    box.exec();
    for (const auto& m : made)
        if (m.first == box.clickedButton())
            return m.second;
    return (r.buttons & Cancel) ? Cancel : (r.buttons & No) ? No : Ok;
}

static void simple(Kind k, const QString& title, const QString& text, QWidget* parent)
{
    Request r;
    r.kind = k;
    r.title = title;
    r.text = text;
    show(r, parent);
}

void information(const QString& t, const QString& x, QWidget* p) { simple(Kind::Information, t, x, p); }
void warning(const QString& t, const QString& x, QWidget* p) { simple(Kind::Warning, t, x, p); }
void error(const QString& t, const QString& x, QWidget* p) { simple(Kind::Error, t, x, p); }
void plain(const QString& t, const QString& x, QWidget* p) { simple(Kind::Plain, t, x, p); }

void error(const QString& title, const DbError& e, QWidget* parent)
{
    Request r;
    r.kind = Kind::Error;
    r.title = title;
    r.text = e.userText();
    r.details = e.details();
    show(r, parent);
}

bool yesNo(const QString& title, const QString& text, Button def, QWidget* parent)
{
    Request r;
    r.kind = Kind::Question;
    r.title = title;
    r.text = text;
    r.buttons = Yes | No;
    r.defaultButton = def;
    return show(r, parent) == Yes;
}

Button yesNoCancel(const QString& title, const QString& text, Button def, QWidget* parent)
{
    Request r;
    r.kind = Kind::Question;
    r.title = title;
    r.text = text;
    r.buttons = Yes | No | Cancel;
    r.defaultButton = def;
    return show(r, parent);
}

bool inputText(const QString& title, const QString& instruction, QString& value, int maxLength, QWidget* parent)
{
    Request r;
    r.kind = Kind::Input;
    r.title = title;
    r.text = instruction;
    r.buttons = Ok | Cancel;
    r.value = value;
    r.maxLength = maxLength;
    if (show(r, parent) != Ok)
        return false;
    value = r.value;
    if (maxLength > 0)
        value.truncate(maxLength);
    return true;
}

} // namespace Prompt
