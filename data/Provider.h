// Where a cached dataset gets its rows from and where applied changes go: a statement on a connection, or memory.
#pragma once

#include "Errors.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>

namespace data {

struct FieldDef;

// An open one-pass result: column names and types, then rows fetched on demand.
class RowCursor {
public:
    virtual ~RowCursor() = default;
    virtual QList<FieldDef> columns() const = 0;                 // names as the statement returns them
    virtual std::optional<QVector<QVariant>> fetch() = 0;        // next row (values in column order), or nothing
};

// One cached change for applyUpdates.
struct RowChange {
    enum class Kind { Insert, Modify, Delete };
    Kind kind;
    QStringList fieldNames;        // the dataset's data fields, in order
    QVector<QVariant> oldValues;   // as read (empty for Insert)
    QVector<QVariant> newValues;   // as now held (empty for Delete)
};

class Provider {
public:
    virtual ~Provider() = default;
    // Runs the command text (a select) and returns its cursor. Throws DbError.
    virtual std::unique_ptr<RowCursor> open(const QString& commandText) = 0;
    // Writes cached changes. Throws DbError on the first failure. A provider that only reads refuses them; changes
    // written by statements of the caller's own are settled with Dataset::markChangesWritten() instead.
    virtual void apply(const QList<RowChange>&)
    {
        throw DatasetError(QStringLiteral("The rows of this list are only read: the changes cannot be applied"));
    }
};

} // namespace data
