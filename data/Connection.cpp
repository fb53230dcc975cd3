// Attachment, transactions and the statement cache of one database connection.
#include "Connection.h"

#include "FbApi.h"
#include "FbConnection.h"
#include "FbCursor.h"
#include "FirebirdEnv.h"
#include "InstallationEngine.h"

#include <ibase.h>

#include <QStringList>

#include <atomic>

using namespace Firebird;

namespace data {

namespace {

// Statement texts are sent with toUtf8(), so the connection character set has to stay UTF-8. A
// newly created database gets it as its default too.
constexpr const char* kCharSet = "UTF8";
// Fills in only when the database is embedded and no user is configured; a server connection
// without a user name sends none.
constexpr const char* kEmbeddedUser = "SYSDBA";
constexpr int kPageSize = 8192;
// Texts beyond this many distinct statements are not worth keeping prepared (generated one-off statements).
constexpr int kMaxCachedTexts = 512;

QString noTransactionMessage() { return QStringLiteral("No transaction is active"); }

// Every connection's round trips and attachments, for a figure of the whole process (the benchmark's per action).
std::atomic<quint64> processRoundTrips{0};
std::atomic<quint64> processAttaches{0};

// The connection parameters block; the password goes to a server only, and never into any message.
std::vector<unsigned char> connectBlock(const ConnectionParams& params, bool create)
{
    fb::Status status;
    IXpbBuilder* dpb = fb::util()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
    try {
        const bool embedded = params.isEmbedded();
        const QByteArray user = params.userName.isEmpty() && embedded ? QByteArray(kEmbeddedUser)
                                                                      : params.userName.toUtf8();
        if (!user.isEmpty())
            dpb->insertString(&status, isc_dpb_user_name, user.constData());
        if (!embedded && !params.password.isEmpty())
            dpb->insertString(&status, isc_dpb_password, params.password.toUtf8().constData());
        dpb->insertString(&status, isc_dpb_lc_ctype, kCharSet);
        if (create) {
            dpb->insertInt(&status, isc_dpb_page_size, kPageSize);
            dpb->insertString(&status, isc_dpb_set_db_charset, kCharSet);
            dpb->insertInt(&status, isc_dpb_sql_dialect, params.dialect);
        }
        // The buffer belongs to the builder, so it is copied into the vector before dispose()
        // frees it.
        const unsigned char* buffer = dpb->getBuffer(&status);
        std::vector<unsigned char> block(buffer, buffer + dpb->getBufferLength(&status));
        dpb->dispose();
        return block;
    } catch (...) {
        dpb->dispose();
        throw;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Connection::Impl

void Connection::Impl::open()
{
    if (attachment)
        return;
    const ConnectionParams configured = paramsSource ? paramsSource() : ConnectionParams{};
    dialect = configured.dialect > 0 ? configured.dialect : 3;
    lockTimeoutSeconds = configured.lockTimeoutSeconds;
    // Routed anew at every attach: a server that was restarted may listen on another port now.
    const ConnectionParams params =
        routedThroughInstallation(configured, installFolder.isEmpty() ? hostProgramFolder() : installFolder);
    const QString operation = QStringLiteral("connect %1").arg(configured.database);
    try {
        const std::vector<unsigned char> dpb = connectBlock(params, false);
        fb::Status status;
        attachment = fb::provider()->attachDatabase(&status, params.database.toUtf8().constData(),
                                                    unsigned(dpb.size()), dpb.data());
        ++attaches;
        processAttaches.fetch_add(1, std::memory_order_relaxed);
    } catch (const FbException& e) {
        fb::throwDbError(e, operation);
    }
}

void Connection::Impl::countRoundTrip()
{
    ++roundTrips;
    processRoundTrips.fetch_add(1, std::memory_order_relaxed);
}

void Connection::Impl::close(bool lost)
{
    if (!attachment)
        return;
    abandonCursors(nullptr);
    if (lost) {
        // The server rolls back what died with the attachment.
        for (ITransaction** t : {&explicitTransaction, &readTransaction}) {
            if (*t)
                (*t)->release();
            *t = nullptr;
        }
    }
    if (explicitTransaction)
        countRoundTrip();
    if (readTransaction)
        countRoundTrip();
    rollbackQuietly(explicitTransaction);
    rollbackQuietly(readTransaction);   // read-only: nothing to lose
    statements.clear();                 // frees every prepared statement while the attachment lives
    fb::Status status;
    try {
        attachment->detach(&status);
    } catch (const FbException&) {
        attachment->release();   // the server went away; only our side is left to drop
    }
    attachment = nullptr;
}

FbStatement* Connection::Impl::acquire(const QString& text)
{
    open();
    auto it = statements.find(text);
    if (it != statements.end()) {
        for (const auto& s : it->second) {
            if (!s->busy) {
                s->busy = true;
                return s.get();
            }
        }
    } else if (statements.size() >= kMaxCachedTexts) {
        for (auto i = statements.begin(); i != statements.end();) {
            std::erase_if(i->second, [](const auto& s) { return !s->busy; });
            i = i->second.empty() ? statements.erase(i) : std::next(i);
        }
    }
    // Preparing needs a transaction; any open one will do (the reading connection's shared one is about to be
    // needed anyway), else a short read-only one.
    ITransaction* transaction = explicitTransaction ? explicitTransaction
                                : role == Role::Reading ? sharedReadTransaction()
                                                        : readTransaction;
    ITransaction* own = nullptr;
    if (!transaction)
        transaction = own = begin(TransactionKind::ReadOnly);
    std::unique_ptr<FbStatement> statement;
    try {
        countRoundTrip();
        statement = std::make_unique<FbStatement>(attachment, transaction, text, dialect);
    } catch (...) {
        rollbackQuietly(own);
        throw;
    }
    if (own) {
        countRoundTrip();
        commitOwned(own, text);
    }
    statement->busy = true;
    FbStatement* result = statement.get();
    statements[text].push_back(std::move(statement));
    return result;
}

// The statement stays prepared for the next acquire() of the same text.
void Connection::Impl::release(FbStatement* statement)
{
    statement->busy = false;
}

// Picks the transaction a statement runs in. When *owned comes back true, the caller must commit
// it or roll it back; otherwise it belongs to the connection and must be left open.
ITransaction* Connection::Impl::transactionFor(const FbStatement& statement, bool* owned)
{
    *owned = false;
    if (explicitTransaction)
        return explicitTransaction;
    // Only selects share the reading connection's transaction; any other statement there gets a
    // read-write one of its own.
    if (statement.isSelect() && role == Role::Reading)
        return sharedReadTransaction();
    *owned = true;
    return begin(statement.isSelect() ? TransactionKind::ReadOnly : TransactionKind::ReadWrite);
}

ITransaction* Connection::Impl::begin(TransactionKind kind)
{
    // Read committed, record version: each statement sees what others committed before it. Writers wait for a
    // row that another transaction holds locked, since that one usually commits at once (two clerks drawing
    // numbers of one date), but only for a few seconds: a lock held longer (a session left open on the row) ends
    // in DbError::isLockTimeout, which the clerk is told, instead of a window that freezes for as long.
    static const unsigned char readOnly[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                             isc_tpb_rec_version, isc_tpb_wait};
    const auto seconds = static_cast<quint32>(lockTimeoutSeconds);
    const unsigned char readWrite[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                       isc_tpb_rec_version, isc_tpb_wait, isc_tpb_lock_timeout, 4,
                                       static_cast<unsigned char>(seconds), static_cast<unsigned char>(seconds >> 8),
                                       static_cast<unsigned char>(seconds >> 16),
                                       static_cast<unsigned char>(seconds >> 24)};
    const bool ro = kind == TransactionKind::ReadOnly;
    countRoundTrip();
    try {
        fb::Status status;
        return attachment->startTransaction(&status, ro ? sizeof readOnly : sizeof readWrite,
                                            ro ? readOnly : readWrite);
    } catch (const FbException& e) {
        fb::throwDbError(e, QStringLiteral("start transaction"));
    }
}

// Begun on first use and kept until close(). Being read committed, it still shows later selects
// what others have committed since. Needs an open attachment.
ITransaction* Connection::Impl::sharedReadTransaction()
{
    if (!readTransaction)
        readTransaction = begin(TransactionKind::ReadOnly);
    return readTransaction;
}

// Null does nothing, so callers can pass a transaction they may not have started. The caller's
// pointer is null afterwards either way: a failed commit is rolled back before the error is
// thrown.
void Connection::Impl::commitOwned(ITransaction*& transaction, const QString& operation)
{
    if (!transaction)
        return;
    try {
        fb::Status status;
        transaction->commit(&status);   // releases it
        transaction = nullptr;
    } catch (const FbException& e) {
        const DbError error = fb::toDbError(e, operation);
        rollbackQuietly(transaction);
        throw error;
    }
}

// Meant for clean-up paths: a Firebird error is swallowed and the interface released instead.
// Clearing the caller's pointer makes a second call harmless.
void Connection::Impl::rollbackQuietly(ITransaction*& transaction)
{
    if (!transaction)
        return;
    try {
        fb::Status status;
        transaction->rollback(&status);
    } catch (const FbException&) {
        transaction->release();
    }
    transaction = nullptr;
}

// Null stands for the cursors of all transactions, as close() needs; commit() and rollback() pass
// their own.
void Connection::Impl::abandonCursors(ITransaction* transaction)
{
    // A copy, so the loop holds even if a cursor leaves the set while being abandoned.
    const QList<FbCursor*> open = cursors.values();
    for (FbCursor* cursor : open) {
        if (!transaction || cursor->transaction() == transaction)
            cursor->abandon();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Connection

Connection::Connection(const QString& name, Role role) : d(std::make_unique<Impl>())
{
    d->name = name;
    d->role = role;
}

// An explicit transaction still open here is rolled back, not committed.
Connection::~Connection()
{
    d->close();
}

const QString& Connection::name() const { return d->name; }
Connection::Role Connection::role() const { return d->role; }

// The source is asked at each attach, so changed settings take effect only with the next one.
void Connection::setParamsSource(std::function<ConnectionParams()> source)
{
    d->paramsSource = std::move(source);
}

void Connection::setInstallFolder(const QString& folder) { d->installFolder = folder; }
void Connection::open() { d->open(); }
void Connection::close() { d->close(); }
// Tells only that an attachment is held; a server that has gone shows up when a call fails.
bool Connection::isConnected() const { return d->attachment != nullptr; }

void Connection::startTransaction()
{
    if (d->role != Role::Writing)
        throw DbError(QStringLiteral("Connection %1 does not run explicit transactions").arg(d->name));
    if (d->explicitTransaction)
        throw DbError(QStringLiteral("A transaction is already active"));
    // Nothing has happened in it yet: an attachment found dead here is simply replaced.
    Impl::OnLoss onLoss = Impl::OnLoss::RunAgain;
    d->survivingLoss(onLoss, [this] { d->explicitTransaction = d->begin(Impl::TransactionKind::ReadWrite); });
}

void Connection::commit()
{
    if (!d->explicitTransaction)
        throw DbError(noTransactionMessage());
    d->abandonCursors(d->explicitTransaction);
    Impl::OnLoss onLoss = Impl::OnLoss::Report;
    d->survivingLoss(onLoss, [this] {
        d->countRoundTrip();
        Impl::commitOwned(d->explicitTransaction, QStringLiteral("commit"));
    });
}

void Connection::rollback()
{
    if (!d->explicitTransaction)
        return;
    d->abandonCursors(d->explicitTransaction);
    d->countRoundTrip();
    Impl::rollbackQuietly(d->explicitTransaction);
}

bool Connection::inTransaction() const { return d->explicitTransaction != nullptr; }

// Counts statements, not texts: one text in use twice counts as 2.
int Connection::cachedStatementCount() const
{
    int count = 0;
    for (const auto& [text, statements] : d->statements)
        count += int(statements.size());
    return count;
}

quint64 Connection::roundTrips() const { return d->roundTrips; }
int Connection::lockTimeoutSeconds() const { return d->lockTimeoutSeconds; }
quint64 Connection::attachCount() const { return d->attaches; }
quint64 Connection::roundTripsOfProcess() { return processRoundTrips.load(std::memory_order_relaxed); }
quint64 Connection::attachCountOfProcess() { return processAttaches.load(std::memory_order_relaxed); }

Connection::Impl& implOf(const Connection& connection) { return *connection.d; }

void Connection::createDatabase(const ConnectionParams& params)
{
    // Goes before connectBlock(), which makes this function's first call into the client library.
    prepareFirebirdEnvironment(hostProgramFolder());
    const QString operation = QStringLiteral("create database %1").arg(params.database);
    try {
        const std::vector<unsigned char> dpb = connectBlock(params, true);
        fb::Status status;
        IAttachment* attachment = fb::provider()->createDatabase(
            &status, params.database.toUtf8().constData(), unsigned(dpb.size()), dpb.data());
        // Only the database is wanted here; a Connection attaches to it later through open().
        attachment->detach(&status);
    } catch (const FbException& e) {
        fb::throwDbError(e, operation);
    }
}

namespace {

// isql commands and transaction control that the script runner does itself (each statement is committed).
bool isClientCommand(const QString& statement)
{
    const QString s = statement.simplified().toUpper();
    return s == u"COMMIT" || s == u"COMMIT WORK" || s.startsWith(u"SET SQL DIALECT")
           || s.startsWith(u"SET NAMES") || s.startsWith(u"SET AUTODDL");
}

} // namespace

void Connection::executeScript(const QString& script)
{
    QStringList statements;
    QString current;
    const QStringList lines = script.split(u'\n');
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(u"--"))
            continue;
        current += raw;
        current += u'\n';
        if (line.endsWith(u';')) {
            current.chop(current.size() - current.lastIndexOf(u';'));
            statements.append(current.trimmed());
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        statements.append(current.trimmed());

    for (const QString& statement : std::as_const(statements)) {
        if (statement.isEmpty() || isClientCommand(statement))
            continue;
        Impl::OnLoss onLoss = Impl::OnLoss::RunAgain;
        d->survivingLoss(onLoss, [&] {
            ITransaction* transaction = d->explicitTransaction;
            ITransaction* own = nullptr;
            if (!transaction)
                transaction = own = d->begin(Impl::TransactionKind::ReadWrite);
            try {
                fb::Status status;
                d->attachment->execute(&status, transaction, 0, statement.toUtf8().constData(),
                                       unsigned(d->dialect), nullptr, nullptr, nullptr, nullptr);
            } catch (const FbException& e) {
                const DbError error = fb::toDbError(e, statement);
                Impl::rollbackQuietly(own);
                throw error;
            }
            onLoss = Impl::OnLoss::Report;
            Impl::commitOwned(own, statement);
        });
    }
}

} // namespace data
