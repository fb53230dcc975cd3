// Reaching an installation's database through its private server, started on demand.
#include "InstallationEngine.h"

#include "Errors.h"
#include "FirebirdEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace data {

namespace {

const char* const kEngineScript = "orvane-engine";
const char* const kUsersFile = "fblock/engine.users";
const char* const kPasswordFile = "firebird/SYSDBA.password";
const char* const kServerUser = "SYSDBA";
// A first start makes the security database and waits for the port; a minute covers a machine under load.
constexpr int kStartTimeoutMs = 60000;
// The server runs in a mount namespace of its own in which the installation folder is seen here
// (scripts/orvane-engine: its configuration names no path of the installation); it opens files inside it only.
const char* const kServerView = "/mnt";

[[noreturn]] void fail(const QString& folder, const QString& problem)
{
    throw DbError(QStringLiteral("%1: the installation's database server cannot be reached: %2").arg(folder, problem));
}

// The share of the users' lock this process holds, per installation, until it ends. Its descriptor is closed on
// exec, so programs started from here do not keep the server up in our name.
void enrol(const QString& folder)
{
    static QHash<QString, int> held;
    if (held.contains(folder))
        return;
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("fblock")));
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QString::fromLatin1(kUsersFile)));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        fail(folder, QStringLiteral("cannot open %1").arg(QFile::decodeName(path)));
    // The supervisor holds it exclusively only for the moment it stops the server.
    while (::flock(fd, LOCK_SH) != 0) {
        if (errno != EINTR) {
            ::close(fd);
            fail(folder, QStringLiteral("cannot lock %1").arg(QFile::decodeName(path)));
        }
    }
    held.insert(folder, fd);
}

int serverPort(const QString& folder, const QString& script)
{
    QProcess process;
    process.start(script, {QStringLiteral("ensure")});
    if (!process.waitForFinished(kStartTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        fail(folder, QStringLiteral("%1 ensure did not finish").arg(script));
    }
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    bool ok = false;
    const int port = QString::fromLatin1(process.readAllStandardOutput()).trimmed().toInt(&ok);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !ok)
        fail(folder, errors.isEmpty() ? QStringLiteral("%1 ensure failed").arg(script) : errors);
    return port;
}

QString serverPassword(const QString& folder)
{
    QFile file(QDir(folder).filePath(QString::fromLatin1(kPasswordFile)));
    if (!file.open(QIODevice::ReadOnly)) {
        const QFileInfo info(file.fileName());
        if (info.exists() && !info.isReadable())
            fail(folder, QStringLiteral("%1 can be read only by its owner, %2: the installation's server and "
                                        "database are that user's; run the installation's programs as that user, "
                                        "or lay out an installation folder of your own")
                             .arg(file.fileName(), info.owner()));
        fail(folder, QStringLiteral("cannot read %1").arg(file.fileName()));
    }
    return QString::fromUtf8(file.readAll()).trimmed();
}

// The database's path as the server sees it; a file outside the installation folder keeps its own path (and the
// server refuses it).
QString pathSeenByServer(const QString& folder, const QString& database)
{
    const QFileInfo info(database);
    const QString file = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QString base = QFileInfo(folder).canonicalFilePath();
    const QString relative = QDir(base).relativeFilePath(file);
    if (base.isEmpty() || relative == QLatin1String("..") || relative.startsWith(QLatin1String("../"))
        || QDir::isAbsolutePath(relative))
        return file;
    return QString::fromLatin1(kServerView) + QLatin1Char('/') + relative;
}

} // namespace

ConnectionParams routedThroughInstallation(const ConnectionParams& params, const QString& installFolder)
{
    const QString script = QDir(installFolder).filePath(QString::fromLatin1(kEngineScript));
    if (!params.isEmbedded() || !QFileInfo(script).isExecutable()) {
        prepareFirebirdEnvironment(installFolder);
        return params;
    }
    const QString folder = QFileInfo(installFolder).absoluteFilePath();
    enrol(folder);
    ConnectionParams routed = params;
    routed.database = QStringLiteral("127.0.0.1/%1:%2")
                          .arg(serverPort(folder, script))
                          .arg(pathSeenByServer(folder, params.database));
    routed.userName = QString::fromLatin1(kServerUser);
    routed.password = serverPassword(folder);
    return routed;
}

} // namespace data
