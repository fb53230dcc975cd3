// The host installation's connection entry (dbxconnections.ini, section [Velmar]).
#pragma once

#include <QString>

namespace data {

struct ConnectionParams {
    QString database;   // a file path: embedded; "host:path" or "host/port:path": a server
    QString userName;
    QString password;   // never logged or shown
    int dialect = 3;

    bool isEmbedded() const;   // no host part
};

// Reads section `name` of the INI file; keys Database, User_Name, Password, SQLDialect.
// ISC_USER / ISC_PASSWORD from the environment override the file. Embedded mode needs no password and
// defaults the user to SYSDBA. A missing file or section throws FileError naming the file and the entry.
ConnectionParams loadConnectionParams(const QString& iniPath, const QString& name = QStringLiteral("Velmar"));

// The connection file of the host installation: <host program folder>/dbxconnections.ini.
QString connectionFilePath();

} // namespace data
