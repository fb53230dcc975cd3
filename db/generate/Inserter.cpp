// Batched inserts for the generator.
#include "Inserter.h"

#include "data/Connection.h"
#include "data/Query.h"

#include <QStringList>

namespace gen {

// Turns rows into parameterised INSERTs and groups them in transactions. insert opens a
// transaction when none is running, gets the query for the row's table and columns from
// statementFor, and commits through flush once batchRows rows have gone in. Rows after the last
// full batch stay uncommitted until the caller calls flush; without that call the destructor rolls
// them back.
Inserter::Inserter(data::Connection& connection, int batchRows)
    : m_connection(connection), m_batchRows(batchRows)
{
}

Inserter::~Inserter()
{
    // An unfinished load is thrown away rather than half kept.
    if (m_connection.inTransaction())
        m_connection.rollback();
}

data::Query& Inserter::statementFor(const QString& table, const Row& row)
{
    QStringList columns;
    columns.reserve(row.size());
    for (const auto& [column, value] : row)
        columns << column;
    // The key keeps the column order, so the same columns in another order get a statement of
    // their own.
    const QString key = table + QLatin1Char('|') + columns.join(QLatin1Char(','));
    auto found = m_statements.constFind(key);
    if (found != m_statements.constEnd())
        return **found;

    QStringList params;
    for (const QString& column : columns)
        params << QLatin1Char(':') + column;
    // Held by pointer, so a reference returned earlier stays valid when the hash grows.
    auto query = std::make_shared<data::Query>(m_connection, QStringLiteral("INS_") + table);
    query->setSql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    m_statements.insert(key, query);
    return *query;
}

void Inserter::insert(const QString& table, const Row& row)
{
    if (!m_connection.inTransaction())
        m_connection.startTransaction();
    data::Query& query = statementFor(table, row);
    for (const auto& [column, value] : row)
        query.setParam(column, value);
    query.execute();
    ++m_counts[table];
    if (++m_pending >= m_batchRows)
        flush();
}

void Inserter::flush()
{
    if (m_connection.inTransaction())
        m_connection.commit();
    m_pending = 0;
}

qint64 Inserter::rowCount(const QString& table) const
{
    return m_counts.value(table);
}

} // namespace gen
