// Finding or generating the benchmark database and setting up the engine environment before the first attach.
#include "BenchDatabase.h"

#include "data/ConnectionConfig.h"
#include "data/InstallationEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace bench {

namespace {

constexpr qint64 kDefaultBills = 20000;
constexpr qint64 kFullBills = 1000000;
// A million bills take a while to write; a moderate set only a few seconds.
constexpr int kGeneratorTimeoutMs = 4 * 3600 * 1000;

QString executableFolder()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

void run(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, args);
    if (!process.waitForStarted())
        fail(QStringLiteral("cannot start %1").arg(program));
    if (!process.waitForFinished(kGeneratorTimeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        fail(QStringLiteral("%1 failed").arg(program));
}

qint64 sizeFromArguments(int& argc, char** argv)
{
    qint64 bills = kDefaultBills;
    if (qEnvironmentVariableIsSet("ORVANE_BENCH_BILLS"))
        bills = qEnvironmentVariable("ORVANE_BENCH_BILLS").toLongLong();
    if (qEnvironmentVariableIntValue("ORVANE_BENCH_FULL") == 1)
        bills = kFullBills;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--full") == 0) {
            bills = kFullBills;
            continue;
        }
        if (std::strcmp(argv[i], "--engine=server") == 0 || std::strcmp(argv[i], "--engine=shared") == 0) {
            qputenv("ORVANE_BENCH_ENGINE", argv[i] + 9);
            continue;
        }
        if (std::strncmp(argv[i], "--bills=", 8) == 0) {
            bills = QByteArray(argv[i] + 8).toLongLong();
            continue;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;
    // The look-ups need generated products beside the thirteen fixed ones.
    if (bills < 1000)
        fail(QStringLiteral("at least 1000 bills are needed"));
    return bills;
}

} // namespace

BenchDatabase prepareBenchDatabase(int& argc, char** argv)
{
    BenchDatabase db;
    db.bills = sizeFromArguments(argc, argv);
    db.products = db.bills / 10;

    const QString dataDir = qEnvironmentVariableIsSet("ORVANE_BENCH_DIR")
                                ? qEnvironmentVariable("ORVANE_BENCH_DIR")
                                : executableFolder() + QStringLiteral("/../bench-data");
    QDir().mkpath(dataDir);
    const QString dir = QDir(dataDir).canonicalPath();
    const QString root = dir + QStringLiteral("/firebird");
    const QString lock = dir + QStringLiteral("/fblock");

    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    if (!QFileInfo::exists(root + QStringLiteral("/firebird.conf")))
        run(QStringLiteral(ORVANE_SOURCE_DIR "/scripts/firebird-root"), {dir}, system);

    db.path = dir + QStringLiteral("/bench-%1.fdb").arg(db.bills);
    if (!QFileInfo::exists(db.path)) {
        std::fprintf(stderr, "Generating %s (%lld bills)...\n", qPrintable(db.path), db.bills);
        const QString part = db.path + QStringLiteral(".part");
        QFile::remove(part);
        // Nothing else has the new file open: the generator runs the engine's default mode with a lock directory of
        // its own, and the file only gets its real name once it is complete.
        QProcessEnvironment env = system;
        env.remove(QStringLiteral("FIREBIRD"));
        const QString genLock = dir + QStringLiteral("/genlock");
        QDir().mkpath(genLock);
        env.insert(QStringLiteral("FIREBIRD_LOCK"), genLock);
        run(executableFolder() + QStringLiteral("/orvane-gen"),
            {part, QStringLiteral("--schema"), QStringLiteral(ORVANE_SOURCE_DIR "/db/schema.sql"),
             QStringLiteral("--size"), QString::number(db.bills)},
            env);
        if (!QFile::rename(part, db.path))
            fail(QStringLiteral("cannot rename %1").arg(part));
    }

    db.url = db.path;
    if (qEnvironmentVariable("ORVANE_BENCH_ENGINE") == QLatin1String("server")) {
        // The folder becomes an installation with its own server, reached as the installation's programs reach it.
        const QString script = dir + QStringLiteral("/orvane-engine");
        QFile::remove(script);
        if (!QFile::copy(QStringLiteral(ORVANE_SOURCE_DIR "/scripts/orvane-engine"), script))
            fail(QStringLiteral("cannot copy orvane-engine into %1").arg(dir));
        QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
        data::ConnectionParams params;
        params.database = db.path;
        params.userName = QStringLiteral("SYSDBA");
        const data::ConnectionParams routed = data::routedThroughInstallation(params, dir);
        db.server = true;
        db.url = routed.database;
        db.password = routed.password;
        // The raw side's attachments take the password from the client's environment.
        qputenv("ISC_USER", "SYSDBA");
        qputenv("ISC_PASSWORD", db.password.toUtf8());
        return db;
    }
    // The mode several processes of one installation shared a file in before they had a server of their own: a
    // server left from a run of the other mode goes first, and the root says SuperClassic again.
    const QString script = dir + QStringLiteral("/orvane-engine");
    if (QFileInfo::exists(script)) {
        run(script, {QStringLiteral("stop")}, system);
        QFile::remove(script);
    }
    run(QStringLiteral(ORVANE_SOURCE_DIR "/scripts/firebird-root"), {dir}, system);
    qputenv("FIREBIRD", QFile::encodeName(root));
    qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
    return db;
}

} // namespace bench
