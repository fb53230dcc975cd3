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

// A list in the order of one unique key that can be read onwards from any key, in either direction. A dataset
// read in packets over such a provider holds a window of rows around its cursor instead of every row before it:
// the first and the last row, a row found by its key and the rows beyond either end of the window are each read
// by an index look-up.
class KeyedReads {
public:
    enum class From {
        Start,     // the whole list, ascending (the rows the provider's open() gives)
        End,       // the whole list, descending from its last row
        AtLeast,   // ascending from the first row whose key is >= the key
        After,     // ascending from the first row whose key is > the key
        Before,    // descending from the last row whose key is < the key
    };
    virtual ~KeyedReads() = default;
    virtual QString keyField() const = 0;
    virtual std::unique_ptr<RowCursor> openKeyed(From from, const QVariant& key) = 0;   // throws DbError
    // The same read when no more than `rows` rows are wanted: a reader that can limit it sends no more than these.
    // Else a server sends as many rows as its answer holds, and closing the read early waits for all of them.
    virtual std::unique_ptr<RowCursor> openKeyedRows(From from, const QVariant& key, int rows)
    {
        (void)rows;
        return openKeyed(from, key);
    }
};

class Provider {
public:
    virtual ~Provider() = default;
    // Keyed reads of the same rows open() gives, or none: the dataset then reads forward only.
    virtual KeyedReads* keyedReads() { return nullptr; }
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
