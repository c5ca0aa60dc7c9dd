#pragma once
// Test helpers for the program's seams: scripted answers to prompts, file dialogs and modal forms.
// Anything the script did not expect fails the test and prints what was shown.
#include "widgets/FileDialogs.h"
#include "widgets/ModalForms.h"
#include "widgets/Prompt.h"
#include <QDialog>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

// Queue of answers to prompts; every prompt shown is recorded.
class PromptScript {
public:
    struct Answer {
        QString expectText;                  // substring the prompt's text must contain (empty = any)
        Prompt::Button button = Prompt::Ok;
        QString inputValue;                  // for input prompts
    };
    PromptScript();
    ~PromptScript();
    PromptScript& answer(Prompt::Button b, const QString& expectText = {});
    PromptScript& input(const QString& value, const QString& expectText = {});   // OK with a typed value
    PromptScript& cancelInput(const QString& expectText = {});
    // Information boxes with a single OK need no scripting when `autoOk` is on (they are recorded).
    PromptScript& autoOk(bool on = true);
    const std::vector<Prompt::Request>& shown() const { return m_shown; }
    QStringList texts() const;
    bool sawText(const QString& part) const;
    int pending() const { return int(m_answers.size()); }
    // Fails the test if answers are left over.
    void expectAllUsed(const char* where = "") const;

private:
    std::deque<Answer> m_answers;
    std::vector<Prompt::Request> m_shown;
    bool m_autoOk = false;
};

// Queue of answers to file dialogs (a path, or empty to cancel).
class FileDialogScript {
public:
    FileDialogScript();
    ~FileDialogScript();
    FileDialogScript& choose(const QString& path);
    FileDialogScript& chooseMany(const QStringList& paths);
    FileDialogScript& cancel();
    const std::vector<FileDialogs::Request>& shown() const { return m_shown; }

private:
    std::deque<QStringList> m_answers;
    std::vector<FileDialogs::Request> m_shown;
};

// Queue of actions for modal forms: each action receives the form inside its modal loop and must close it.
class FormScript {
public:
    using Action = std::function<void(QDialog*)>;
    FormScript();
    ~FormScript();
    FormScript& then(Action a);
    // Closes the next form with reject(), recording its class.
    FormScript& reject();
    QStringList shownClasses() const { return m_classes; }
    int pending() const { return int(m_actions.size()); }

private:
    std::deque<Action> m_actions;
    QStringList m_classes;
};

// A temporary program folder set as VARNEL_HOME for the life of the object.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
    bool m_hadOld = false;
};

// Processes pending events until `done` holds or the time runs out. The time is only a safety net for a test
// that has already failed: a loaded machine may take many times longer than an idle one, so it is generous.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 60000);
