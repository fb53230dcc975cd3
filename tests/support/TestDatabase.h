// A fresh embedded database for a test: created from db/schema.sql in a temporary folder, removed afterwards.
#pragma once

#include "data/ConnectionConfig.h"

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class TestDatabase {
public:
    // Creates the schema only. With a test server (testServer(), e.g. "localhost/3051"), the database is created through
    // that server instead (file readable by the server's user) and params() name it as host/port:path.
    TestDatabase();
    ~TestDatabase();
    data::ConnectionParams params() const;
    QString filePath() const;
    // Runs SQL statements separated by ';' on a line of their own, committed.
    void execute(const QString& script) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
    data::ConnectionParams m_params;
};

QString schemaScriptPath();   // <source>/db/schema.sql

// The loopback server the tests run against as "host/port", empty for embedded files: ORVANE_TEST_SERVER, else
// the port a server started on a free port wrote to the file ORVANE_TEST_SERVER_PORT_FILE names.
QString testServer();

} // namespace testsupport
