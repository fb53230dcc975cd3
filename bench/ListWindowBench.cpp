// The bill list's moves and jumps and the product dialog's jump box, through the real window: orvane-host runs a
// script offscreen over a host folder of 10,000 bills and over one of the run's size, and each step is timed from
// the driver's reports (a step is reported once it has settled, and the next one starts right after).
#include "ListWindowBench.h"

#include "HostFolders.h"

#include <benchmark/benchmark.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

namespace bench {

namespace {

constexpr qint64 kBaseBills = 10000;
constexpr int kStepTimeoutMs = 10 * 60 * 1000;
// Laying out a host folder of a million bills takes a few minutes (the generator writes about 3 million rows).
constexpr int kLayoutTimeoutMs = 4 * 3600 * 1000;

QString binFolder()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

QString hostsFolder()
{
    if (qEnvironmentVariableIsSet("ORVANE_BENCH_DIR"))
        return qEnvironmentVariable("ORVANE_BENCH_DIR") + QStringLiteral("/hosts");
    return binFolder() + QStringLiteral("/../bench-hosts");
}

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

QByteArray schemaStamp()
{
    QFile schema(QStringLiteral(ORVANE_SOURCE_DIR "/db/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read db/schema.sql"));
    return QCryptographicHash::hash(schema.readAll(), QCryptographicHash::Sha256).toHex();
}

// A host folder with `bills` bills, laid out by make-host-folder on first use (again when the schema changed); its
// programs are this build's, copied in on every run.
QString hostFolder(qint64 bills)
{
    static QHash<qint64, QString> ready;
    if (ready.contains(bills))
        return ready.value(bills);
    QDir().mkpath(hostsFolder());
    const QString dir = QDir(hostsFolder()).absoluteFilePath(QStringLiteral("bills-%1").arg(bills));
    const QString stampFile = dir + QStringLiteral("/.bench-schema");
    QFile stamp(stampFile);
    const bool current = QFileInfo::exists(dir + QStringLiteral("/orvane.fdb")) && stamp.open(QIODevice::ReadOnly)
                         && stamp.readAll() == schemaStamp();
    stamp.close();
    if (!current) {
        std::fprintf(stderr, "Laying out %s (%lld bills)...\n", qPrintable(dir), bills);
        QProcess layout;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVANE_BUILD_DIR"), QDir(binFolder() + QStringLiteral("/..")).canonicalPath());
        layout.setProcessEnvironment(env);
        layout.setProcessChannelMode(QProcess::ForwardedChannels);
        layout.start(QStringLiteral(ORVANE_SOURCE_DIR "/scripts/make-host-folder"),
                     {dir, QStringLiteral("--data"), QString::number(bills)});
        if (!layout.waitForFinished(kLayoutTimeoutMs) || layout.exitStatus() != QProcess::NormalExit
            || layout.exitCode() != 0)
            fail(QStringLiteral("make-host-folder %1 failed").arg(dir));
        if (!stamp.open(QIODevice::WriteOnly | QIODevice::Truncate) || stamp.write(schemaStamp()) < 0)
            fail(QStringLiteral("cannot write %1").arg(stampFile));
        stamp.close();
    } else {
        for (const char* program : {"orvane-host", "libOrvane.so", "Kavrel.exe"}) {
            const QString from = programsFolder() + u'/' + QLatin1String(program);
            const QString to = dir + u'/' + QLatin1String(program);
            if (!QFileInfo::exists(from))
                continue;
            QFile::remove(to);
            if (!QFile::copy(from, to))
                fail(QStringLiteral("cannot copy %1").arg(from));
        }
    }
    // The engine the run was asked for: a folder laid out by make-host-folder holds the server script.
    useFolderEngine(dir, serverEngineAsked());
    ready.insert(bills, dir);
    return dir;
}

double peakRssMb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

struct Run {
    std::vector<double> stepMs;    // from the previous report to this step's report
    std::vector<QJsonObject> reports;
    double peakMb = 0;             // the window's peak resident size, read after the last step
};

// Runs the script in the host folder; a failed step fails the benchmark.
Run runScript(const QString& folder, const QStringList& steps);

// Ends the host still running when a run is given up.
struct HostGuard {
    QProcess& host;
    ~HostGuard()
    {
        if (host.state() != QProcess::NotRunning) {
            host.kill();
            host.waitForFinished();
        }
    }
};

Run runScript(const QString& folder, const QStringList& steps)
{
    QTemporaryFile script(QDir::tempPath() + QStringLiteral("/orvane-bench-XXXXXX.jsonl"));
    if (!script.open())
        fail(QStringLiteral("cannot write a script"));
    script.write(steps.join(u'\n').toUtf8() + '\n');
    script.flush();

    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The folder's own engine root and lock directory, as installed; not the benchmark program's.
    env.remove(QStringLiteral("FIREBIRD"));
    env.remove(QStringLiteral("FIREBIRD_LOCK"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(env);
    host.setProcessChannelMode(QProcess::SeparateChannels);
    host.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    host.start(folder + QStringLiteral("/orvane-host"), {QStringLiteral("--script"), script.fileName()});
    const HostGuard guard{host};
    if (!host.waitForStarted())
        fail(QStringLiteral("cannot start orvane-host in %1").arg(folder));
    clock.start();
    Run run;
    QByteArray pending;
    double previous = 0;
    while (host.state() != QProcess::NotRunning || host.bytesAvailable() > 0) {
        if (host.bytesAvailable() == 0 && !host.waitForReadyRead(kStepTimeoutMs))
            break;
        pending += host.readAllStandardOutput();
        const double now = double(clock.nsecsElapsed()) / 1e6;
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QJsonObject report = QJsonDocument::fromJson(pending.left(end)).object();
            pending.remove(0, end + 1);
            if (report.isEmpty())
                continue;
            if (!report.value(QLatin1String("ok")).toBool())
                fail(QStringLiteral("step %1 failed: %2")
                         .arg(report.value(QLatin1String("step")).toInt())
                         .arg(QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Compact))));
            run.stepMs.push_back(now - previous);
            run.reports.push_back(report);
            previous = now;
            if (run.reports.size() == std::size_t(steps.size()))
                run.peakMb = peakRssMb(host.processId());
        }
    }
    host.waitForFinished(kStepTimeoutMs);
    if (run.reports.size() != std::size_t(steps.size()))
        fail(QStringLiteral("orvane-host reported %1 of %2 steps").arg(run.reports.size()).arg(steps.size()));
    return run;
}

QString step(const char* json)
{
    return QString::fromUtf8(json);
}

QString typeStep(const QString& text)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("type"), text}}).toJson(QJsonDocument::Compact));
}

// What the scripts need to know of a folder: a bill near the end of the list and a product code near the end.
struct Targets {
    QString bill;
    QString product;
    int billsShown = 0;   // how many the list holds: no more moves back than that from the last
};

Targets targetsOf(const QString& folder, qint64 bills)
{
    static QHash<QString, Targets> known;
    if (known.contains(folder))
        return known.value(folder);
    const Run probe = runScript(folder, {step(R"({"click":"dbSBtnLast"})"), step(R"({"dump":"CDS_SaleMaster"})")});
    const QJsonArray rows =
        probe.reports.back().value(QLatin1String("dump")).toObject().value(QLatin1String("rows")).toArray();
    if (rows.isEmpty())
        fail(QStringLiteral("no bills in %1").arg(folder));
    Targets t;
    t.billsShown = int(std::min<qint64>(bills, std::numeric_limits<int>::max()));
    t.bill = rows.at(std::max<qsizetype>(0, rows.size() - 100)).toObject().value(QLatin1String("MASTERBILLID")).toString();
    // Generated products are P000014 … P<bills / 10>.
    t.product = QStringLiteral("P%1").arg(std::max<qint64>(14, bills / 10 - 50), 6, 10, QLatin1Char('0'));
    known.insert(folder, t);
    return t;
}

// A script, and which of its steps make the figure.
struct Script {
    QStringList steps;
    std::vector<int> measured;   // 0-based indexes into steps
    void add(const QString& s, bool measure = false)
    {
        if (measure)
            measured.push_back(int(steps.size()));
        steps << s;
    }
};

// The search boxes show the text searched last (kept in Search.ini): backspaces clear it.
const QString kClearBox(64, QLatin1Char('\b'));

const QStringList kNewBill{
    step(R"({"key":"F5"})"),
    step(R"({"focus":"wwDBLookupCombo1"})"),
    step(R"({"type":"C001"})"),
    step(R"({"key":"Enter"})"),
};

// From the last bill, `count` moves back, each measured.
Script priorFromLast(int count)
{
    Script s;
    s.add(step(R"({"click":"dbSBtnLast"})"));
    for (int i = 0; i < count; ++i)
        s.add(step(R"({"click":"dbSBtnPrior"})"), true);
    return s;
}

enum class Figure { First, Prior, Next, Last, PriorAcrossWindows, JumpSearch, JumpConfirm, RefreshAfterSave,
                    RefreshAfterDelete, ProductJump };

struct FigureDef {
    Figure figure;
    const char* name;
    std::function<Script(const Targets&)> script;
};

const std::vector<FigureDef>& figures()
{
    static const std::vector<FigureDef> all = {
        {Figure::First, "First", [](const Targets&) {
             Script s;
             for (int i = 0; i < 5; ++i) {
                 s.add(step(R"({"click":"dbSBtnLast"})"));
                 s.add(step(R"({"click":"dbSBtnFirst"})"), true);
             }
             return s;
         }},
        {Figure::Last, "Last", [](const Targets&) {
             Script s;
             s.add(step(R"({"expect":{"widget":"dbSBtnLast","enabled":true}})"));
             for (int i = 0; i < 5; ++i) {
                 s.add(step(R"({"click":"dbSBtnLast"})"), true);
                 s.add(step(R"({"click":"dbSBtnFirst"})"));
             }
             return s;
         }},
        {Figure::Prior, "Prior", [](const Targets&) { return priorFromLast(20); }},
        {Figure::Next, "Next", [](const Targets& t) {
             Script s;
             // From a bill found near the end, so that the moves run where the list is read by key.
             s.add(step(R"({"key":"F1"})"));
             s.add(step(R"({"focus":"Edit1"})"));
             s.add(typeStep(kClearBox + t.bill));
             // The one bill found is taken by the Enter that finds it.
             s.add(step(R"({"key":"Enter"})"));
             for (int i = 0; i < 20; ++i)
                 s.add(step(R"({"click":"dbSBtnNext"})"), true);
             return s;
         }},
        // Three packets back from the last bill: the window reads the packets before it and lets go of the rows
        // behind.
        {Figure::PriorAcrossWindows, "PriorAcrossWindows", [](const Targets& t) { return priorFromLast(std::min(1600, t.billsShown - 1)); }},
        {Figure::JumpSearch, "F1Search", [](const Targets& t) {
             Script s;
             // From the first bill, so that the list holds only its first rows when the bill is looked up.
             for (int i = 0; i < 3; ++i) {
                 if (i > 0)
                     s.add(step(R"({"click":"dbSBtnFirst"})"));
                 s.add(step(R"({"key":"F1"})"));
                 s.add(step(R"({"focus":"Edit1"})"));
                 s.add(typeStep(kClearBox + t.bill));
                 // The search; the one bill found is taken at once, so this includes the move to it.
                 s.add(step(R"({"key":"Enter"})"), true);
             }
             return s;
         }},
        {Figure::JumpConfirm, "F1Confirm", [](const Targets& t) {
             Script s;
             // From the first bill, so that the list holds only its first rows when the bill is looked up.
             for (int i = 0; i < 3; ++i) {
                 if (i > 0)
                     s.add(step(R"({"click":"dbSBtnFirst"})"));
                 s.add(step(R"({"key":"F1"})"));
                 s.add(step(R"({"focus":"Edit1"})"));
                 s.add(typeStep(kClearBox + t.bill));
                 // Enter finds the one bill and takes it: the confirmation and the window's move to the bill.
                 s.add(step(R"({"key":"Enter"})"), true);
                 s.add(QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit1","text":"%1"}})").arg(t.bill));
             }
             return s;
         }},
        {Figure::RefreshAfterSave, "RefreshAfterSave", nullptr},
        {Figure::RefreshAfterDelete, "RefreshAfterDelete", nullptr},
        {Figure::ProductJump, "ProductJump", [](const Targets& t) {
             Script s;
             for (const QString& n : kNewBill)
                 s.add(n);
             s.add(step(R"({"menu":"MenuItem1"})"));
             s.add(step(R"({"click":"SpeedButton2"})"));
             s.add(step(R"({"focus":"SearchEdit1"})"));
             s.add(typeStep(kClearBox));
             s.add(typeStep(t.product), true);
             s.add(QStringLiteral(R"({"expect":{"widget":"SearchEdit1","text":"%1"}})").arg(t.product));
             return s;
         }},
    };
    return all;
}

// A bill saved and deleted again, with a refresh after each, five times: the folder ends as it began.
Script saveAndDelete(bool measureSave)
{
    Script s;
    s.add(step(R"({"click":"dbSBtnLast"})"));
    for (int i = 0; i < 5; ++i) {
        for (const QString& n : kNewBill)
            s.add(n);
        s.add(step(R"({"focus":"bsSkinDBGrid1"})"));
        s.add(step(R"({"type":"A0001"})"));
        s.add(step(R"({"key":"Enter"})"));
        s.add(step(R"({"key":"F8"})"));
        s.add(step(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料檢視狀態..."}})"));
        s.add(step(R"({"click":"dbSBtnRefresh"})"), measureSave);
        s.add(step(R"({"click":"dbSBtnDelete1"})"));
        s.add(step(R"({"message":"*","answer":"yes"})"));
        s.add(step(R"({"click":"dbSBtnRefresh"})"), !measureSave);
    }
    return s;
}

QList<qint64> windowSizes(qint64 runBills)
{
    QList<qint64> sizes;
    if (qEnvironmentVariableIsSet("ORVANE_BENCH_WINDOW_BILLS")) {
        for (const QString& n : qEnvironmentVariable("ORVANE_BENCH_WINDOW_BILLS").split(u','))
            sizes << n.toLongLong();
        return sizes;
    }
    sizes << kBaseBills;
    if (runBills != kBaseBills)
        sizes << runBills;
    return sizes;
}

void runFigure(benchmark::State& state, const FigureDef& def, qint64 bills)
{
    try {
        const QString folder = hostFolder(bills);
        const Targets targets = targetsOf(folder, bills);
        const Script script = def.script ? def.script(targets) : saveAndDelete(def.figure == Figure::RefreshAfterSave);
        double peak = 0;
        for (auto _ : state) {
            const Run run = runScript(folder, script.steps);
            std::vector<double> ms;
            for (int index : script.measured)
                ms.push_back(run.stepMs.at(std::size_t(index)));
            std::sort(ms.begin(), ms.end());
            state.SetIterationTime(ms.at(ms.size() / 2) / 1000.0);
            peak = std::max(peak, run.peakMb);
            state.counters["max_ms"] = ms.back();
        }
        state.counters["peak_rss_MB"] = peak;
        state.counters["bills"] = double(bills);
        state.counters["products"] = double(bills / 10);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

} // namespace

void registerListWindowBenchmarks(qint64 runBills)
{
    for (const FigureDef& def : figures()) {
        for (qint64 bills : windowSizes(runBills)) {
            const std::string name = std::string("BM_ListWindow/") + def.name + "/bills:" + std::to_string(bills);
            benchmark::RegisterBenchmark(name.c_str(), [&def, bills](benchmark::State& state) {
                runFigure(state, def, bills);
            })->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
        }
    }
}

} // namespace bench
