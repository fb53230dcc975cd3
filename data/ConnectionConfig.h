// The host installation's connection entry (dbxconnections.ini, section [Velmar]).
#pragma once

#include <QString>

namespace data {

struct ConnectionParams {
    QString database;   // a file path: embedded; "host:path" or "host/port:path": a server
    QString userName;
    QString password;   // never logged or shown
    int dialect = 3;
    // How long a statement that writes waits for a row another user holds locked before it gives up with
    // DbError::isLockTimeout: the clerk is told and may try again, rather than see the window freeze.
    int lockTimeoutSeconds = kDefaultLockTimeoutSeconds;
    static constexpr int kDefaultLockTimeoutSeconds = 5;
    // The engine reports a wait that ran out as it reports a conflict with a change committed meanwhile; only the
    // time waited tells them apart, and its clock ticks in whole seconds: one second would leave nothing to tell by.
    static constexpr int kMinLockTimeoutSeconds = 2;
    static constexpr int kMaxLockTimeoutSeconds = 3600;
    // Set when the file held a password that other users can read: the password was not taken from it, and
    // this text (naming the file and the fix) is for the user.
    QString warning;

    bool isEmbedded() const;   // no host part
};

// Reads section `name` of the INI file; keys Database, User_Name, Password, SQLDialect, LockTimeout (seconds,
// kMinLockTimeoutSeconds to kMaxLockTimeoutSeconds).
// ISC_USER / ISC_PASSWORD from the environment override the file. Embedded mode needs no password and
// defaults the user to SYSDBA. A missing file or section, or a value longer than the engine takes, throws
// FileError naming the file, the entry and the key. A password in a file that the group or others may read is
// not used (see ConnectionParams::warning). Without a Password, key Password_File names a file (relative to the
// INI file's folder) whose first line is the password; one that the group or others may access is not used either.
ConnectionParams loadConnectionParams(const QString& iniPath, const QString& name = QStringLiteral("Velmar"));

// The connection file of the host installation: <host program folder>/dbxconnections.ini.
QString connectionFilePath();

} // namespace data
