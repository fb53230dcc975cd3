// The window series: the bill window worked through the scripted driver, beside the floor of its statements.
#pragma once

#include "BenchDatabase.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace bench {

struct WindowOptions {
    int lines = 1000;       // the most lines a bill is typed with (figures at 1, 10, 20, 100, 1,000 up to it)
    int repetitions = 3;    // runs of each bill; the figures are medians over them
    QString only;           // one series by name; empty: all
    // The platforms the window runs on, each series once per platform: offscreen, and xcb on an X display of
    // the run's own (Xvfb), where the window paints as on a clerk's screen.
    QStringList platforms{QStringLiteral("offscreen"), QStringLiteral("xcb")};
};

// Reads --series=layer|window|all, --window-lines=N, --window-repetitions=N, --window-series=NAME and
// --window-platforms=offscreen,xcb, --window-programs=DIR (removing
// them from argv); returns whether the layer series (Google Benchmark) and the window series run.
struct SeriesChoice {
    bool layer = true;
    bool window = true;
    WindowOptions windowOptions;
};
SeriesChoice chooseSeries(int& argc, char** argv);

// The host folder the window runs in: window-<bills>/ beside the benchmark database, laid out with
// scripts/make-host-folder on first use (the same generated data), its programs refreshed from this build.
class WindowRun {
public:
    WindowRun(const BenchDatabase& db, const WindowOptions& options);

    // Runs the script through orvane-host; returns the time each step's report arrived, in milliseconds from the
    // start. Throws when the driver fails.
    std::vector<double> run(const QStringList& script, std::vector<int>* failedSteps = nullptr) const;
    const QString& folder() const { return m_folder; }
    // The platform plugin the window runs on, and the X display for xcb.
    void setPlatform(const QString& platform, const QString& display = {});
    const QString& platform() const { return m_platform; }

    // A new bill for C001 with `lines` lines typed into the grid, then F8.
    static QStringList billScript(int lines, qint64 products);

private:
    BenchDatabase m_db;
    WindowOptions m_options;
    QString m_folder;
    QString m_platform = QStringLiteral("offscreen");
    QString m_display;
};

struct WindowSeries {
    const char* name;
    void (*run)(const WindowRun& window, const BenchDatabase& db, const WindowOptions& options);
};

void runWindowSeries(const BenchDatabase& db, const WindowOptions& options);

} // namespace bench
