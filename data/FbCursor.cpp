// Running a prepared statement in the transaction its connection and kind call for.
#include "FbCursor.h"

#include "FbApi.h"

#include <QElapsedTimer>

#include <algorithm>

using namespace Firebird;

namespace data {

namespace {

// The engine counts a lock wait in whole seconds of its clock: a wait of N seconds ends between N - 1 and N seconds
// after it began.
constexpr qint64 kLockClockTickMs = 1000;
constexpr qint64 kTimerSlackMs = 50;

// The rows the remote protocol sends for one fetch request: as many as fill four packets of the default
// 8 KiB buffer (TcpRemoteBufferSize), between 10 and 1,000, each row costing its message plus a small overhead.
unsigned rowsPerBatch(IMessageMetadata* output)
{
    constexpr unsigned kPacketBytes = 8192, kPackets = 4, kRowOverhead = 12, kMinRows = 10, kMaxRows = 1000;
    fb::Status status;
    const unsigned rowBytes = (output ? output->getMessageLength(&status) : 0) + kRowOverhead;
    return std::clamp(kPacketBytes * kPackets / rowBytes, kMinRows, kMaxRows);
}

} // namespace

FbCursor::FbCursor(Connection::Impl& connection, const QString& text, const QHash<QString, QVariant>& params,
                   Mode mode)
    : m_connection(&connection), m_text(text)
{
    // Outside an explicit transaction a statement runs in a transaction of the connection's own, which it commits
    // itself: until that commit nothing of it has taken effect, and it may run again on a new attachment.
    Connection::Impl::OnLoss onLoss = Connection::Impl::OnLoss::RunAgain;
    connection.survivingLoss(onLoss, [&] { start(params, mode, onLoss); });
}

void FbCursor::start(const QHash<QString, QVariant>& params, Mode mode, Connection::Impl::OnLoss& onLoss)
{
    Connection::Impl& connection = *m_connection;
    m_statement = connection.acquire(m_text);
    m_wasSelect = m_statement->isSelect();
    m_columnNames = m_statement->columnNames();
    m_columnIndex = m_statement->columnIndex();
    m_fieldDefs = m_statement->fieldDefs();
    connection.cursors.insert(this);
    fb::Status status;
    QElapsedTimer running;
    running.start();
    try {
        m_transaction = connection.transactionFor(*m_statement, &m_ownsTransaction);
        m_statement->bind(params, m_transaction);
        IStatement* handle = m_statement->handle();
        // Its own read-write transaction is committed below: from then on its effect is unknown after a loss.
        const bool commitsWrites = m_ownsTransaction && !m_wasSelect;
        if (m_statement->hasCursor()) {
            m_batchRows = rowsPerBatch(m_statement->outputMetadata());
            m_batchUsed = 0;
            m_resultSet = handle->openCursor(&status, m_transaction, m_statement->inputMetadata(),
                                             m_statement->inputBuffer(), m_statement->outputMetadata(), 0);
            // Over a network the first fetch is where a dead connection shows: read the first row here, where the
            // statement may still run again.
            if (mode == Mode::Open)
                m_first = fetchRow();
            if (mode == Mode::Execute) {
                m_pending = fetchRow();
                if (commitsWrites)
                    onLoss = Connection::Impl::OnLoss::Report;
                close();
            }
            return;
        }
        connection.countRoundTrip();
        handle->execute(&status, m_transaction, m_statement->inputMetadata(), m_statement->inputBuffer(),
                        m_statement->outputMetadata(), m_statement->outputBuffer());
        if (m_statement->countsAffectedRows()) {
            connection.countRoundTrip();   // the count is asked of the server
            m_rowsAffected = int(handle->getAffectedRecords(&status));
        }
        if (m_statement->columnCount() > 0)
            m_pending = m_statement->readRow(m_transaction);
        if (commitsWrites)
            onLoss = Connection::Impl::OnLoss::Report;
        finish(true);
    } catch (const FbException& e) {
        DbError error = fb::toDbError(e, m_text);
        if (waitedOutALock(error, running))
            error = fb::lockTimeoutError(error);
        finish(false);
        throw error;
    } catch (const DbError& e) {
        // From the first fetch, where a statement block that writes runs.
        finish(false);
        if (waitedOutALock(e, running))
            throw fb::lockTimeoutError(e);
        throw;
    } catch (...) {
        finish(false);
        throw;
    }
}

// A writer that waited out the whole bound for a row another transaction still holds is told "update conflict", as
// is one whose holder committed meanwhile (which may simply run again): only the wait tells the two apart.
bool FbCursor::waitedOutALock(const DbError& error, const QElapsedTimer& running) const
{
    const qint64 waitedOut = m_connection->lockTimeoutSeconds * 1000 - kLockClockTickMs - kTimerSlackMs;
    return error.isUpdateConflict() && !error.isLockTimeout() && running.elapsed() >= waitedOut;
}

FbCursor::~FbCursor()
{
    try {
        close();
    } catch (...) {
        // A commit that fails here has nobody to report to; the engine has rolled the work back.
    }
}

std::optional<QVector<QVariant>> FbCursor::fetch()
{
    if (m_first) {
        std::optional<QVector<QVariant>> row = std::move(*m_first);
        m_first.reset();
        return row;
    }
    if (!m_resultSet) {
        // An executed statement hands out its one row once, then nothing.
        std::optional<QVector<QVariant>> row;
        row.swap(m_pending);
        return row;
    }
    // Rows handed out already cannot be taken back: a loss from here on is reported.
    Connection::Impl::OnLoss onLoss = Connection::Impl::OnLoss::Report;
    return m_connection->survivingLoss(onLoss, [this] { return fetchRow(); });
}

std::optional<QVector<QVariant>> FbCursor::fetchRow()
{
    if (m_batchUsed == 0)
        m_connection->countRoundTrip();
    m_batchUsed = (m_batchUsed + 1) % m_batchRows;
    try {
        fb::Status status;
        if (m_resultSet->fetchNext(&status, m_statement->outputBuffer()) == IStatus::RESULT_OK)
            return m_statement->readRow(m_transaction);
    } catch (const FbException& e) {
        const DbError error = fb::toDbError(e, m_text);
        finish(false);
        throw error;
    }
    finish(true);
    return std::nullopt;
}

void FbCursor::close()
{
    if (m_statement)
        finish(true);
}

void FbCursor::finish(bool commit)
{
    if (m_resultSet) {
        fb::Status status;
        try {
            m_resultSet->close(&status);   // releases it
        } catch (const FbException&) {
            m_resultSet->release();
        }
        m_resultSet = nullptr;
    }
    if (m_statement) {
        m_connection->release(m_statement);
        m_statement = nullptr;
    }
    m_connection->cursors.remove(this);
    if (m_ownsTransaction && m_transaction) {
        m_ownsTransaction = false;
        m_connection->countRoundTrip();
        if (commit) {
            Connection::Impl::commitOwned(m_transaction, m_text);
            return;
        }
        Connection::Impl::rollbackQuietly(m_transaction);
    }
    m_transaction = nullptr;
}

void FbCursor::abandon()
{
    finish(false);
}

} // namespace data
