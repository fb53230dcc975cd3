// The installation's own embedded-engine root and lock directory, and the host program folder.
#include "FirebirdEnv.h"

#include "Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace data {

namespace {

const char* const kEngineFolder = "firebird";
const char* const kEngineConfig = "firebird.conf";
const char* const kLockFolder = "fblock";
const char* const kCannotCreateLockFolder = "%1: the engine's lock folder cannot be created";

} // namespace

void prepareFirebirdEnvironment(const QString& installFolder)
{
    // A root chosen by whoever started the process wins; the lock folder then belongs to that choice too.
    if (qEnvironmentVariableIsSet("FIREBIRD"))
        return;
    const QDir folder(installFolder);
    const QString root = folder.absoluteFilePath(QString::fromLatin1(kEngineFolder));
    if (!QFileInfo(QDir(root).filePath(QString::fromLatin1(kEngineConfig))).isFile())
        return;

    // Every process of one installation must share this lock folder: two engines with different ones would both
    // open the same database file and could corrupt it.
    if (!qEnvironmentVariableIsSet("FIREBIRD_LOCK")) {
        const QString lock = folder.absoluteFilePath(QString::fromLatin1(kLockFolder));
        if (!QDir().mkpath(lock))
            throw FileError(QString::fromLatin1(kCannotCreateLockFolder).arg(lock));
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
    }
    qputenv("FIREBIRD", QFile::encodeName(root));
}

QString hostProgramFolder()
{
    // The process's own executable: the module lives in a library and the current directory is anyone's guess.
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && exe.is_absolute())
        return QFileInfo(QFile::decodeName(exe.c_str())).absolutePath();
    return QCoreApplication::applicationDirPath();
}

} // namespace data
