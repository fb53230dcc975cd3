// A provider that reads a dataset's rows from a select on a connection and applies its cached changes to one table.
#pragma once

#include "Provider.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace data {

class Connection;

class SqlProvider : public Provider, public KeyedReads {
public:
    // updateTable and keyFields say how applied changes are written (only a deletion of bill headers needs it).
    SqlProvider(Connection& connection, const QString& updateTable = {}, const QStringList& keyFields = {});

    // Values of the command text's ":NAME" parameters, bound at every open: a value the user typed travels as a
    // parameter, never inside the statement text.
    void setParams(const QHash<QString, QVariant>& params) { m_params = params; }
    const QHash<QString, QVariant>& params() const { return m_params; }

    // Reads the list by key as well: `source` is the select without order (`select * from ADMINISTER_MASTER`),
    // `condition` an optional filter on it (its parameters come from setParams), `key` a unique column with an
    // ascending and a descending index, so that each keyed read is an index look-up and an index walk.
    void setKeyedReads(const QString& source, const QString& condition, const QString& key);
    // The statement of one keyed read (its key travels as the parameter :WINDOW_KEY), limited to `rows` rows when
    // that is above 0.
    QString keyedStatement(From from, int rows = 0) const;

    std::unique_ptr<RowCursor> open(const QString& commandText) override;
    void apply(const QList<RowChange>& changes) override;
    KeyedReads* keyedReads() override { return m_key.isEmpty() ? nullptr : this; }
    QString keyField() const override { return m_key; }
    std::unique_ptr<RowCursor> openKeyed(From from, const QVariant& key) override;
    std::unique_ptr<RowCursor> openKeyedRows(From from, const QVariant& key, int rows) override;

private:
    Connection& m_connection;
    QString m_table;
    QStringList m_keys;
    QHash<QString, QVariant> m_params;
    QString m_source, m_condition, m_key;
};

} // namespace data
