#pragma once
// The most memory this process held while a piece of work ran, above what it held before: the kernel's peak of
// resident memory, reset just before the work. Linux only; -1 where the peak cannot be reset.
#include <QFile>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace MemoriaPico {

// A line of /proc/self/status in bytes ("VmRSS:", "VmHWM:"); -1 when absent.
inline qint64 status(const char* campo)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char linha[256];
    qint64 kb = -1;
    while (std::fgets(linha, sizeof linha, f))
        if (std::strncmp(linha, campo, std::strlen(campo)) == 0)
            kb = std::atoll(linha + std::strlen(campo));
    std::fclose(f);
    return kb < 0 ? -1 : kb * 1024;
}

template <class F>
qint64 acima(F&& trabalho)
{
    malloc_trim(0);
    const qint64 antes = status("VmRSS:");
    QFile pico(QStringLiteral("/proc/self/clear_refs"));
    if (antes < 0 || !pico.open(QIODevice::WriteOnly) || pico.write("5") != 1)
        return -1;
    pico.close();
    trabalho();
    const qint64 maximo = status("VmHWM:");
    return maximo < 0 ? -1 : maximo - antes;
}

} // namespace MemoriaPico
