// Read access to a generated database for the tests.
#include "GeneratedDatabase.h"

#include "data/ConnectionConfig.h"
#include "data/Query.h"

// Opens a reading connection as SYSDBA in the constructor and runs the tests' SQL through it, with
// a query object per call. count reads the single row of a COUNT(*), while rows walks the cursor
// to its end and copies each record into a map keyed by column name, so the result outlives the
// query.
GeneratedDatabase::GeneratedDatabase(const QString& path)
    : m_connection(QStringLiteral("Check"), data::Connection::Role::Reading)
{
    data::ConnectionParams params;
    params.database = path;
    params.userName = QStringLiteral("SYSDBA");
    m_connection.setParamsSource([params] { return params; });
    m_connection.open();
}

GeneratedDatabase::~GeneratedDatabase() = default;

qint64 GeneratedDatabase::count(const QString& table, const QString& where)
{
    data::Query q(m_connection, QStringLiteral("Count"));
    // An empty condition drops the WHERE altogether and counts the whole table.
    q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM ") + table + (where.isEmpty() ? QString() : " WHERE " + where));
    q.open();
    return q.value(QStringLiteral("N")).toLongLong();
}

QList<QVariantMap> GeneratedDatabase::rows(const QString& sql)
{
    data::Query q(m_connection, QStringLiteral("Rows"));
    q.setSql(sql);
    q.open();
    QList<QVariantMap> result;
    const QStringList columns = q.columnNames();
    for (; !q.eof(); q.next()) {
        QVariantMap row;
        for (const QString& c : columns)
            row.insert(c, q.value(c));
        result << row;
    }
    return result;
}
