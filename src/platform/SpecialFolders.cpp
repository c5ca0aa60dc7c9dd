#include "SpecialFolders.h"
#include <QDir>
#include <QStandardPaths>

namespace SpecialFolders {

static QString existingOrHome(QStandardPaths::StandardLocation loc)
{
    QString p = QStandardPaths::writableLocation(loc);
    if (p.isEmpty() || !QDir(p).exists())
        p = QDir::homePath();
    return p;
}

QString desktop() { return existingOrHome(QStandardPaths::DesktopLocation); }
QString documents() { return existingOrHome(QStandardPaths::DocumentsLocation); }

} // namespace SpecialFolders
