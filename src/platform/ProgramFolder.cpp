#include "ProgramFolder.h"
#include <QDir>

namespace ProgramFolder {

QString path()
{
    QString home = qEnvironmentVariable("VARNEL_HOME");
    if (home.isEmpty())
        home = QDir::homePath() + "/Varnel";
    home = QDir::cleanPath(home);
    QDir().mkpath(home);
    return home;
}

QString file(const QString& name) { return path() + "/" + name; }
QString iniFile() { return file("Varnel.ini"); }
QString databaseFile() { return file("Banco/Banco.fdb"); }

const QStringList& workingFolderNames()
{
    static const QStringList names{"Backup", "Banco", "Downloads", "Tools", "Sons", "Atualizacoes", "Exp", "Imp"};
    return names;
}

QString workingFolder(const QString& name) { return path() + "/" + name + "/"; }

bool removeFolder(const QString& folder)
{
    QDir dir(folder);
    if (!dir.exists())
        return true;
    dir.removeRecursively();
    return !dir.exists();
}

bool ensureFolder(const QString& folder) { return QDir().mkpath(folder); }

} // namespace ProgramFolder
