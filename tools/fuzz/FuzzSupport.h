#pragma once
// What the fuzz targets share: a Qt application object (the readers use QCoreApplication's paths and
// locale) and a scratch file per process for readers that take a path.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <unistd.h>

namespace FuzzSupport {

inline void startApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
}

// The bytes written to this process's scratch file; its path.
inline QString scratch(const QByteArray& bytes, const char* suffix)
{
    const QString path = QDir::temp().filePath(QStringLiteral("telva-fuzz-%1%2").arg(getpid()).arg(QLatin1String(suffix)));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

} // namespace FuzzSupport
