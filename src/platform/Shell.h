#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Opening documents and web pages, running programs.
namespace Shell {

// Opens a file with the program the desktop associates with it; false when nothing could open it.
bool openFile(const QString& path);
// Opens a web address in the user's browser.
bool openUrl(const QString& url);

struct RunResult {
    bool started = false;
    bool finished = false;   // false when the time limit ran out (the process is then killed)
    int exitCode = -1;
    QString output;          // standard output and error, when waited for
};

// Starts a program and returns at once.
bool run(const QString& program, const QStringList& args = {}, const QString& workDir = {});
// Starts a program and waits for it, at most timeoutMs (a negative limit waits without end).
RunResult runAndWait(const QString& program, const QStringList& args = {}, int timeoutMs = 60000,
                     const QString& workDir = {});

// Tests replace what opening a file or URL does; pass an empty function to restore the desktop's.
using OpenHook = std::function<bool(const QString& target)>;
void setOpenHook(OpenHook hook);

} // namespace Shell
