// Rows of a dataset read from a select, and its cached changes written back to one table by its key fields.
#include "SqlProvider.h"

#include "Connection.h"
#include "Errors.h"
#include "FbConnection.h"
#include "FbCursor.h"
#include "Field.h"
#include "Transaction.h"

#include <QRegularExpression>

namespace data {

namespace {

// Reads rows by running selects through an FbCursor and writes cached changes back as one
// statement per change. open() runs the caller's text, while openKeyed() builds its own from the
// parts given to setKeyedReads(), which must be called first; both bind the values from
// setParams(). apply() is independent of those and uses the table and key fields given to the
// constructor. It puts checked names into the statement text and passes values as parameters.
constexpr const char* kRecordChanged = "Record not found or changed by another user";

// Owns the FbCursor, so the result stays available for as long as the caller keeps this object.
class SqlRowCursor : public RowCursor {
public:
    SqlRowCursor(Connection::Impl& connection, const QString& text, const QHash<QString, QVariant>& params)
        : m_cursor(connection, text, params, FbCursor::Mode::Open) {}
    QList<FieldDef> columns() const override { return m_cursor.fieldDefs(); }
    std::optional<QVector<QVariant>> fetch() override { return m_cursor.fetch(); }

private:
    FbCursor m_cursor;
};

// Table and column names go into statement text, so only plain identifiers are accepted.
void requireIdentifier(const QString& name)
{
    // The first character must be a letter or underscore: "A$1" passes, while "1A", "A B" and an
    // empty name are refused.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (!plain.match(name).hasMatch())
        throw DbError(QStringLiteral("'%1' is not a valid table or column name").arg(name));
}

// An invalid variant and a typed null both count as NULL. A list's value(i) gives an invalid
// variant past its end, so a missing entry counts as NULL too.
bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

} // namespace

SqlProvider::SqlProvider(Connection& connection, const QString& updateTable, const QStringList& keyFields)
    : m_connection(connection), m_table(updateTable), m_keys(keyFields)
{
}

std::unique_ptr<RowCursor> SqlProvider::open(const QString& commandText)
{
    return std::make_unique<SqlRowCursor>(implOf(m_connection), commandText, m_params);
}

void SqlProvider::setKeyedReads(const QString& source, const QString& condition, const QString& key)
{
    // An empty key turns keyed reads off, since keyedReads() then returns nothing. The check comes
    // before the assignments, so a refused key leaves the earlier settings as they were.
    if (!key.isEmpty())
        requireIdentifier(key);
    m_source = source;
    m_condition = condition;
    m_key = key;
}

QString SqlProvider::keyedStatement(From from, int rows) const
{
    QStringList where;
    if (!m_condition.isEmpty())
        where << u'(' + m_condition + u')';
    switch (from) {
    case From::Start:
    case From::End: break;
    case From::AtLeast: where << m_key + QStringLiteral(" >= :WINDOW_KEY"); break;
    case From::After: where << m_key + QStringLiteral(" > :WINDOW_KEY"); break;
    case From::Before: where << m_key + QStringLiteral(" < :WINDOW_KEY"); break;
    }
    QString text = m_source;
    if (!where.isEmpty())
        text += QStringLiteral("\nwhere ") + where.join(QStringLiteral(" and "));
    const bool descending = from == From::End || from == From::Before;
    text += QStringLiteral("\norder by ") + m_key + (descending ? QStringLiteral(" desc") : QString());
    if (rows > 0)
        text += QStringLiteral("\nrows %1").arg(rows);
    return text;
}

std::unique_ptr<RowCursor> SqlProvider::openKeyed(From from, const QVariant& key)
{
    return openKeyedRows(from, key, 0);
}

std::unique_ptr<RowCursor> SqlProvider::openKeyedRows(From from, const QVariant& key, int rows)
{
    if (m_key.isEmpty())
        throw DbError(QStringLiteral("This list is not read by key"));
    QHash<QString, QVariant> params = m_params;
    if (from != From::Start && from != From::End)
        params.insert(QStringLiteral("WINDOW_KEY"), key);
    return std::make_unique<SqlRowCursor>(implOf(m_connection), keyedStatement(from, rows), params);
}

void SqlProvider::apply(const QList<RowChange>& changes)
{
    // Comes before the table check, so a provider set up only for reading accepts an empty list of
    // changes.
    if (changes.isEmpty())
        return;
    if (m_table.isEmpty() || m_keys.isEmpty())
        throw DbError(QStringLiteral("No table and key fields to apply the changes to"));
    requireIdentifier(m_table);
    for (const QString& key : m_keys)
        requireIdentifier(key);

    // One transaction for all the changes: the connection's explicit one when it has one open (its owner commits),
    // else one of its own, committed here or rolled back when any change fails.
    Transaction transaction(m_connection, Transaction::Start::UnlessOpen);
    Connection::Impl& c = implOf(m_connection);
    for (const RowChange& change : changes) {
        for (const QString& name : change.fieldNames)
            requireIdentifier(name);
        QString sql;
        QHash<QString, QVariant> params;

        // The row as it was read, found by its key values (a null key matches only a null key).
        QStringList where;
        if (change.kind != RowChange::Kind::Insert) {
            for (int k = 0; k < m_keys.size(); ++k) {
                const int index = int(change.fieldNames.indexOf(
                    QRegularExpression(QStringLiteral("^%1$").arg(m_keys[k]),
                                       QRegularExpression::CaseInsensitiveOption)));
                // The position found among the field names also serves for oldValues, which runs
                // in the same order.
                if (index < 0)
                    throw DbError(QStringLiteral("Key field '%1' not found").arg(m_keys[k]));
                // The old value is used because the key itself may have been edited: a change of
                // ID from 5 to 7 has to update the row where ID is still 5.
                const QVariant& old = change.oldValues.value(index);
                // In SQL a comparison with NULL by "=" is never true, so a null key needs IS NULL
                // and binds no parameter.
                if (isNull(old)) {
                    where.append(QStringLiteral("%1 IS NULL").arg(m_keys[k]));
                    continue;
                }
                // The K_ and V_ prefixes keep a key's old value apart from a field's new one in
                // the same UPDATE.
                const QString param = QStringLiteral("K_%1").arg(k);
                where.append(QStringLiteral("%1 = :%2").arg(m_keys[k], param));
                params.insert(param, old);
            }
        }

        switch (change.kind) {
        case RowChange::Kind::Delete:
            sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table, where.join(QStringLiteral(" AND ")));
            break;
        case RowChange::Kind::Insert: {
            QStringList columns, values;
            for (int i = 0; i < change.fieldNames.size(); ++i) {
                const QString param = QStringLiteral("V_%1").arg(i);
                columns.append(change.fieldNames[i]);
                values.append(u':' + param);
                // Each field is named and bound, null ones included, so a column's default value
                // does not replace a null.
                params.insert(param, change.newValues.value(i));
            }
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(m_table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
            break;
        }
        case RowChange::Kind::Modify: {
            QStringList sets;
            for (int i = 0; i < change.fieldNames.size(); ++i) {
                const QVariant& before = change.oldValues.value(i);
                const QVariant& after = change.newValues.value(i);
                // Unchanged means both null, or both filled and equal. Going from null to 0 is
                // therefore written, and so is 0 to null.
                if (isNull(before) == isNull(after) && (isNull(before) || before == after))
                    continue;
                const QString param = QStringLiteral("V_%1").arg(i);
                sets.append(QStringLiteral("%1 = :%2").arg(change.fieldNames[i], param));
                params.insert(param, after);
            }
            // An UPDATE needs at least one assignment. This continue belongs to the loop over the
            // changes, so the row is passed over without running a statement.
            if (sets.isEmpty())
                continue;
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                      .arg(m_table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
            break;
        }
        }
        FbCursor run(c, sql, params, FbCursor::Mode::Execute);
        // A row that is gone or whose key changed meanwhile must not pass as applied.
        if (change.kind != RowChange::Kind::Insert && run.rowsAffected() == 0)
            throw DbError(QString::fromLatin1(kRecordChanged), 0, sql);
    }
    // Reached only when each change has gone through, as an exception leaves the loop before this
    // point.
    transaction.commit();
}

} // namespace data
