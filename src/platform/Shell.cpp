#include "Shell.h"
#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace Shell {

static OpenHook& hook()
{
    static OpenHook h;
    return h;
}

void setOpenHook(OpenHook h) { hook() = std::move(h); }

bool openFile(const QString& path)
{
    if (hook())
        return hook()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool openUrl(const QString& url)
{
    if (hook())
        return hook()(url);
    return QDesktopServices::openUrl(QUrl(url));
}

bool run(const QString& program, const QStringList& args, const QString& workDir)
{
    return QProcess::startDetached(program, args, workDir);
}

RunResult runAndWait(const QString& program, const QStringList& args, int timeoutMs, const QString& workDir)
{
    RunResult r;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return r;
    r.started = true;
    if (!p.waitForFinished(timeoutMs < 0 ? -1 : timeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        r.output = QString::fromLocal8Bit(p.readAll());
        return r;
    }
    r.finished = true;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromLocal8Bit(p.readAll());
    return r;
}

} // namespace Shell
