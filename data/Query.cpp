// Direct statements with named parameters over a connection's cached prepared statements.
#include "Query.h"

#include "Connection.h"
#include "Errors.h"
#include "FbCursor.h"
#include "NumberFormat.h"
#include "data/rounding/Rounding.h"

#include <QHash>
#include <optional>

namespace data {

// Runs one statement text with named parameters and hands out the column values converted to the
// type asked for. open() keeps its cursor so that next() can fetch further rows; execute() uses a
// cursor that ends with the call and keeps only the column names and the returned row. Both leave
// their row in the same place, from which value() and the typed readers take it. The connection is
// held by pointer and must still exist whenever a statement runs.
struct Query::Impl {
    Connection* connection;
    QString name;
    QString sql;
    QHash<QString, QVariant> params;   // upper-case names
    std::unique_ptr<FbCursor> cursor;
    QStringList columnNames;
    QHash<QString, int> columnIndex;
    std::optional<QVector<QVariant>> row;   // the current row; nothing at the end or without a result

    int column(const QString& name) const
    {
        const auto it = columnIndex.constFind(name.toUpper());
        if (it == columnIndex.constEnd())
            throw DbError(QStringLiteral("Field '%1' not found").arg(name), 0, sql);
        return it.value();
    }

    void takeShape(const FbCursor& c)
    {
        // Copied out of the cursor, so names can still be looked up once it is gone; close()
        // leaves them in place.
        columnNames = c.columnNames();
        columnIndex = c.columnIndex();
    }
};

Query::Query(Connection& connection, const QString& name) : d(std::make_unique<Impl>())
{
    d->connection = &connection;
    d->name = name;
}

Query::~Query() = default;

const QString& Query::name() const { return d->name; }

void Query::setSql(const QString& text)
{
    close();
    d->sql = text;
    d->params.clear();
}

void Query::addLine(const QString& line)
{
    close();
    if (!d->sql.isEmpty())
        d->sql += u'\n';
    d->sql += line;
}

void Query::clearSql() { setSql(QString()); }
QString Query::sql() const { return d->sql; }

void Query::setParam(const QString& name, const QVariant& value)
{
    d->params.insert(name.toUpper(), value);
}

void Query::clearParams() { d->params.clear(); }

void Query::open()
{
    // Clears the old row and cursor first, so a statement that fails to open does not leave the
    // previous result readable.
    close();
    d->cursor = std::make_unique<FbCursor>(implOf(*d->connection), d->sql, d->params, FbCursor::Mode::Open);
    d->takeShape(*d->cursor);
    // The first row is fetched at once, which makes eof() right before any next().
    d->row = d->cursor->fetch();
}

bool Query::eof() const { return !d->row.has_value(); }

void Query::next()
{
    // Calling next() without a running cursor, as after execute(), only drops the current row.
    if (!d->cursor || !d->cursor->isOpen()) {
        d->row.reset();
        return;
    }
    d->row = d->cursor->fetch();
}

void Query::close()
{
    d->row.reset();
    d->cursor.reset();
}

// An open result stays open after its last row until close(), so eof() and the column list remain readable.
bool Query::isOpen() const { return d->cursor != nullptr; }

int Query::execute()
{
    close();
    FbCursor run(implOf(*d->connection), d->sql, d->params, FbCursor::Mode::Execute);
    d->takeShape(run);
    d->row = run.executedRow();
    return run.rowsAffected();
}

QVariant Query::value(const QString& column) const
{
    // The name is resolved before the row is checked, so an unknown column throws even when the
    // result is empty.
    const int index = d->column(column);
    if (!d->row)
        return {};
    return d->row->at(index);
}

bool Query::isNull(const QString& column) const
{
    const QVariant v = value(column);
    return !v.isValid() || v.isNull();
}

QString Query::asString(const QString& column) const
{
    const QVariant v = value(column);
    if (!v.isValid())
        return {};
    // Avoids binary noise in the text: a computed 0.1 + 0.2 reads "0.3".
    if (v.metaType().id() == QMetaType::Double)
        return numfmt::floatToStr(v.toDouble());
    return v.toString();
}

double Query::asFloat(const QString& column) const
{
    const QVariant v = value(column);
    if (!v.isValid())
        return 0;
    // Text columns are parsed strictly and throw ConversionError when they hold no number.
    if (v.metaType().id() == QMetaType::QString)
        return numfmt::strToFloat(v.toString());
    return v.toDouble();
}

int Query::asInteger(const QString& column) const
{
    const QVariant v = value(column);
    if (!v.isValid())
        return 0;
    switch (v.metaType().id()) {
    case QMetaType::QString:
        return numfmt::strToInt(v.toString());
    case QMetaType::Double:
        // As a float field of a dataset reads as an integer: the one rounding rule, ties to even.
        return int(roundHalfEven(v.toDouble()));
    default:
        return v.toInt();
    }
}

QStringList Query::columnNames() const { return d->columnNames; }

} // namespace data
