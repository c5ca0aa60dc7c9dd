// What reading a scale's port costs the program: a KM3 sending frames at a steady rate into a pseudo-terminal pair,
// read by the serial link the collection window uses (its own thread, each chunk stamped and handed to the window's
// thread, assembled into weights there), against a bare reader (poll and read on the same line, on a thread of its
// own, nothing else). The time reported is the processor time the program spent per second of line, the writer's
// own excluded; at two frame rates, to see how it grows with the rate.
#include "collection/devices/QuadrosBalanca.h"
#include "collection/devices/SerialLink.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int kSegundos = 3;

double cpu(clockid_t relogio)
{
    timespec t{};
    clock_gettime(relogio, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A pseudo-terminal pair joined by socat: the program's end and the scale's end.
struct Par {
    QTemporaryDir dir;
    QProcess socat;
    QString programa, balanca;
    bool ok = false;
    Par()
    {
        const QString a = dir.filePath("programa"), b = dir.filePath("balanca");
        socat.start("socat", {"pty,raw,echo=0,link=" + a, "pty,raw,echo=0,link=" + b});
        if (!socat.waitForStarted(5000))
            return;
        for (int i = 0; i < 100 && !(QFileInfo::exists(a) && QFileInfo::exists(b)); ++i)
            QThread::msleep(20);
        programa = QFileInfo(a).symLinkTarget();
        balanca = QFileInfo(b).symLinkTarget();
        ok = !programa.isEmpty() && !balanca.isEmpty();
    }
    bool pronto(benchmark::State& st) const
    {
        if (!ok)
            st.SkipWithError("socat did not start");
        return ok;
    }
    ~Par()
    {
        socat.terminate();
        if (!socat.waitForFinished(3000))
            socat.kill();
    }
};

// Writes `porSegundo` KM3 frames a second for kSegundos; returns the writer's own processor time.
double escrever(const QString& porta, int porSegundo, std::atomic<bool>& fim)
{
    const double inicio = cpu(CLOCK_THREAD_CPUTIME_ID);
    const int fd = ::open(QFile::encodeName(porta).constData(), O_RDWR | O_NOCTTY);
    if (fd >= 0) {
        const auto passo = std::chrono::microseconds(1'000'000 / porSegundo);
        auto proximo = std::chrono::steady_clock::now();
        for (int i = 0; i < porSegundo * kSegundos; ++i) {
            const QByteArray q = "0" + QByteArray::number(300 + i % 500) + ".5kg\r\n";
            if (::write(fd, q.constData(), size_t(q.size())) < 0)
                break;
            proximo += passo;
            std::this_thread::sleep_until(proximo);
        }
        ::close(fd);
    }
    fim = true;
    return cpu(CLOCK_THREAD_CPUTIME_ID) - inicio;
}

void BM_LinkDaJanela(benchmark::State& st)
{
    const int porSegundo = int(st.range(0));
    for (auto _ : st) {
        Par par;
        if (!par.pronto(st))
            return;
        std::unique_ptr<SerialLink> link = SerialLink::criar();
        ConfiguracaoPorta cfg;
        cfg.porta = par.programa;
        QString motivo;
        if (!link->abrir(cfg, motivo)) {
            st.SkipWithError(motivo.toStdString().c_str());
            return;
        }
        QuadrosBalanca::Montador montador(QuadrosBalanca::Modelo::Km3);
        int pesos = 0;
        QObject::connect(link.get(), &SerialLink::recebidos, [&](const QByteArray& b, qint64) {
            pesos += int(montador.alimentar(b).size());
        });
        std::atomic<bool> fim = false;
        double escritor = 0;
        const double antes = cpu(CLOCK_PROCESS_CPUTIME_ID);
        std::thread t([&] { escritor = escrever(par.balanca, porSegundo, fim); });
        // The window's event loop, idle but for the link's chunks (and a look every 50 ms for the end).
        QEventLoop laco;
        QTimer olhar;
        QElapsedTimer depois;
        QObject::connect(&olhar, &QTimer::timeout, [&] {
            if (!fim)
                return;
            if (!depois.isValid())
                depois.start();
            if (pesos >= porSegundo * kSegundos || depois.elapsed() > 1000)
                laco.quit();
        });
        olhar.start(50);
        laco.exec();
        t.join();
        const double gasto = cpu(CLOCK_PROCESS_CPUTIME_ID) - antes - escritor;
        link->fechar();
        st.SetIterationTime(gasto / kSegundos);
        st.counters["pesos"] = pesos;
        if (pesos != porSegundo * kSegundos)
            st.SkipWithError("weights missed");
    }
}

// The floor: the same line read by poll and read on a thread, nothing else.
void BM_Piso(benchmark::State& st)
{
    const int porSegundo = int(st.range(0));
    for (auto _ : st) {
        Par par;
        if (!par.pronto(st))
            return;
        const int fd = ::open(QFile::encodeName(par.programa).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        std::atomic<bool> fim = false;
        std::atomic<qint64> bytes = 0;
        double escritor = 0;
        const double antes = cpu(CLOCK_PROCESS_CPUTIME_ID);
        std::thread leitor([&] {
            char buf[512];
            for (;;) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 100) > 0) {
                    const ssize_t n = ::read(fd, buf, sizeof buf);
                    if (n > 0)
                        bytes += n;
                } else if (fim) {
                    break;
                }
            }
        });
        std::thread t([&] { escritor = escrever(par.balanca, porSegundo, fim); });
        t.join();
        leitor.join();
        const double gasto = cpu(CLOCK_PROCESS_CPUTIME_ID) - antes - escritor;
        ::close(fd);
        st.SetIterationTime(gasto / kSegundos);
        st.counters["bytes"] = double(bytes.load());
    }
}

} // namespace

BENCHMARK(BM_Piso)->Arg(10)->Arg(100)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkDaJanela)->Arg(10)->Arg(100)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
