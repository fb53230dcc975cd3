// One run of a statement on a connection: the bound input, the transaction it runs in and its result rows.
#pragma once

#include "FbConnection.h"

#include <QElapsedTimer>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

namespace data {

class FbCursor {
public:
    enum class Mode {
        Open,     // rows are fetched one by one
        Execute,  // runs to completion at once; a RETURNING row (or a select's first row) is kept
    };

    FbCursor(Connection::Impl& connection, const QString& text, const QHash<QString, QVariant>& params, Mode mode);
    ~FbCursor();
    FbCursor(const FbCursor&) = delete;
    FbCursor& operator=(const FbCursor&) = delete;

    // The next row, or nothing once the result is exhausted (the run is then finished and its own transaction
    // committed).
    std::optional<QVector<QVariant>> fetch();
    void close();
    bool isOpen() const { return m_statement != nullptr; }

    int rowsAffected() const { return m_rowsAffected; }
    const std::optional<QVector<QVariant>>& executedRow() const { return m_pending; }
    const QStringList& columnNames() const { return m_columnNames; }
    const QHash<QString, int>& columnIndex() const { return m_columnIndex; }
    const QList<FieldDef>& fieldDefs() const { return m_fieldDefs; }

    Firebird::ITransaction* transaction() const { return m_transaction; }
    // The connection ends the transaction or the attachment under us: drop everything without committing.
    void abandon();

private:
    // Prepares (from the cache), binds and runs; turns onLoss to Report before it commits work of its own.
    void start(const QHash<QString, QVariant>& params, Mode mode, Connection::Impl::OnLoss& onLoss);
    // The result's next row from the server (finished and committed at its end).
    std::optional<QVector<QVariant>> fetchRow();
    bool waitedOutALock(const DbError& error, const QElapsedTimer& running) const;
    void finish(bool commit);

    Connection::Impl* m_connection;
    QString m_text;
    FbStatement* m_statement = nullptr;
    Firebird::IResultSet* m_resultSet = nullptr;
    Firebird::ITransaction* m_transaction = nullptr;
    bool m_ownsTransaction = false;
    bool m_wasSelect = false;
    std::optional<std::optional<QVector<QVariant>>> m_first;   // an opened result's first row (or its end), read ahead
    std::optional<QVector<QVariant>> m_pending;   // a row produced by execute, handed out by the first fetch
    int m_rowsAffected = 0;
    // Rows of the remote protocol's current batch handed out so far, and how many a batch holds: a fetch that needs
    // a new batch waits for the server (Connection::roundTrips()).
    unsigned m_batchUsed = 0;
    unsigned m_batchRows = 1;
    QStringList m_columnNames;
    QHash<QString, int> m_columnIndex;
    QList<FieldDef> m_fieldDefs;
};

} // namespace data
