// Counts prepared statements of an attachment, as the engine sees them and as the data layer's cache holds them.
#pragma once

#include "RawClient.h"

#include <set>
#include <string>

namespace data {
class Connection;
}

namespace bench {

// Uses an attachment of its own: the monitoring tables give one snapshot per transaction, and the reading
// connection's long-lived transaction would keep showing its first one.
class StatementCensus {
public:
    explicit StatementCensus(const std::string& databasePath);
    // Ids of the statements the engine holds prepared for that attachment (MON$STATEMENTS).
    std::set<long long> engineStatements(long long attachmentId);

    // The connection's own id (CURRENT_CONNECTION), for engineStatements().
    static long long attachmentId(data::Connection& connection);
    static long long attachmentId(RawAttachment& attachment);
    // Statements prepared and kept in the connection's cache.
    static int cachedStatements(data::Connection& connection);

private:
    RawAttachment m_monitor;
};

} // namespace bench
