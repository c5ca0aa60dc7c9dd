#pragma once
#include "data/FbConnection.h"
#include <QString>
#include <functional>

// The database engine's own services (the client's service manager): backup, restore and database
// settings. They run in the engine that serves the database: the embedded engine of this process for a
// database without server, the server otherwise; user and password go in the service's parameter
// block, never on a command line. Each call blocks until the service has ended, so it may run on a
// worker thread (it uses no connection of the program).
namespace ServicoFirebird {

// Each line the service reports while it works ("gbak:writing data for table ANIMAIS").
using Linha = std::function<void(const QString&)>;

// Copies the database of `banco` into the backup file `arquivo` (a path as the engine sees it). Throws
// DbError when the service fails; a partial file is removed.
void backup(const ConnectionParams& banco, const QString& arquivo, const Linha& linha = {});

// Rebuilds a database from the backup file `arquivo` into `banco.database`, which must not exist yet:
// an existing database is never overwritten. Throws DbError when the service fails or the database it
// left is not complete (a damaged or cut backup file); nothing is left behind then.
void restore(const QString& arquivo, const ConnectionParams& banco, const Linha& linha = {});

// Writes of the database stop waiting for the disk (scratch databases only: a crash may damage them).
void escritaAssincrona(const ConnectionParams& banco);

// The service manager's name for the database's server ("service_mgr" on the embedded engine).
QString gerenciador(const ConnectionParams& banco);

} // namespace ServicoFirebird
