// Batched inserts for the generator: one prepared statement per column set, committed every few thousand rows.
#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <memory>

namespace data {
class Connection;
class Query;
}

namespace gen {

// A row as (column, value) pairs; a column left out is stored as NULL.
using Row = QList<QPair<QString, QVariant>>;

class Inserter {
public:
    // The connection must be a Writing one; rows go in explicit transactions of batchRows rows.
    explicit Inserter(data::Connection& connection, int batchRows = 20000);
    ~Inserter();
    Inserter(const Inserter&) = delete;
    Inserter& operator=(const Inserter&) = delete;

    // Table and column names come from the generator's own fixed lists, never from input.
    void insert(const QString& table, const Row& row);
    // Commits what is pending; call before reading back or closing.
    void flush();
    qint64 rowCount(const QString& table) const;

private:
    data::Query& statementFor(const QString& table, const Row& row);

    data::Connection& m_connection;
    int m_batchRows;
    int m_pending = 0;
    QHash<QString, std::shared_ptr<data::Query>> m_statements;
    QHash<QString, qint64> m_counts;
};

} // namespace gen
