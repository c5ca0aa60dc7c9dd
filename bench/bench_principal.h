#pragma once
// What every benchmark program does after its own set-up, and the start shared by those that open screens.
#include "widgets/Prompt.h"
#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>

inline int rodarBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// How the messages a screen shows during a run are answered.
enum class Respostas {
    Nenhuma,     // the screens measured ask nothing
    Ok,          // messages are acknowledged
    SimATudo,    // every question Yes and every message OK, as the user going through the save would
};

inline int rodarComTelas(int argc, char** argv, Respostas respostas = Respostas::Nenhuma)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (respostas == Respostas::Ok)
        Prompt::setHandler([](Prompt::Request&) { return Prompt::Ok; });
    else if (respostas == Respostas::SimATudo)
        Prompt::setHandler([](Prompt::Request& r) { return r.buttons & Prompt::Yes ? Prompt::Yes : Prompt::Ok; });
    const int rc = rodarBenchmarks(argc, argv);
    Prompt::setHandler({});
    return rc;
}

// For programs that keep a seeded program between runs: `soltar` lets it go before the application object ends.
inline int rodarComBanco(int argc, char** argv, const std::function<void()>& soltar)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rc = rodarBenchmarks(argc, argv);
    soltar();
    return rc;
}
