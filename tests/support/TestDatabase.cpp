// Fresh databases for tests: one file per test in a temporary folder, with the schema when there is one.
#include "TestDatabase.h"

#include "data/Connection.h"
#include "data/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>

#include <gtest/gtest.h>

namespace testsupport {

namespace {

constexpr const char* kServerVariable = "ORVANE_TEST_SERVER";
constexpr const char* kServerPortFileVariable = "ORVANE_TEST_SERVER_PORT_FILE";
constexpr const char* kPasswordVariable = "ORVANE_SERVER_PASSWORD";
// The throwaway loopback test server started by scripts/firebird-server uses the same default.
constexpr const char* kDefaultServerPassword = "masterkey";

QString readScript(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void createFromSchema(const data::ConnectionParams& params)
{
    data::Connection::createDatabase(params);
    const QString schema = readScript(schemaScriptPath());
    if (schema.isEmpty())
        return;
    data::Connection connection(QStringLiteral("TestDatabase"), data::Connection::Role::Writing);
    connection.setParamsSource([params] { return params; });
    connection.executeScript(schema);
}

// Building a database from the schema takes a few tenths of a second, and a test program makes dozens: each
// program builds one embedded file once, detached and left alone, and every embedded test database starts as a
// copy of it. A database file holds no path of its own, so the copy is the database the schema would have built.
class SchemaTemplate {
public:
    SchemaTemplate()
    {
        if (!m_dir.isValid())
            throw data::FileError(QStringLiteral("Cannot create a temporary folder for the template database"));
        data::ConnectionParams params;
        params.dialect = 3;
        params.database = m_dir.filePath(QStringLiteral("template.fdb"));
        params.userName = QStringLiteral("SYSDBA");
        createFromSchema(params);
        m_path = params.database;
    }
    void copyTo(const QString& path) const
    {
        if (!QFile::copy(m_path, path))
            throw data::FileError(QStringLiteral("Cannot copy the template database to %1").arg(path));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

const SchemaTemplate& schemaTemplate()
{
    // Built by the first test that needs it; a failed build throws to that test and is tried again by the next.
    static const SchemaTemplate instance;
    return instance;
}

} // namespace

QString testServer()
{
    if (!qEnvironmentVariableIsEmpty(kServerVariable))
        return qEnvironmentVariable(kServerVariable);
    if (!qEnvironmentVariableIsSet(kServerPortFileVariable))
        return {};
    QFile file(qEnvironmentVariable(kServerPortFileVariable));
    if (!file.open(QIODevice::ReadOnly))
        throw data::FileError(QStringLiteral("The test server's port file cannot be read: %1").arg(file.fileName()));
    const QString port = QString::fromLatin1(file.readAll()).trimmed();
    return QStringLiteral("localhost/") + port;
}

QString schemaScriptPath()
{
    return QStringLiteral(ORVANE_SOURCE_DIR "/db/schema.sql");
}

TestDatabase::TestDatabase()
{
    if (!m_dir.isValid())
        throw data::FileError(QStringLiteral("Cannot create a temporary folder for the test database"));
    m_path = m_dir.filePath(QStringLiteral("test.fdb"));
    m_params.dialect = 3;
    const QString server = testServer();
    if (server.isEmpty()) {
        m_params.database = m_path;
        m_params.userName = QStringLiteral("SYSDBA");
        schemaTemplate().copyTo(m_path);
    } else {
        // The server runs as its own user: it must be able to create and write the file here.
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                                | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther
                                                | QFileDevice::ExeOther);
        m_params.database = server + u':' + m_path;
        m_params.userName = QStringLiteral("SYSDBA");
        m_params.password = qEnvironmentVariableIsSet(kPasswordVariable)
                                ? qEnvironmentVariable(kPasswordVariable)
                                : QString::fromLatin1(kDefaultServerPassword);
        createFromSchema(m_params);
    }
}

TestDatabase::~TestDatabase() = default;

data::ConnectionParams TestDatabase::params() const { return m_params; }

QString TestDatabase::filePath() const { return m_path; }

void TestDatabase::execute(const QString& script) const
{
    data::Connection connection(QStringLiteral("TestDatabase"), data::Connection::Role::Writing);
    const data::ConnectionParams params = m_params;
    connection.setParamsSource([params] { return params; });
    connection.executeScript(script);
}

} // namespace testsupport
