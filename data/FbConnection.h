// The insides of a Connection: the attachment, its transactions, its prepared statements and its open results.
#pragma once

#include "Connection.h"
#include "Errors.h"
#include "FbStatement.h"

#include <firebird/Interface.h>

#include <QHash>
#include <QSet>
#include <memory>
#include <unordered_map>
#include <vector>

namespace data {

class FbCursor;

struct Connection::Impl {
    enum class TransactionKind { ReadOnly, ReadWrite };

    QString name;
    Role role;
    std::function<ConnectionParams()> paramsSource;
    QString installFolder;   // whose private server an embedded entry goes through; empty: the host program folder
    int dialect = 3;
    QString database;        // the entry's database as configured (the key shared with sibling connections)
    quint64 lossSeen = 0;    // the losses of that database this attachment was made after
    quint64 roundTrips = 0;  // see Connection::roundTrips()
    quint64 attaches = 0;

    Firebird::IAttachment* attachment = nullptr;
    Firebird::ITransaction* readTransaction = nullptr;      // Reading: the long-lived one all selects share
    Firebird::ITransaction* explicitTransaction = nullptr;  // Writing: between startTransaction and its end
    std::unordered_map<QString, std::vector<std::unique_ptr<FbStatement>>> statements;
    QSet<FbCursor*> cursors;

    void open();
    void close();
    // One more call that waits for the server's answer (Connection::roundTrips()).
    void countRoundTrip();
    // A failure that says the attachment is gone drops it (cursors, transactions, prepared statements), so that the
    // next use attaches anew, and tells the other connections to the same database to do the same: a server that
    // went away took their attachments with it.
    void noteFailure(const DbError& error);

    // A statement for this text, prepared once and kept; a second concurrent run of the same text gets its own.
    FbStatement* acquire(const QString& text);
    void release(FbStatement* statement);

    // Where a statement runs: the explicit transaction, the shared read transaction, or (owned = true) a short
    // transaction of its own that the caller commits.
    Firebird::ITransaction* transactionFor(const FbStatement& statement, bool* owned);
    Firebird::ITransaction* begin(TransactionKind kind);
    Firebird::ITransaction* sharedReadTransaction();
    static void commitOwned(Firebird::ITransaction*& transaction, const QString& operation);
    static void rollbackQuietly(Firebird::ITransaction*& transaction);

    // Results still open in a transaction that is about to end (nullptr: all of them) are closed first.
    void abandonCursors(Firebird::ITransaction* transaction);
};

Connection::Impl& implOf(const Connection& connection);

} // namespace data
