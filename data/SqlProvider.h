// A provider that reads a dataset's rows from a select on a connection and applies its cached changes to one table.
#pragma once

#include "Provider.h"

#include <QString>
#include <QStringList>

namespace data {

class Connection;

class SqlProvider : public Provider {
public:
    // updateTable and keyFields say how applied changes are written (only a deletion of bill headers needs it).
    SqlProvider(Connection& connection, const QString& updateTable = {}, const QStringList& keyFields = {});
    std::unique_ptr<RowCursor> open(const QString& commandText) override;
    void apply(const QList<RowChange>& changes) override;

private:
    Connection& m_connection;
    QString m_table;
    QStringList m_keys;
};

} // namespace data
