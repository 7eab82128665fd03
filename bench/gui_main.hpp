#pragma once

// The main of a benchmark that shapes or draws text: Qt offscreen unless a platform is
// named, the embedded fonts registered, then the benchmarks run.

#include "text/font_system.hpp"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace bench {

// `prepare` runs once the fonts are in, before the first benchmark.
template <class Application = QGuiApplication>
int run_gui_benchmarks(int argc, char** argv, void (*prepare)() = nullptr)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // On the stack, so Qt's font caches go while Qt still stands, not at process exit.
    Application application(argc, argv);
    if (!text::register_embedded_fonts())
        return 1;
    if (prepare)
        prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}
