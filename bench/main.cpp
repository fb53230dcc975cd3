// orvane-bench: our data layer and rules against the engine's raw interface, side by side in one run.
// Usage: orvane-bench [--bills=N | --full] [--series=layer|window|all] [--window-lines=N] [--window-repetitions=N]
//                     [--window-series=NAME] [--window-platforms=offscreen,xcb] [--window-programs=DIR]
//                     [--engine=shared|server] [Google Benchmark flags]
#include "BenchDatabase.h"
#include "BenchWorld.h"
#include "ListWindowBench.h"
#include "WindowBench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    // Qt is given a count of 1, so it sees only the program name and leaves the options to the
    // parsers below. QCoreApplication keeps a reference to this variable, so it must outlive
    // `app`.
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    try {
        // Our own options are taken out of argv first; whatever is still unknown after Google
        // Benchmark has read its flags ends the run with code 2.
        const bench::SeriesChoice series = bench::chooseSeries(argc, argv);
        const bench::BenchDatabase db = bench::prepareBenchDatabase(argc, argv);
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            return 2;
        // Has to come before RunSpecifiedBenchmarks, which runs only what is registered by then.
        bench::registerListWindowBenchmarks(db.bills);
        benchmark::AddCustomContext("database", db.path.toStdString());
        benchmark::AddCustomContext("bills", std::to_string(db.bills));
        benchmark::AddCustomContext("products", std::to_string(db.products));
        benchmark::AddCustomContext("engine", db.server ? "the folder's private server on 127.0.0.1, forced writes on"
                                                        : "embedded, SuperClassic root, forced writes on");
        // Opened once for both series, after the options have been accepted.
        bench::openWorld(db);
        if (series.layer)
            benchmark::RunSpecifiedBenchmarks();
        if (series.window)
            bench::runWindowSeries(db, series.windowOptions);
        benchmark::Shutdown();
        bench::closeWorld();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvane-bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
