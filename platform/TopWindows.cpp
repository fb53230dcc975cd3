// Window announcements as flock-held files in the run folder (Linux).
#include "platform/TopWindows.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace orvane::platform {

namespace {

const QString kSuffix = QStringLiteral(".window");
const QString kPendingSuffix = QStringLiteral(".window-new");
const QString kClassKey = QStringLiteral("class");
const QString kTitleKey = QStringLiteral("title");

int openNoInherit(const QString& path, int flags)
{
    const QByteArray native = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(native.constData(), flags | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray readAll(int fd)
{
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return bytes;
        bytes.append(buffer, n);
    }
}

struct Announced {
    bool alive = false;
    QString className;
    QString title;
};

// A file whose lock can be taken has no owner any more: it is removed and reported as not alive.
Announced inspect(const QString& path)
{
    Announced result;
    const int fd = openNoInherit(path, O_RDONLY);
    if (fd < 0)
        return result;
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        QFile::remove(path);
        ::close(fd);
        return result;
    }
    const QJsonObject names = QJsonDocument::fromJson(readAll(fd)).object();
    ::close(fd);
    result.alive = true;
    result.className = names.value(kClassKey).toString();
    result.title = names.value(kTitleKey).toString();
    return result;
}

// A file still being written is locked only a moment after it is created: it is left alone while the process
// named in it lives, and removed once that process is gone (an owner that died before announcing).
void sweepPending(const QString& path, const QString& name)
{
    bool isNumber = false;
    const qint64 pid = name.section(QLatin1Char('-'), 0, 0).toLongLong(&isNumber);
    if (!isNumber || pid <= 0)
        return;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        QFile::remove(path);
}

} // namespace

WindowAnnouncement::WindowAnnouncement(const QString& runFolder, const QString& className, const QString& title)
{
    // Written under a name that look-ups skip and renamed when complete, so nobody reads half a file; the lock is
    // taken before the first byte, so a look-up never mistakes the new file for a stale one.
    const QString base = QDir(runFolder).filePath(
        QStringLiteral("%1-%2").arg(::getpid()).arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    const QString pending = base + kPendingSuffix;
    const int fd = openNoInherit(pending, O_RDWR | O_CREAT | O_EXCL);
    if (fd < 0)
        return;
    const QByteArray content
        = QJsonDocument(QJsonObject{{kClassKey, className}, {kTitleKey, title}}).toJson(QJsonDocument::Compact);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !writeAll(fd, content) || !QFile::rename(pending, base + kSuffix)) {
        QFile::remove(pending);
        ::close(fd);
        return;
    }
    m_path = base + kSuffix;
    m_fd = fd;
}

WindowAnnouncement::~WindowAnnouncement()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, so no look-up finds the file unlocked in between.
    QFile::remove(m_path);
    ::close(m_fd);
}

bool topLevelWindowExists(const QString& runFolder, const QString& className, const QString& title)
{
    const QDir folder(runFolder);
    bool found = false;
    const QStringList names = folder.entryList({QLatin1Char('*') + kSuffix, QLatin1Char('*') + kPendingSuffix},
                                               QDir::Files | QDir::Hidden | QDir::System);
    // Every entry is inspected, not only up to the first match, so stale files never pile up.
    for (const QString& name : names) {
        if (name.endsWith(kPendingSuffix)) {
            sweepPending(folder.filePath(name), name);
            continue;
        }
        const Announced window = inspect(folder.filePath(name));
        if (!window.alive)
            continue;
        if ((className.isEmpty() || window.className == className) && (title.isEmpty() || window.title == title))
            found = true;
    }
    return found;
}

QString runFolderFor(const QString& installationFolder)
{
    const QString path = QDir(installationFolder).filePath(QStringLiteral("run"));
    QDir().mkpath(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

} // namespace orvane::platform
