#include "SystemInfo.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QSysInfo>
#include <malloc.h>
#include <pwd.h>
#include <unistd.h>

namespace SystemInfo {

QString computerName()
{
    QString n = QSysInfo::machineHostName();
    return n.isEmpty() ? QStringLiteral("localhost") : n;
}

QString userName()
{
    QString n = qEnvironmentVariable("USER");
    if (n.isEmpty()) {
        if (const passwd* pw = getpwuid(geteuid()))
            n = QString::fromLocal8Bit(pw->pw_name);
    }
    return n;
}

QString clipboardText()
{
    if (!qGuiApp)
        return {};
    return QGuiApplication::clipboard()->text();
}

void setClipboardText(const QString& text)
{
    if (qGuiApp)
        QGuiApplication::clipboard()->setText(text);
}

void trimMemory() { malloc_trim(0); }

} // namespace SystemInfo
