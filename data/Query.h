// A direct statement: text set, named parameters assigned, then opened as a one-pass result or executed.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace data {

class Connection;

// Parameters are written ":NAME" in the text and bound by name (case-insensitive); every parameter must be
// assigned before the statement runs, else DbError "No value for parameter 'NAME'". A null QVariant binds NULL.
// The prepared statement is taken from the connection's cache, so running the same text again does not re-parse.
class Query {
public:
    Query(Connection& connection, const QString& name);
    ~Query();

    const QString& name() const;
    void setSql(const QString& text);   // closes an open result; keeps nothing of earlier parameters
    void addLine(const QString& line);  // appends a line to the text
    void clearSql();
    QString sql() const;

    void setParam(const QString& name, const QVariant& value);
    void clearParams();

    // Select: opens the result on the first row. A result without rows reads every column as empty.
    void open();
    bool eof() const;
    void next();
    void close();
    bool isOpen() const;
    // Insert, update, delete, execute block: returns the rows affected. A RETURNING clause's values are read
    // afterwards with value().
    int execute();

    // Columns by name (case-insensitive); DbError "Field 'X' not found" for an unknown name.
    QVariant value(const QString& column) const;   // null when the column is NULL or there is no row
    bool isNull(const QString& column) const;
    QString asString(const QString& column) const; // NULL reads ""
    double asFloat(const QString& column) const;   // NULL reads 0
    int asInteger(const QString& column) const;
    QStringList columnNames() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace data
