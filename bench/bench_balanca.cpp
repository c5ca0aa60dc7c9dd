// The scale's and the reader's assemblers: frames per second, far above any device's rate. Each model at N and
// 4N frames, delivered in reads of 7 bytes so that most frames are cut. The floor, in the same run, is the
// least any assembler must do with the same bytes in the same reads: look at each byte once for a line end.
#include "collection/devices/LeiturasRFID.h"
#include "collection/devices/QuadrosBalanca.h"
#include <benchmark/benchmark.h>

namespace {

using QuadrosBalanca::Modelo;

// Builds frame i of model m. The weight p = 100 + i % 900 always has three digits (100 to 999): i
// = 5 gives "105", so TruTest makes "[105.5]\r\n". Each frame ends in exactly one "\n", which the
// floor's count depends on. Beckhauser alternates "E" and "M" by the parity of i, and Nenhum gives
// an empty frame.
QByteArray quadro(Modelo m, int i)
{
    const QByteArray p = QByteArray::number(100 + i % 900);
    switch (m) {
    case Modelo::TruTest: return "[" + p + ".5]\r\n";
    case Modelo::Acr1500: return ">>> +00" + p + ".5;E\r\n";
    case Modelo::Rud500: return "(  0" + p + ".0)\r\n";
    case Modelo::Km3: return "0" + p + ".5kg\r\n";
    case Modelo::Mgr4000: return "P:    0" + p + ".0kg\r\n";
    case Modelo::Beckhauser: return "0" + p + ";x;y;" + (i % 2 ? "E" : "M") + "\r\n";
    case Modelo::Nenhum: break;
    }
    return {};
}

// The whole stream is built once, before timing, by concatenating n frames of one model.
QByteArray fluxoBalanca(Modelo m, int n)
{
    QByteArray fluxo;
    for (int i = 0; i < n; ++i)
        fluxo += quadro(m, i);
    return fluxo;
}

QByteArray fluxoRFID(int n)
{
    QByteArray fluxo;
    for (int i = 0; i < n; ++i)
        fluxo += "982" + QByteArray::number(100000000000LL + i) + "\r\n";
    return fluxo;
}

// The line ends of the bytes, read as the assemblers get them.
qint64 fimDeLinha(const QByteArray& fluxo)
{
    qint64 linhas = 0;
    // Each read is 7 bytes except the last, which takes what remains: a 20-byte stream is read as
    // 7, 7 and 6 bytes. Frames longer or not aligned to 7 are therefore cut across reads.
    for (qsizetype i = 0; i < fluxo.size(); i += 7) {
        const QByteArrayView leitura = QByteArrayView(fluxo).sliced(i, std::min<qsizetype>(7, fluxo.size() - i));
        for (char ch : leitura)
            linhas += ch == '\n';
    }
    return linhas;
}

void BM_Piso(benchmark::State& st, Modelo m)
{
    const int n = int(st.range(0));
    // Nenhum picks the reader's bytes, so the same function gives the RFID floor.
    const QByteArray fluxo = m == Modelo::Nenhum ? fluxoRFID(n) : fluxoBalanca(m, n);
    qint64 linhas = 0;
    for (auto _ : st) {
        // DoNotOptimize and ClobberMemory keep the compiler from hoisting the count out of the
        // loop or dropping it as unused.
        benchmark::DoNotOptimize(fluxo.constData());
        linhas += fimDeLinha(fluxo);
        benchmark::ClobberMemory();
    }
    // One line end per frame means each pass must count exactly n, so the total must be iterations
    // × n.
    if (linhas != qint64(st.iterations()) * n)
        st.SkipWithError("line ends miscounted");
    st.SetItemsProcessed(st.iterations() * n);
}

void BM_Quadros(benchmark::State& st, Modelo m)
{
    const int n = int(st.range(0));
    const QByteArray fluxo = fluxoBalanca(m, n);
    qint64 lidas = 0;
    for (auto _ : st) {
        // A fresh assembler on each pass, so no partly assembled frame from the previous pass is
        // carried into this one.
        QuadrosBalanca::Montador mont(m);
        for (qsizetype i = 0; i < fluxo.size(); i += 7)
            lidas += mont.alimentar(QByteArrayView(fluxo).sliced(i, std::min<qsizetype>(7, fluxo.size() - i))).size();
        // Every generated frame is well formed, so any discarded frame is an error.
        if (mont.descartados() != 0)
            st.SkipWithError("frames dropped");
    }
    if (lidas != qint64(st.iterations()) * n)
        st.SkipWithError("frames missed");
    benchmark::DoNotOptimize(lidas);
    st.SetItemsProcessed(st.iterations() * n);
}

void BM_LeiturasRFID(benchmark::State& st)
{
    const int n = int(st.range(0));
    const QByteArray fluxo = fluxoRFID(n);
    qint64 lidas = 0;
    for (auto _ : st) {
        // A fresh reader on each pass, fed in the same 7-byte reads as the scale assemblers.
        LeiturasRFID r;
        for (qsizetype i = 0; i < fluxo.size(); i += 7)
            lidas += r.alimentar(QByteArrayView(fluxo).sliced(i, std::min<qsizetype>(7, fluxo.size() - i))).size();
    }
    if (lidas != qint64(st.iterations()) * n)
        st.SkipWithError("readings missed");
    benchmark::DoNotOptimize(lidas);
    st.SetItemsProcessed(st.iterations() * n);
}

} // namespace

// The two arguments are N = 10000 and 4N = 40000 frames.
BENCHMARK_CAPTURE(BM_Piso, TruTest, Modelo::TruTest)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Piso, Acr1500, Modelo::Acr1500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Piso, Rud500, Modelo::Rud500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Piso, Km3, Modelo::Km3)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Piso, Mgr4000, Modelo::Mgr4000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Piso, Beckhauser, Modelo::Beckhauser)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
// The reader's bytes (no scale model).
BENCHMARK_CAPTURE(BM_Piso, RFID, Modelo::Nenhum)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Quadros, TruTest, Modelo::TruTest)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Quadros, Acr1500, Modelo::Acr1500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Quadros, Rud500, Modelo::Rud500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Quadros, Km3, Modelo::Km3)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Quadros, Mgr4000, Modelo::Mgr4000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Quadros, Beckhauser, Modelo::Beckhauser)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeiturasRFID)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
