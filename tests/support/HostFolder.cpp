// A host folder as users get it, its pristine database, and direct access to that database.
#include "HostFolder.h"

#include "data/ConnectionConfig.h"
#include "data/Query.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace hosttest {

namespace {

// Making a demo folder builds what it needs in this build tree first.
constexpr int kLayoutTimeoutMs = 600000;

void bindNumber(data::Query& query, const QString& sql, const QString& number)
{
    // This is a case-sensitive text search, so a statement must spell the parameter :ID in upper
    // case; for one without it, number is ignored.
    if (sql.contains(QLatin1String(":ID")))
        query.setParam(QStringLiteral("ID"), number);
}

} // namespace

void makeHostFolder(const QString& folder, const QString& data)
{
    QProcess layout;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Under CTest the programs are built before the tests run and the script is handed a tree whose build is a
    // no-op (cmake/OrvaneTests.cmake); run by hand, the test lays out from this build tree, building what is missing.
    const QString tree = qEnvironmentVariable("ORVANE_TEST_BUILD_DIR", QStringLiteral(ORVANE_BINARY_DIR));
    env.insert(QStringLiteral("ORVANE_BUILD_DIR"), tree);
    layout.setProcessEnvironment(env);
    layout.start(QStringLiteral(ORVANE_SOURCE_DIR "/scripts/make-host-folder"), {folder, QStringLiteral("--data"), data});
    ASSERT_TRUE(layout.waitForFinished(kLayoutTimeoutMs));
    ASSERT_EQ(layout.exitCode(), 0) << layout.readAllStandardError().toStdString();
}

QString databaseIn(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("orvane.fdb"));
}

QString pristineIn(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("pristine.fdb"));
}

void keepPristineDatabase(const QString& folder)
{
    // QFile::copy refuses to overwrite, so an older copy has to go first; a missing one is no
    // error.
    QFile::remove(pristineIn(folder));
    ASSERT_TRUE(QFile::copy(databaseIn(folder), pristineIn(folder)));
}

void restoreDatabase(const QString& folder)
{
    // Needs an earlier keepPristineDatabase: the working file is deleted before the copy, and
    // without a pristine file nothing replaces it.
    QFile::remove(databaseIn(folder));
    ASSERT_TRUE(QFile::copy(pristineIn(folder), databaseIn(folder)));
    // The copy takes over the pristine file's permissions; this sets owner read and write whatever
    // those were.
    QFile::setPermissions(databaseIn(folder), QFile::ReadOwner | QFile::WriteOwner);
}

HostDatabase::HostDatabase(const QString& folder, Via via)
    : m_connection(QStringLiteral("check"), data::Connection::Role::Reading)
{
    data::ConnectionParams params;
    if (via == Via::Settings) {
        params = data::loadConnectionParams(QDir(folder).filePath(QStringLiteral("dbxconnections.ini")));
    } else {
        params.database = databaseIn(folder);
        params.userName = QStringLiteral("SYSDBA");
    }
    // As the installation's own programs reach it: through its server, also while a window runs.
    m_connection.setInstallFolder(folder);
    // Captures a copy, because the local params ends with the constructor while the connection
    // keeps the source.
    m_connection.setParamsSource([params] { return params; });
    m_connection.open();
}

HostDatabase::~HostDatabase()
{
    m_connection.close();
}

QVariant HostDatabase::scalar(const QString& sql, const QString& number)
{
    data::Query query(m_connection, QStringLiteral("check"));
    query.setSql(sql);
    bindNumber(query, sql, number);
    query.open();
    // Takes the first column of the row that open() leaves current; later rows are not read.
    const QVariant value = query.value(query.columnNames().value(0));
    query.close();
    return value;
}

QList<Row> HostDatabase::rows(const QString& sql, const QString& number)
{
    data::Query query(m_connection, QStringLiteral("check"));
    query.setSql(sql);
    bindNumber(query, sql, number);
    query.open();
    QList<Row> result;
    for (; !query.eof(); query.next()) {
        // A row is keyed and sorted by column name: NO, AMOUNT iterates as AMOUNT, NO, and columns
        // sharing a name leave one entry, the last.
        Row row;
        for (const QString& column : query.columnNames())
            row.insert(column, query.value(column));
        result << row;
    }
    query.close();
    return result;
}

void HostDatabase::execute(const QString& sql)
{
    // The text is passed on whole, with no :ID bound, unlike in scalar and rows.
    m_connection.executeScript(sql);
}

} // namespace hosttest
