#pragma once
#include "data/FbConnection.h"
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// Backups of the program's database and their restore. A backup is made by the engine's backup service
// into a ".fbk" file of the backup folder and, only once that has succeeded, packed into a ZIP. A
// restore rebuilds the database into a new file beside it; only a complete database takes the place of
// the one in use, whose file is kept under another name. Every failure throws DbError with a sentence
// for the user and leaves the database in use as it was.
namespace BackupBanco {

// What the routine is doing, in words for a progress box ("Copiando a tabela ANIMAIS").
using Aviso = std::function<void(const QString&)>;

// "Backup_" and the moment as dd-MM-yyyy__hh-mm-ss.
QString nomeBackup(const QDateTime& momento);

// The engine's report line as a step the user can follow; "" for lines not worth showing.
QString passo(const QString& linhaDoServico);

// --- backup (no connection of the program is used: these may run on a worker thread)

// Backs the database of `banco` up into `arquivoFbk` and packs it into `arquivoZip` under the fbk's own
// name. The ZIP is written under a temporary name and replaces a file of that name only when complete.
void gerar(const ConnectionParams& banco, const QString& arquivoFbk, const QString& arquivoZip, const Aviso& aviso = {});
// A ZIP of one file, entry named `nomeEntrada`, deflated.
void compactar(const QString& arquivo, const QString& arquivoZip, const QString& nomeEntrada);

// Logs the backup in LOG_BACKUP (its moment is the database's).
void registrar(FbConnection& c, const QString& arquivoZip);

// --- restore

// A plain file name for a ZIP entry: nothing that could place the file outside the folder it is extracted into
// (no folder, drive, control character, "." or ".."). Other packages read from outside check their entries so too.
bool nomeSimples(const QString& nome);

// Limits on a backup ZIP read from outside.
struct Limites {
    int entradas = 1000;
    qint64 margemDisco = 64LL * 1024 * 1024;   // space left free on the disk after extracting
};

// Extracts the backup of a ZIP into `pasta` and returns the file's path. The ZIP is refused as a whole when
// one of its entries has a folder or drive in its name or characters no file name has; entries that are
// not ".fbk" files are left in the ZIP; of several ".fbk" entries the last one is taken. Throws DbError
// for a damaged or cut ZIP, one without a backup, or a backup larger than the disk can take.
QString extrair(const QString& arquivoZip, const QString& pasta, const Limites& limites = {});

// Rebuilds the database of `banco` from `arquivoFbk` into a new file beside its file and returns the new
// file's path (the database's path followed by ".restaurando", a name it takes only once the restore is
// complete); the database in use is not touched. No connection of the program is used.
QString restaurarAoLado(const ConnectionParams& banco, const QString& arquivoFbk, const Aviso& aviso = {});

// Puts the restored file `novo` in place of the database of `c`: refused while other connections use the
// database; `c` is closed, the database file is kept under its path followed by "old_" and the first free
// number, the new file takes its place, and `c` is opened again. A database file stands at the path at
// every moment. When the new database does not open, the old file goes back and `c` is reopened on it.
// The backups listed in the old database stay listed. `aviso` hears each step. Returns the path the old
// database was kept under ("" when there was no file at the path to keep).
QString trocar(FbConnection& c, const QString& novo, const Aviso& aviso = {});

// When no file stands at `banco`: the names of what a restore left beside it (a complete restored
// database, databases kept under "old_<n>"), which a start must not cover with an empty new database.
// Empty when the database is there or nothing was left.
QStringList restosDeRestauracao(const QString& banco);

} // namespace BackupBanco
