// Counting prepared statements: MON$STATEMENTS from a separate attachment, and the data layer's statement cache.
#include "StatementCensus.h"

#include "data/Connection.h"
#include "data/Query.h"

namespace bench {

namespace {

// Asks the engine's monitoring table which statements an attachment holds, using the id that
// attachmentId() obtains from either client. Each engineStatements() call has its own transaction
// on the census's own attachment, so a later call gets a new snapshot and its set can be compared
// with an earlier one.
const char* const kStatementsOf =
    "select MON$STATEMENT_ID from MON$STATEMENTS where MON$ATTACHMENT_ID = ?";
const char* const kCurrentConnection = "select CURRENT_CONNECTION from RDB$DATABASE";

} // namespace

StatementCensus::StatementCensus(const std::string& databasePath) : m_monitor(databasePath) {}

std::set<long long> StatementCensus::engineStatements(long long attachmentId)
{
    Firebird::ITransaction* transaction = m_monitor.begin(true);
    std::vector<long long> ids;
    try {
        RawStatement statement(m_monitor, transaction, kStatementsOf);
        // The id travels as a double, which is exact for whole numbers up to 2^53.
        statement.set(0, RawValue(double(attachmentId)));
        ids = statement.firstIntegers(transaction);
    } catch (...) {
        // The statement was local to the try block, so it is already freed when the transaction
        // ends here or in the commit below.
        RawAttachment::rollback(transaction);
        throw;
    }
    RawAttachment::commit(transaction);
    return {ids.begin(), ids.end()};
}

long long StatementCensus::attachmentId(data::Connection& connection)
{
    data::Query query(connection, QStringLiteral("BenchCurrentConnection"));
    query.setSql(QString::fromLatin1(kCurrentConnection));
    query.open();
    const long long id = query.value(QStringLiteral("CURRENT_CONNECTION")).toLongLong();
    query.close();
    return id;
}

long long StatementCensus::attachmentId(RawAttachment& attachment)
{
    Firebird::ITransaction* transaction = attachment.begin(true);
    long long id = 0;
    {
        // The inner block frees the statement before its transaction is committed.
        RawStatement statement(attachment, transaction, kCurrentConnection);
        statement.fetchAll(transaction, 1);
        id = statement.firstInteger();
    }
    RawAttachment::commit(transaction);
    return id;
}

int StatementCensus::cachedStatements(data::Connection& connection)
{
    return connection.cachedStatementCount();
}

} // namespace bench
