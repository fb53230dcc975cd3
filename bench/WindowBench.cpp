// The window series: the real bill window worked by the scripted driver (orvane-host --script, offscreen) as a
// user types, each figure printed beside the floor of its statements through the raw client, and the ratio.
//
// A line is typed as code, Enter, Tab, quantity, Enter, Down; its time runs from the report of the previous line's
// last step to the report of its own (the driver reports a step once it has settled, and flushes each report).
#include "WindowBench.h"

#include "BenchWorld.h"
#include "HostFolders.h"
#include "XDisplay.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// Making the host folder builds what it needs first; a large database takes a while to write.
constexpr int kLayoutTimeoutMs = 4 * 3600 * 1000;
// A run of the driver: generous, a slow window must still report its figures.
constexpr int kRunTimeoutMs = 30 * 60 * 1000;
constexpr int kFirstGeneratedProduct = 14;   // P000014: the generator's first product after the fixed ones

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

QString binFolder()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

QString productCode(int line, qint64 products)
{
    const qint64 generated = std::max<qint64>(1, products - kFirstGeneratedProduct);
    return QStringLiteral("P%1").arg(kFirstGeneratedProduct + (line % generated), 6, 10, QLatin1Char('0'));
}

// What one run of the driver measured: the time of each typed line and of the save, in milliseconds.
struct TypedBill {
    std::vector<double> lineMs;
    double saveMs = 0;
};

} // namespace

SeriesChoice chooseSeries(int& argc, char** argv)
{
    SeriesChoice choice;
    int kept = 1;
    const auto value = [](const char* arg, const char* name) -> const char* {
        const std::size_t n = std::strlen(name);
        return std::strncmp(arg, name, n) == 0 ? arg + n : nullptr;
    };
    for (int i = 1; i < argc; ++i) {
        if (const char* v = value(argv[i], "--series=")) {
            choice.layer = std::strcmp(v, "window") != 0;
            choice.window = std::strcmp(v, "layer") != 0;
        } else if (const char* v = value(argv[i], "--window-lines=")) {
            choice.windowOptions.lines = std::max(1, std::atoi(v));
        } else if (const char* v = value(argv[i], "--window-repetitions=")) {
            choice.windowOptions.repetitions = std::max(1, std::atoi(v));
        } else if (const char* v = value(argv[i], "--window-series=")) {
            choice.windowOptions.only = QString::fromLocal8Bit(v);
        } else if (const char* v = value(argv[i], "--window-programs=")) {
            qputenv("ORVANE_BENCH_PROGRAMS", v);
        } else if (const char* v = value(argv[i], "--window-platforms=")) {
            choice.windowOptions.platforms = QString::fromLocal8Bit(v).split(u',', Qt::SkipEmptyParts);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return choice;
}

QStringList WindowRun::billScript(int lines, qint64 products)
{
    // A one-line bill typed and saved first, as in a session already at work: the statements are prepared and the
    // window has drawn its cells once, so the figures below are of the steady state.
    QStringList script{
        QStringLiteral(R"({"key":"F5"})"),
        QStringLiteral(R"({"focus":"wwDBLookupCombo1"})"),
        QStringLiteral(R"({"type":"C001"})"),
        QStringLiteral(R"({"key":"Enter"})"),
        QStringLiteral(R"({"focus":"bsSkinDBGrid1"})"),
        QStringLiteral(R"({"type":"%1"})").arg(productCode(lines, products)),
        QStringLiteral(R"({"key":"Enter"})"),
        QStringLiteral(R"({"key":"Tab"})"),
        QStringLiteral(R"({"type":"1"})"),
        QStringLiteral(R"({"key":"Enter"})"),
        QStringLiteral(R"({"key":"F8"})"),
        QStringLiteral(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料檢視狀態..."}})"),
        QStringLiteral(R"({"key":"F5"})"),
        QStringLiteral(R"({"focus":"wwDBLookupCombo1"})"),
        QStringLiteral(R"({"type":"C001"})"),
        QStringLiteral(R"({"key":"Enter"})"),
        QStringLiteral(R"({"focus":"bsSkinDBGrid1"})"),
    };
    for (int line = 0; line < lines; ++line) {
        // Typing into the empty grid starts the first line in its code column; each line after it starts where
        // Down left the cursor, so the cursor is put back into the code column, as Home or a click would.
        if (line > 0)
            script << QStringLiteral(R"({"cell":{"grid":"bsSkinDBGrid1","row":%1,"field":"TEMPPRODID"}})").arg(line);
        script << QStringLiteral(R"({"type":"%1"})").arg(productCode(line, products))
               << QStringLiteral(R"({"key":"Enter"})") << QStringLiteral(R"({"key":"Tab"})")
               << QStringLiteral(R"({"type":"%1"})").arg(1 + line % 9) << QStringLiteral(R"({"key":"Enter"})")
               << QStringLiteral(R"({"key":"Down"})");
    }
    script << QStringLiteral(R"({"key":"F8"})");
    // The save must have left the bill as saved: shown, not edited.
    script << QStringLiteral(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料檢視狀態..."}})");
    return script;
}

WindowRun::WindowRun(const BenchDatabase& db, const WindowOptions& options) : m_db(db), m_options(options)
{
    const QString dataDir = QFileInfo(db.path).canonicalPath();
    m_folder = dataDir + QStringLiteral("/window-%1").arg(db.bills);
    if (!QFileInfo::exists(m_folder + QStringLiteral("/orvane.fdb"))) {
        std::fprintf(stderr, "Laying out the host folder %s (%lld bills)...\n", qPrintable(m_folder), db.bills);
        QProcess layout;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("FIREBIRD"));
        env.remove(QStringLiteral("FIREBIRD_LOCK"));
        env.insert(QStringLiteral("ORVANE_BUILD_DIR"), QDir(binFolder()).filePath(QStringLiteral("..")));
        layout.setProcessEnvironment(env);
        layout.setProcessChannelMode(QProcess::ForwardedChannels);
        layout.start(QStringLiteral(ORVANE_SOURCE_DIR "/scripts/make-host-folder"),
                     {m_folder, QStringLiteral("--data"), QString::number(db.bills)});
        if (!layout.waitForFinished(kLayoutTimeoutMs) || layout.exitStatus() != QProcess::NormalExit
            || layout.exitCode() != 0)
            fail(QStringLiteral("make-host-folder %1 failed").arg(m_folder));
    }
    // The engine the run was asked for: a folder laid out by make-host-folder holds the server script.
    useFolderEngine(m_folder, db.server);
    // The programs of this build, so the figures are of the code just built, whatever the folder was made with.
    for (const char* name : {"orvane-host", "libOrvane.so"}) {
        const QString from = QDir(programsFolder()).filePath(QString::fromLatin1(name));
        const QString to = QDir(m_folder).filePath(QString::fromLatin1(name));
        const QString part = to + QStringLiteral(".new");
        QFile::remove(part);
        if (!QFile::copy(from, part) || !QFile::rename(part, to)) {
            QFile::remove(to);
            if (!QFile::rename(part, to))
                fail(QStringLiteral("cannot copy %1 into %2").arg(from, m_folder));
        }
    }
}

void WindowRun::setPlatform(const QString& platform, const QString& display)
{
    m_platform = platform;
    m_display = display;
}

std::vector<double> WindowRun::run(const QStringList& script, std::vector<int>* failedSteps) const
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/orvane-window-XXXXXX.jsonl"));
    if (!file.open())
        fail(QStringLiteral("cannot write a script"));
    file.write(script.join(u'\n').toUtf8());
    file.write("\n");
    file.flush();

    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The host folder's own engine root, as installed; not the benchmark program's.
    env.remove(QStringLiteral("FIREBIRD"));
    env.remove(QStringLiteral("FIREBIRD_LOCK"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), m_platform);
    if (!m_display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), m_display);
    host.setProcessEnvironment(env);
    host.setProcessChannelMode(QProcess::SeparateChannels);
    host.start(QDir(m_folder).filePath(QStringLiteral("orvane-host")), {QStringLiteral("--script"), file.fileName()});
    if (!host.waitForStarted())
        fail(QStringLiteral("cannot start orvane-host in %1").arg(m_folder));

    // Each step's report, timed as it arrives.
    std::vector<double> at;
    const Clock::time_point started = Clock::now();
    const auto arrived = [&] {
        while (host.canReadLine()) {
            const QByteArray line = host.readLine();
            at.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
            const QJsonObject step = QJsonDocument::fromJson(line).object();
            if (!step.value(QStringLiteral("ok")).toBool(true) && failedSteps)
                failedSteps->push_back(step.value(QStringLiteral("step")).toInt());
            if (!step.value(QStringLiteral("ok")).toBool(true))
                std::fprintf(stderr, "orvane-bench: window step failed: %s", line.constData());
        }
    };
    while (host.state() != QProcess::NotRunning) {
        if (host.waitForReadyRead(100))
            arrived();
        if (std::chrono::duration<double, std::milli>(Clock::now() - started).count() > kRunTimeoutMs) {
            host.kill();
            fail(QStringLiteral("orvane-host did not finish"));
        }
    }
    host.waitForFinished();
    arrived();
    if (host.exitCode() != 0)
        fail(QStringLiteral("orvane-host failed (%1): %2")
                 .arg(host.exitCode())
                 .arg(QString::fromUtf8(host.readAllStandardError())));
    return at;
}

namespace {

constexpr int kStepsBeforeLines = 12 + 5;   // the one-line bill saved first, then the new bill up to its grid

// The report after which line `line` (from 0) is done: the first line has no cell step.
std::size_t lineEnd(int line)
{
    return std::size_t(kStepsBeforeLines + 6 + 7 * line - 1);
}

TypedBill typeBill(const WindowRun& window, int lines, qint64 products)
{
    const std::vector<double> at = window.run(WindowRun::billScript(lines, products));
    if (at.size() < lineEnd(lines - 1) + 3)
        fail(QStringLiteral("the driver reported %1 steps").arg(at.size()));
    TypedBill bill;
    double previous = at[kStepsBeforeLines - 1];
    for (int line = 0; line < lines; ++line) {
        const double end = at[lineEnd(line)];
        bill.lineMs.push_back(end - previous);
        previous = end;
    }
    bill.saveMs = at[lineEnd(lines - 1) + 1] - previous;
    return bill;
}

// The five look-ups of a typed line through the raw client, per line, over the codes the window types.
double rawLineMs(int samples, qint64 products)
{
    BenchWorld& w = world();
    const std::string today = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")).toStdString();
    RawLineLookups lookups(*w.rawReading, w.rawReadTransaction, today);
    lookups.run(w.rawReadTransaction, productCode(0, products).toStdString());
    std::vector<double> ms;
    for (int line = 0; line < samples; ++line) {
        const std::string code = productCode(line, products).toStdString();
        const Clock::time_point started = Clock::now();
        lookups.run(w.rawReadTransaction, code);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
    }
    return median(ms);
}

// The lines' figures around a line number: the median of the ten lines ending there (one line for line 1).
double aroundLine(const std::vector<std::vector<double>>& runs, int line)
{
    std::vector<double> samples;
    const int first = line <= 1 ? 1 : std::max(1, line - 9);
    for (const auto& run : runs)
        for (int n = first; n <= line && n <= int(run.size()); ++n)
            samples.push_back(run[std::size_t(n - 1)]);
    return median(samples);
}

void printRow(const QString& measure, double ours, double floor, const QString& unit = QStringLiteral("ms"))
{
    if (floor > 0)
        std::printf("| %s | %.3f %s | %.3f %s | %.2f |\n", qPrintable(measure), ours, qPrintable(unit), floor,
                    qPrintable(unit), ours / floor);
    else
        std::printf("| %s | %.3f %s | — | — |\n", qPrintable(measure), ours, qPrintable(unit));
}

// Lines typed and saved: a line at 1, 10, 20, 100 and 1,000 lines, line 1,000 against line 10, F8 at 20, 100 and
// 1,000 lines.
void linesAndSaves(const WindowRun& window, const BenchDatabase& db, const WindowOptions& options)
{
    const int most = options.lines;
    std::vector<int> saves;
    for (int n : {20, 100, 1000})
        if (n < most)
            saves.push_back(n);
    saves.push_back(most);

    std::vector<std::vector<double>> lineRuns;
    std::map<int, std::vector<double>> saveMs, saveFloor;
    for (int rep = 0; rep < options.repetitions; ++rep) {
        for (int n : saves) {
            const TypedBill bill = typeBill(window, n, db.products);
            saveMs[n].push_back(bill.saveMs);
            saveFloor[n].push_back(rawNewBillSaveMs(n));
            if (n == most)
                lineRuns.push_back(bill.lineMs);
        }
    }
    const double lineFloor = rawLineMs(std::max(200, most), db.products);

    std::printf("| a line typed in the window (code, Enter, Tab, quantity, Enter, Down) | window | floor | ratio |\n");
    std::printf("|---|---|---|---|\n");
    for (int line : {1, 10, 20, 100, 1000}) {
        if (line > most)
            continue;
        printRow(QStringLiteral("line %1 (median of lines %2–%1)").arg(line).arg(line <= 1 ? 1 : line - 9),
                 aroundLine(lineRuns, line), lineFloor);
    }
    const int last = most >= 1000 ? 1000 : most;
    if (last > 10)
        std::printf("| line %d vs line 10 | %.2f × | — | — |\n", last,
                    aroundLine(lineRuns, last) / aroundLine(lineRuns, 10));
    for (int n : saves)
        printRow(QStringLiteral("F8, %1 lines").arg(n), median(saveMs[n]), median(saveFloor[n]));
    std::printf("\n");
}

// The series in the order they run. The bill list's moves and jumps, the search dialogs and the product dialog
// (at 10,000 against 1,000,000 bills, 100,000 products) get their entries here, each printing its own rows.
const WindowSeries kSeries[] = {
    {"lines", linesAndSaves},
};

} // namespace

void runWindowSeries(const BenchDatabase& db, const WindowOptions& options)
{
    WindowRun window(db, options);
    std::unique_ptr<XDisplay> x;
    for (const QString& platform : options.platforms) {
        QString shown = platform;
        if (platform == QLatin1String("xcb")) {
            if (!x)
                x = std::make_unique<XDisplay>();
            if (!x->isRunning()) {
                std::printf("\nWindow series on an X display left out: %s\n", qPrintable(x->error()));
                continue;
            }
            window.setPlatform(platform, x->display());
            shown = QStringLiteral("an X display (Xvfb %1, xcb)").arg(x->display());
        } else {
            window.setPlatform(platform);
        }
        std::printf("\nWindow series: %lld bills, %lld products, %s, %s; floor: the same statements through the raw "
                    "client; medians of %d runs\n\n",
                    db.bills, db.products,
                    db.server ? "through the folder's private server" : "the folder's file shared in-process",
                    qPrintable(shown), options.repetitions);
        for (const WindowSeries& series : kSeries) {
            if (!options.only.isEmpty() && options.only != QLatin1String(series.name))
                continue;
            series.run(window, db, options);
        }
        std::fflush(stdout);
    }
}

} // namespace bench
