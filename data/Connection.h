// A connection to the shared Firebird database through the engine's own C++ interface.
#pragma once

#include "ConnectionConfig.h"

#include <QString>
#include <functional>
#include <memory>

namespace data {

class Query;

// Two roles, as the window uses them:
//  Reading (SQLConnection1): every select runs in one long-lived read-committed, record-version, read-only
//    transaction (each statement sees what others committed before it ran); every other statement runs in a
//    short read-committed transaction of its own, committed at once.
//  Writing (SQLConnection2): explicit transactions (read committed, wait on locks) by startTransaction();
//    a statement run outside one is committed at once.
// Prepared statements are cached per statement text and reused for the life of the attachment.
// One rule for a lost connection (server stopped or restarted, network gone, connection shut down), on both roles:
// the dead attachment is dropped with its transactions and prepared statements, and a new one is made. A statement
// that had not taken effect (outside an explicit transaction and not yet committed), and the start of an explicit
// transaction, run again on the new attachment; a loss inside an explicit transaction, during a commit or in the
// middle of a result is reported (DbError::isConnectionLost), with the new attachment already in place.
class Connection {
public:
    enum class Role { Reading, Writing };

    Connection(const QString& name, Role role);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& name() const;
    Role role() const;

    // Called at each connect to get the parameters (the Velmar entry is read anew every time).
    void setParamsSource(std::function<ConnectionParams()> source);
    // An embedded entry (a plain path) goes through the private server of the installation in this folder when it
    // has one (orvane-engine); default: the host program folder. Without one the engine runs in this process.
    void setInstallFolder(const QString& folder);
    void open();               // no-op when connected; DbError when the database cannot be reached
    void close();              // rolls back an open explicit transaction
    bool isConnected() const;

    void startTransaction();   // Writing only; DbError if one is active
    void commit();
    void rollback();
    bool inTransaction() const;

    // Creates a database file (tests, setup): UTF8, page size 8192, dialect 3.
    static void createDatabase(const ConnectionParams& params);
    // Runs a script of statements separated by ';' lines (the schema); each committed.
    void executeScript(const QString& script);

    // Statements prepared and kept for reuse (the benchmarks count them).
    int cachedStatementCount() const;

    // The calls of this connection that wait for the server's answer, counted here on the client over the
    // connection's life (attachments anew included): a prepare, an execute (and the count of rows an insert, update
    // or delete touched, asked after it), a transaction's start, commit or rollback, and a cursor's fetch of each
    // batch of rows (the first fetch after the open, then one per batch the
    // remote protocol sends). Opening a cursor, closing it and freeing a statement travel with the next call and are
    // not counted; nor is the attach itself (see attachCount()). An embedded attachment counts the same calls, so
    // a figure is the same whatever the engine.
    quint64 roundTrips() const;
    // How long a write waits for a row another transaction holds, as the entry said at the latest attach.
    int lockTimeoutSeconds() const;
    // Attachments made (the first and each one anew after a loss).
    quint64 attachCount() const;
    // Both of every connection of this process, ever.
    static quint64 roundTripsOfProcess();
    static quint64 attachCountOfProcess();

    struct Impl;

private:
    // The data layer's own statements and cursors reach the attachment through implOf() (FbConnection.h).
    friend Impl& implOf(const Connection& connection);
    std::unique_ptr<Impl> d;
};

} // namespace data
