// Read access to a generated database for the tests: row counts and whole-table reads.
#pragma once

#include "data/Connection.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>

class GeneratedDatabase {
public:
    explicit GeneratedDatabase(const QString& path);
    ~GeneratedDatabase();

    // Table and column names come from the tests' own lists.
    qint64 count(const QString& table, const QString& where = QString());
    QList<QVariantMap> rows(const QString& sql);

private:
    data::Connection m_connection;
};
