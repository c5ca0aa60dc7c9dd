#include "Sinais.h"
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace Sinais {

static int g_par[2] = {-1, -1};
static std::function<void()> g_aoTerminar;

static void tratador(int)
{
    const char c = 1;
    if (g_par[0] >= 0)
        (void)!::write(g_par[0], &c, 1);
}

void reinstalar()
{
    if (g_par[0] < 0)
        return;
    struct sigaction sa = {};
    sa.sa_handler = tratador;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        sigaction(s, &sa, nullptr);
}

void instalar(std::function<void()> aoTerminar)
{
    g_aoTerminar = std::move(aoTerminar);
    if (g_par[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_par) != 0)
            return;
        auto* n = new QSocketNotifier(g_par[1], QSocketNotifier::Read);
        QObject::connect(n, &QSocketNotifier::activated, [] {
            char c;
            (void)!::read(g_par[1], &c, 1);
            if (g_aoTerminar)
                g_aoTerminar();
        });
    }
    reinstalar();
}

} // namespace Sinais
