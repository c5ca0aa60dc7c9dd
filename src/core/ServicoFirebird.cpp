#include "ServicoFirebird.h"
#include "data/FbInternal.h"
#include <QFile>
#include <cstring>
#include <mutex>
#include <vector>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

using namespace Firebird;

namespace ServicoFirebird {

namespace {

// The engine's backup tool, which the embedded engine runs inside this process, asks on the terminal for
// the next part of a backup file that ends too early (or for another file when the disk is full) and
// waits for an answer. A window program has no one at its terminal: its input is pointed at nothing and
// its terminal given up, so the question fails at once and the service reports the failure.
void semTerminal()
{
#ifdef Q_OS_UNIX
    static std::once_flag feito;
    std::call_once(feito, [] {
        const int nulo = ::open("/dev/null", O_RDONLY);
        if (nulo >= 0) {
            ::dup2(nulo, 0);
            ::close(nulo);
        }
        // A session leader giving up its terminal would hang up its own jobs: it keeps it.
        if (::getsid(0) == ::getpid())
            return;
        const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY);
        if (tty >= 0) {
            ::ioctl(tty, TIOCNOTTY);
            ::close(tty);
        }
    });
#endif
}

// The service manager of the database's engine, with the user of the connection settings.
class Gerenciador {
public:
    explicit Gerenciador(const ConnectionParams& p)
    {
        fbi::Status s;
        IProvider* prov = FbConnection::master()->getDispatcher();
        IXpbBuilder* spb = nullptr;
        try {
            spb = FbConnection::master()->getUtilInterface()->getXpbBuilder(&s, IXpbBuilder::SPB_ATTACH, nullptr, 0);
            spb->insertString(&s, isc_spb_user_name, p.user.toUtf8().constData());
            if (!p.password.isEmpty())
                spb->insertString(&s, isc_spb_password, p.password.toUtf8().constData());
            m_svc = prov->attachServiceManager(&s, gerenciador(p).toLocal8Bit().constData(), spb->getBufferLength(&s),
                                               spb->getBuffer(&s));
            spb->dispose();
            prov->release();
        } catch (...) {
            if (spb)
                spb->dispose();
            prov->release();
            FbConnection::rethrow(QStringLiteral("Não foi possível acessar os serviços do banco de dados (%1).")
                                      .arg(gerenciador(p)));
        }
    }
    ~Gerenciador()
    {
        if (!m_svc)
            return;
        try {
            fbi::Status s;
            m_svc->detach(&s);
        } catch (...) {
            m_svc->release();
        }
    }
    Gerenciador(const Gerenciador&) = delete;
    Gerenciador& operator=(const Gerenciador&) = delete;

    // Starts the service the builder describes and waits for its end, passing on each line it reports.
    void executar(const std::function<void(fbi::Status&, IXpbBuilder*)>& parametros, const Linha& linha,
                  const QString& falha)
    {
        fbi::Status s;
        IXpbBuilder* spb = nullptr;
        try {
            spb = FbConnection::master()->getUtilInterface()->getXpbBuilder(&s, IXpbBuilder::SPB_START, nullptr, 0);
            parametros(s, spb);
            m_svc->start(&s, spb->getBufferLength(&s), spb->getBuffer(&s));
            spb->dispose();
            spb = nullptr;
            // Waits at most a second per call, so a long silent step does not look like the end.
            const unsigned char espera[] = {isc_info_svc_timeout, 4, 0, 1, 0, 0, 0};
            const unsigned char pedido[] = {isc_info_svc_line};
            std::vector<unsigned char> resposta(16384);
            for (;;) {
                m_svc->query(&s, sizeof espera, espera, sizeof pedido, pedido, unsigned(resposta.size()),
                             resposta.data());
                bool continua = false;
                const unsigned char* p = resposta.data();
                const unsigned char* fim = p + resposta.size();
                while (p < fim && *p != isc_info_end) {
                    const unsigned char item = *p++;
                    if (item == isc_info_svc_line) {
                        if (fim - p < 2)
                            break;
                        const unsigned n = unsigned(p[0]) | unsigned(p[1]) << 8;
                        p += 2;
                        if (n > unsigned(fim - p))
                            break;
                        if (n > 0) {
                            continua = true;
                            if (linha)
                                linha(QString::fromUtf8(reinterpret_cast<const char*>(p), int(n)).trimmed());
                        }
                        p += n;
                    } else if (item == isc_info_truncated || item == isc_info_data_not_ready ||
                               item == isc_info_svc_timeout) {
                        continua = true;   // more to come
                    } else {
                        break;
                    }
                }
                if (!continua)
                    return;
            }
        } catch (...) {
            if (spb)
                spb->dispose();
            FbConnection::rethrow(falha);
        }
    }

private:
    IService* m_svc = nullptr;
};

void inserirTexto(fbi::Status& s, IXpbBuilder* spb, unsigned char tag, const QString& texto)
{
    spb->insertString(&s, tag, texto.toLocal8Bit().constData());
}

} // namespace

QString gerenciador(const ConnectionParams& banco)
{
    if (banco.server.isEmpty())
        return QStringLiteral("service_mgr");
    return QString("%1/%2:service_mgr").arg(banco.server).arg(banco.port);
}

void backup(const ConnectionParams& banco, const QString& arquivo, const Linha& linha)
{
    if (banco.server.isEmpty())
        semTerminal();
    try {
        Gerenciador g(banco);
        g.executar(
            [&](fbi::Status& s, IXpbBuilder* spb) {
                spb->insertTag(&s, isc_action_svc_backup);
                inserirTexto(s, spb, isc_spb_dbname, banco.database);
                inserirTexto(s, spb, isc_spb_bkp_file, arquivo);
                spb->insertTag(&s, isc_spb_verbose);
            },
            linha, QStringLiteral("A cópia de segurança do banco de dados falhou."));
    } catch (...) {
        QFile::remove(arquivo);
        throw;
    }
    if (!QFile::exists(arquivo))
        throw DbError(QStringLiteral("A cópia de segurança do banco de dados não foi gravada em \"%1\".").arg(arquivo));
}

void restore(const QString& arquivo, const ConnectionParams& banco, const Linha& linha)
{
    if (QFile::exists(banco.database))
        throw DbError(QStringLiteral("Já existe um arquivo em \"%1\"; a restauração não o substitui.").arg(banco.database));
    if (banco.server.isEmpty())
        semTerminal();
    try {
        Gerenciador g(banco);
        g.executar(
            [&](fbi::Status& s, IXpbBuilder* spb) {
                spb->insertTag(&s, isc_action_svc_restore);
                inserirTexto(s, spb, isc_spb_bkp_file, arquivo);
                inserirTexto(s, spb, isc_spb_dbname, banco.database);
                spb->insertInt(&s, isc_spb_options, isc_spb_res_create);
                spb->insertTag(&s, isc_spb_verbose);
            },
            linha, QStringLiteral("A restauração do banco de dados falhou."));
        // A backup file cut short can end the service without an error: the restore then leaves the
        // database shut down, as it keeps it until its very last step. Only a database that came online
        // (and opens) is a complete one.
        int parado = -1;
        QString detalhes;
        try {
            FbConnection c;
            c.setParams(banco);
            c.open();
            parado = c.scalar("select mon$shutdown_mode from mon$database").toInt();
            c.close();
        } catch (const DbError& e) {
            detalhes = e.details();
        }
        if (parado != 0)
            throw DbError(QStringLiteral("O arquivo de backup está incompleto ou danificado: a restauração não chegou "
                                         "ao fim."),
                          detalhes);
    } catch (...) {
        QFile::remove(banco.database);
        throw;
    }
}

void escritaAssincrona(const ConnectionParams& banco)
{
    Gerenciador g(banco);
    g.executar(
        [&](fbi::Status& s, IXpbBuilder* spb) {
            spb->insertTag(&s, isc_action_svc_properties);
            inserirTexto(s, spb, isc_spb_dbname, banco.database);
            const unsigned char assincrona = isc_spb_prp_wm_async;
            spb->insertBytes(&s, isc_spb_prp_write_mode, &assincrona, 1);
        },
        {}, QStringLiteral("Não foi possível mudar o modo de gravação do banco de dados."));
}

} // namespace ServicoFirebird
