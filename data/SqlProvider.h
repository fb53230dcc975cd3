// A provider that reads a dataset's rows from a select on a connection and applies its cached changes to one table.
#pragma once

#include "Provider.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace data {

class Connection;

class SqlProvider : public Provider {
public:
    // updateTable and keyFields say how applied changes are written (only a deletion of bill headers needs it).
    SqlProvider(Connection& connection, const QString& updateTable = {}, const QStringList& keyFields = {});

    // Values of the command text's ":NAME" parameters, bound at every open: a value the user typed travels as a
    // parameter, never inside the statement text.
    void setParams(const QHash<QString, QVariant>& params) { m_params = params; }
    const QHash<QString, QVariant>& params() const { return m_params; }

    std::unique_ptr<RowCursor> open(const QString& commandText) override;
    void apply(const QList<RowChange>& changes) override;

private:
    Connection& m_connection;
    QString m_table;
    QStringList m_keys;
    QHash<QString, QVariant> m_params;
};

} // namespace data
