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

} // namespace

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
    const QString server = qEnvironmentVariable(kServerVariable);
    if (server.isEmpty()) {
        m_params.database = m_path;
        m_params.userName = QStringLiteral("SYSDBA");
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
    }
    data::Connection::createDatabase(m_params);
    const QString schema = readScript(schemaScriptPath());
    if (!schema.isEmpty())
        execute(schema);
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
