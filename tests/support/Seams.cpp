#include "Seams.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

PromptScript::PromptScript()
{
    Prompt::setHandler([this](Prompt::Request& r) {
        m_shown.push_back(r);
        if (m_answers.empty()) {
            if (m_autoOk && r.kind != Prompt::Kind::Input && r.buttons == Prompt::Ok)
                return Prompt::Ok;
            ADD_FAILURE() << "unexpected prompt \"" << r.title.toStdString() << "\": " << r.text.toStdString();
            return r.defaultButton;
        }
        Answer a = m_answers.front();
        m_answers.pop_front();
        // The details part counts: a user reads it behind the box's button.
        if (!a.expectText.isEmpty() && !r.text.contains(a.expectText) && !r.details.contains(a.expectText)) {
            ADD_FAILURE() << "prompt text \"" << r.text.toStdString() << "\" (details \""
                          << r.details.toStdString() << "\") does not contain \"" << a.expectText.toStdString()
                          << "\"";
        }
        if (r.kind == Prompt::Kind::Input && a.button == Prompt::Ok)
            r.value = a.inputValue;
        return a.button;
    });
}

PromptScript::~PromptScript() { Prompt::setHandler({}); }

PromptScript& PromptScript::answer(Prompt::Button b, const QString& expectText)
{
    m_answers.push_back({expectText, b, {}});
    return *this;
}

PromptScript& PromptScript::input(const QString& value, const QString& expectText)
{
    m_answers.push_back({expectText, Prompt::Ok, value});
    return *this;
}

PromptScript& PromptScript::cancelInput(const QString& expectText)
{
    m_answers.push_back({expectText, Prompt::Cancel, {}});
    return *this;
}

PromptScript& PromptScript::autoOk(bool on)
{
    m_autoOk = on;
    return *this;
}

QStringList PromptScript::texts() const
{
    QStringList t;
    for (const auto& r : m_shown)
        t << r.text;
    return t;
}

bool PromptScript::sawText(const QString& part) const
{
    for (const auto& r : m_shown)
        if (r.text.contains(part) || r.details.contains(part))
            return true;
    return false;
}

void PromptScript::expectAllUsed(const char* where) const
{
    EXPECT_TRUE(m_answers.empty()) << where << ": " << m_answers.size() << " scripted answer(s) were not used";
}

FileDialogScript::FileDialogScript()
{
    FileDialogs::setHandler([this](const FileDialogs::Request& r) {
        m_shown.push_back(r);
        if (m_answers.empty()) {
            ADD_FAILURE() << "unexpected file dialog \"" << r.caption.toStdString() << "\"";
            return QStringList();
        }
        QStringList a = m_answers.front();
        m_answers.pop_front();
        return a;
    });
}

FileDialogScript::~FileDialogScript() { FileDialogs::setHandler({}); }

FileDialogScript& FileDialogScript::choose(const QString& path)
{
    m_answers.push_back({path});
    return *this;
}

FileDialogScript& FileDialogScript::chooseMany(const QStringList& paths)
{
    m_answers.push_back(paths);
    return *this;
}

FileDialogScript& FileDialogScript::cancel()
{
    m_answers.push_back({});
    return *this;
}

FormScript::FormScript()
{
    ModalForms::setHandler([this](QDialog* form) {
        m_classes << QString::fromLatin1(form->metaObject()->className());
        if (m_actions.empty()) {
            ADD_FAILURE() << "unexpected modal form " << form->metaObject()->className() << " \""
                          << form->windowTitle().toStdString() << "\"";
            form->reject();
            return;
        }
        Action a = m_actions.front();
        m_actions.pop_front();
        a(form);
    });
}

FormScript::~FormScript() { ModalForms::setHandler({}); }

FormScript& FormScript::then(Action a)
{
    m_actions.push_back(std::move(a));
    return *this;
}

FormScript& FormScript::reject()
{
    return then([](QDialog* f) { f->reject(); });
}

TempProgramFolder::TempProgramFolder()
{
    m_hadOld = qEnvironmentVariableIsSet("VARNEL_HOME");
    m_old = qgetenv("VARNEL_HOME");
    qputenv("VARNEL_HOME", m_dir.path().toLocal8Bit());
}

TempProgramFolder::~TempProgramFolder()
{
    if (m_hadOld)
        qputenv("VARNEL_HOME", m_old);
    else
        qunsetenv("VARNEL_HOME");
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}
