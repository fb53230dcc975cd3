// What the benchmark's host folders run: their engine and the build their programs come from.
#include "HostFolders.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <stdexcept>

namespace bench {

namespace {

constexpr int kScriptTimeoutMs = 60 * 1000;

void run(const QString& program, const QStringList& args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The benchmark's own engine root is not the folder's.
    env.remove(QStringLiteral("FIREBIRD"));
    env.remove(QStringLiteral("FIREBIRD_LOCK"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, args);
    if (!process.waitForFinished(kScriptTimeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        throw std::runtime_error(QStringLiteral("%1 %2 failed").arg(program, args.join(u' ')).toStdString());
}

} // namespace

QString programsFolder()
{
    if (qEnvironmentVariableIsSet("ORVANE_BENCH_PROGRAMS"))
        return QFileInfo(qEnvironmentVariable("ORVANE_BENCH_PROGRAMS")).absoluteFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

bool serverEngineAsked()
{
    return qEnvironmentVariable("ORVANE_BENCH_ENGINE") == QLatin1String("server");
}

void useFolderEngine(const QString& folder, bool server)
{
    const QString script = folder + QStringLiteral("/orvane-engine");
    const QString aside = script + QStringLiteral(".aside");
    if (server) {
        // The server writes its own configuration into the root when it starts.
        if (!QFileInfo::exists(script) && QFileInfo::exists(aside) && !QFile::rename(aside, script))
            throw std::runtime_error(QStringLiteral("cannot restore %1").arg(script).toStdString());
        return;
    }
    if (QFileInfo::exists(script)) {
        // A server still running would hold the file: an embedded engine and a server cannot share it.
        run(script, {QStringLiteral("stop")});
        QFile::remove(aside);
        if (!QFile::rename(script, aside))
            throw std::runtime_error(QStringLiteral("cannot set %1 aside").arg(script).toStdString());
    }
    run(QStringLiteral(ORVANE_SOURCE_DIR "/scripts/firebird-root"), {folder});
}

} // namespace bench
