// Reads the connection entry that the host installation keeps in its dbxconnections.ini.
#include "ConnectionConfig.h"

#include "Codepage950.h"
#include "Errors.h"
#include "FirebirdEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

namespace data {

namespace {

const char* const kConnectionFileName = "dbxconnections.ini";
const char* const kDefaultEmbeddedUser = "SYSDBA";
const char* const kKeyDatabase = "Database";
const char* const kKeyUserName = "User_Name";
const char* const kKeyPassword = "Password";
const char* const kKeyDialect = "SQLDialect";
const char* const kKeyLockTimeout = "LockTimeout";
const char* const kKeyPasswordFile = "Password_File";

// Problems, each shown after the file's name. None of them may ever carry the password.
const char* const kFileNotFound = "connection file not found";
const char* const kCannotRead = "connection file cannot be read";
const char* const kNoEntry = "no connection entry '%1'";
const char* const kNoDatabase = "connection entry '%1' names no Database";
const char* const kBadDialect = "connection entry '%1' has the invalid SQLDialect '%2'";
const char* const kBadLockTimeout = "connection entry '%1' has the invalid LockTimeout '%2' (seconds, %3 to %4)";
const char* const kTooLong = "connection entry '%1': %2 is too long (at most %3 bytes)";
const char* const kPasswordFileOpen =
    "%1 has group or world access, so the password in it is not used; make it readable by its owner only "
    "(chmod 600 %1)";
const char* const kPasswordFileUnreadable = "the password file %1 cannot be read by this user (it belongs to %2)";
const char* const kReadableByOthers =
    "%1 can be read by other users, so its password is not used; make the file readable by its owner only "
    "(chmod 600 %1)";

// What the engine takes: a user name is an identifier, a password and a path travel in length-prefixed items.
constexpr int kMaxUserBytes = 31;
constexpr int kMaxPasswordBytes = 255;
constexpr int kMaxDatabaseBytes = 1024;

[[noreturn]] void fail(const QString& file, const QString& problem)
{
    throw FileError(QStringLiteral("%1: %2").arg(file, problem));
}

// The host writes the file with the platform's plain profile rules: no escapes, ';' starts a comment only at the
// start of a line, one pair of enclosing quotes is dropped, the first occurrence of a key counts, names are matched
// without regard to case. Qt's INI format would cut a password at ';', split a path at ',' and eat backslashes, and
// its cache could hand back an entry the host has just changed, so the file is read afresh with these rules.
using Profile = QHash<QString, QString>;   // "section/key" in lower case -> value

QString decodeProfile(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return cp950::decode(bytes);   // an older host writes the file in its ANSI code page
}

QString unquoted(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

Profile parseProfile(const QByteArray& bytes, QSet<QString>& sections)
{
    Profile profile;
    const QString text = decodeProfile(bytes);
    QString section;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.front() == QLatin1Char(';'))
            continue;
        if (line.front() == QLatin1Char('[')) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            section = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed().toString().toLower();
            sections.insert(section);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (section.isEmpty() || equals <= 0)
            continue;
        const QString path = section + QLatin1Char('/') + line.left(equals).trimmed().toString().toLower();
        if (!profile.contains(path))
            profile.insert(path, unquoted(line.mid(equals + 1).toString()));
    }
    return profile;
}

bool isServerForm(const QString& database)
{
    return !database.startsWith(QLatin1Char('/')) && database.contains(QLatin1Char(':'));
}

} // namespace

bool ConnectionParams::isEmbedded() const
{
    return !isServerForm(database);
}

ConnectionParams loadConnectionParams(const QString& iniPath, const QString& name)
{
    const QFileInfo info(iniPath);
    if (!info.isFile())
        fail(iniPath, QString::fromLatin1(kFileNotFound));

    QFile file(iniPath);
    if (!file.open(QIODevice::ReadOnly))
        fail(iniPath, QString::fromLatin1(kCannotRead));
    QSet<QString> sections;
    const Profile profile = parseProfile(file.readAll(), sections);

    const QString section = name.toLower();
    if (!sections.contains(section))
        fail(iniPath, QString::fromLatin1(kNoEntry).arg(name));

    const auto entry = [&](const char* key) {
        return profile.value(section + QLatin1Char('/') + QString::fromLatin1(key).toLower());
    };

    ConnectionParams params;
    params.database = entry(kKeyDatabase);
    if (params.database.isEmpty())
        fail(iniPath, QString::fromLatin1(kNoDatabase).arg(name));
    if (!isServerForm(params.database) && QDir::isRelativePath(params.database))
        params.database = QDir::cleanPath(info.absoluteDir().absoluteFilePath(params.database));

    params.userName = entry(kKeyUserName);
    params.password = entry(kKeyPassword);
    const auto limit = [&](const QString& value, const char* key, int bytes) {
        if (value.toUtf8().size() > bytes)
            fail(iniPath, QString::fromLatin1(kTooLong).arg(name, QString::fromLatin1(key)).arg(bytes));
    };
    limit(params.database, kKeyDatabase, kMaxDatabaseBytes);
    limit(params.userName, kKeyUserName, kMaxUserBytes);
    limit(params.password, kKeyPassword, kMaxPasswordBytes);
    // As with other clients' password files: a secret that others can read is no secret, so it is not used.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (!params.password.isEmpty() && (file.permissions() & others)) {
        params.password.clear();
        params.warning = QString::fromLatin1(kReadableByOthers).arg(iniPath);
    }

    // A central server's password lives in a file of its own beside the entry, by the rule of other clients'
    // password files: a file the group or others may read or write is not used.
    const QString passwordFile = entry(kKeyPasswordFile);
    if (params.password.isEmpty() && !passwordFile.isEmpty()) {
        const QFileInfo secretInfo(info.absoluteDir(), passwordFile);
        QFile secret(secretInfo.absoluteFilePath());
        const QFileDevice::Permissions open = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                              | QFileDevice::ReadOther | QFileDevice::WriteOther
                                              | QFileDevice::ExeOther;
        if (!secretInfo.isFile())
            fail(iniPath, QStringLiteral("the password file %1 does not exist").arg(secret.fileName()));
        if (secretInfo.permissions() & open)
            params.warning = QString::fromLatin1(kPasswordFileOpen).arg(secret.fileName());
        else if (!secret.open(QIODevice::ReadOnly))
            params.warning = QString::fromLatin1(kPasswordFileUnreadable).arg(secret.fileName(), secretInfo.owner());
        else
            params.password = QString::fromUtf8(secret.readLine()).trimmed();
        limit(params.password, kKeyPasswordFile, kMaxPasswordBytes);
    }

    const QString dialect = entry(kKeyDialect);
    if (!dialect.isEmpty()) {
        bool ok = false;
        params.dialect = dialect.toInt(&ok);
        if (!ok || params.dialect < 1 || params.dialect > 3)
            fail(iniPath, QString::fromLatin1(kBadDialect).arg(name, dialect));
    }

    const QString lockTimeout = entry(kKeyLockTimeout);
    if (!lockTimeout.isEmpty()) {
        bool ok = false;
        params.lockTimeoutSeconds = lockTimeout.toInt(&ok);
        if (!ok || params.lockTimeoutSeconds < ConnectionParams::kMinLockTimeoutSeconds
            || params.lockTimeoutSeconds > ConnectionParams::kMaxLockTimeoutSeconds)
            fail(iniPath, QString::fromLatin1(kBadLockTimeout)
                              .arg(name, lockTimeout)
                              .arg(ConnectionParams::kMinLockTimeoutSeconds)
                              .arg(ConnectionParams::kMaxLockTimeoutSeconds));
    }

    // An installation may keep the credentials out of the file altogether.
    if (!qEnvironmentVariableIsEmpty("ISC_USER"))
        params.userName = qEnvironmentVariable("ISC_USER");
    if (!qEnvironmentVariableIsEmpty("ISC_PASSWORD")) {
        params.password = qEnvironmentVariable("ISC_PASSWORD");
        params.warning.clear();
    }
    if (params.userName.isEmpty() && params.isEmbedded())
        params.userName = QString::fromLatin1(kDefaultEmbeddedUser);
    return params;
}

QString connectionFilePath()
{
    return QDir(hostProgramFolder()).filePath(QString::fromLatin1(kConnectionFileName));
}

} // namespace data
