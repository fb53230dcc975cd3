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
    int lockTimeoutSeconds = ConnectionParams::kDefaultLockTimeoutSeconds;   // of the entry, read at each attach
    quint64 roundTrips = 0;  // see Connection::roundTrips()
    quint64 attaches = 0;

    Firebird::IAttachment* attachment = nullptr;
    Firebird::ITransaction* readTransaction = nullptr;      // Reading: the long-lived one all selects share
    Firebird::ITransaction* explicitTransaction = nullptr;  // Writing: between startTransaction and its end
    std::unordered_map<QString, std::vector<std::unique_ptr<FbStatement>>> statements;
    QSet<FbCursor*> cursors;

    void open();
    // lost: the attachment is known to be gone; its transactions are dropped on our side only. A rollback sent to an
    // attachment the server has ended may never be answered.
    void close(bool lost = false);

    // What work that finds the attachment gone may do on a new one.
    enum class OnLoss {
        RunAgain,   // nothing of it can have taken effect on the server: it runs once more on a new attachment
        Report,     // it may have (a commit was under way, rows were handed out): the loss is reported
    };
    // The one reconnection rule of both connections, for everything that uses the attachment (preparing, starting a
    // transaction, running, fetching, committing). When `work` finds the attachment gone (the server stopped or
    // restarted, the network down, the connection shut down), the attachment is dropped with everything on it.
    // Work that had no effect yet (onLoss still RunAgain, and no explicit transaction, which died with the
    // attachment) then runs once more on a new attachment; anything else reports the loss (DbError with
    // isConnectionLost) once a new attachment is in place, so that the caller's next attempt finds a live one; a
    // failure to attach is reported instead. `work` sets onLoss to Report before it commits.
    template <class Work>
    auto survivingLoss(OnLoss& onLoss, Work&& work) -> decltype(work());
    // One more call that waits for the server's answer (Connection::roundTrips()).
    void countRoundTrip();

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

template <class Work>
auto Connection::Impl::survivingLoss(OnLoss& onLoss, Work&& work) -> decltype(work())
{
    for (bool firstRun = true;; firstRun = false) {
        open();
        try {
            return work();
        } catch (const DbError& error) {
            if (!error.isConnectionLost())
                throw;
            const bool runAgain = firstRun && onLoss == OnLoss::RunAgain && !explicitTransaction;
            close(true);
            if (!runAgain) {
                open();
                throw;
            }
        }
    }
}

} // namespace data
