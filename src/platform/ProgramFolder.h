#pragma once
#include <QString>
#include <QStringList>

// The program folder holds the database, the working folders, Varnel.ini and the marker files.
// It is VARNEL_HOME when set, else ~/Varnel.
namespace ProgramFolder {

QString path();                       // without trailing separator
QString file(const QString& name);    // path() + "/" + name
QString iniFile();                    // Varnel.ini
QString databaseFile();               // Banco/Banco.fdb

// The eight working folders, in the order they are created.
const QStringList& workingFolderNames();   // Backup, Banco, Downloads, Tools, Sons, Atualizacoes, Exp, Imp
QString workingFolder(const QString& name); // full path, with trailing separator

// Removes a folder with everything in it; true when it is gone afterwards.
bool removeFolder(const QString& folder);
// Creates the folder when missing (one level is enough for the working folders, but parents are created too).
bool ensureFolder(const QString& folder);

} // namespace ProgramFolder
