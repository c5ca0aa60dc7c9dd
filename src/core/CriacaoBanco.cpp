#include "CriacaoBanco.h"
#include "data/Cp1252.h"
#include "data/Script.h"
#include "platform/Sinais.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

// The scripts are compiled into the core library; a static library's resources must be registered
// by hand, or the linker drops them.
static void iniciarRecursos()
{
    static bool feito = false;
    if (!feito) {
        Q_INIT_RESOURCE(resources);
        feito = true;
    }
}

namespace CriacaoBanco {

static QString lerRecurso(const QString& name)
{
    iniciarRecursos();
    QFile f(":/" + name);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QString("O arquivo interno \"%1\" não foi encontrado.").arg(name));
    return Cp1252::decode(f.readAll());
}

static const char* const kDados[] = {"dados/lista_tipo_entrada.sql", "dados/lista_status.sql",
                                     "dados/lista_tipo_morte.sql",   "dados/lista_causa_morte.sql",
                                     "dados/lista_tipo_identificadores.sql", "dados/lista_raca.sql",
                                     "dados/lista_municipios.sql"};

QString scriptEsquema() { return lerRecurso("schema.sql"); }

QStringList scriptsDados()
{
    QStringList out;
    for (const char* n : kDados)
        out << lerRecurso(QString::fromLatin1(n));
    return out;
}

QByteArray impressao()
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(scriptEsquema().toUtf8());
    for (const QString& s : scriptsDados())
        h.addData(s.toUtf8());
    return h.result().toHex().left(16);
}

// Waits until what was written to `path` (a file, or a folder's list of names) is on the disk.
static bool paraODisco(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void criar(const QString& path, const std::function<bool()>& parar)
{
    const QString temp = path + ".criando";
    QFile::remove(temp);
    QDir().mkpath(QFileInfo(path).absolutePath());
    ConnectionParams p;
    p.database = temp;
    try {
        // Filled without forced writes: the engine leaves its writes to the system's cache instead of waiting
        // for the disk at every page. A crash meanwhile leaves only the temporary file, which the next start
        // removes and makes again.
        FbConnection::createDatabase(p, 4096, false);
        Sinais::reinstalar();
        if (parar && parar())
            throw ScriptStopped();
        {
            FbConnection c;
            c.setParams(p);
            c.open();
            // Opening the file gave the termination signals to the engine: take them back, so a request to
            // end the program stops the creation here instead of cutting the connection under it.
            Sinais::reinstalar();
            Script s(&c);
            s.stop = parar;
            s.setSql(scriptEsquema());
            s.execute();
            for (const QString& dados : scriptsDados()) {
                s.setSql(dados);
                s.execute();
            }
            c.close();
        }
        // From here on, as every later start finds it: each page on the disk before the engine goes on.
        FbConnection::setForcedWrites(p, true);
        if (!paraODisco(temp))
            throw DbError(QString("Não foi possível gravar o banco de dados em \"%1\".").arg(path));
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        throw DbError(QString("Não foi possível gravar o banco de dados em \"%1\".").arg(path));
    }
    paraODisco(QFileInfo(path).absolutePath());   // the new name too
}

bool criarSeNecessario(const QString& path)
{
    if (QFileInfo::exists(path))
        return false;
    criar(path);
    return true;
}

} // namespace CriacaoBanco
