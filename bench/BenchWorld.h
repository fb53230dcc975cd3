// The connections every benchmark shares: the layer's reading and writing connections and their raw counterparts.
#pragma once

#include "BenchDatabase.h"
#include "RawClient.h"
#include "StatementCensus.h"

#include "data/Connection.h"

#include <benchmark/benchmark.h>

#include <QStringList>
#include <memory>
#include <string>
#include <vector>

namespace bench {

struct BenchWorld {
    BenchDatabase db;
    std::unique_ptr<data::Connection> reading;   // as SQLConnection1: selects share one read-only transaction
    std::unique_ptr<data::Connection> writing;   // as SQLConnection2: explicit transactions
    std::unique_ptr<RawAttachment> rawReading;
    std::unique_ptr<RawAttachment> rawWriting;
    Firebird::ITransaction* rawReadTransaction = nullptr;   // read committed, read-only, kept open like the layer's
    std::unique_ptr<StatementCensus> census;
    long long readingId = 0, writingId = 0, rawReadingId = 0, rawWritingId = 0;

    // Product codes the look-ups walk through: the fixed ones (with history prices, discounts and promotions)
    // mixed with generated ones, spread over the whole table.
    QStringList productIds;
    std::vector<std::string> rawProductIds;
};

// The five look-ups of a line typed by its product code, as the window runs them, through the raw client.
class RawLineLookups {
public:
    RawLineLookups(RawAttachment& attachment, Firebird::ITransaction* transaction, const std::string& billDate);
    // Returns the rows found.
    long run(Firebird::ITransaction* transaction, const std::string& code);

private:
    RawStatement m_any, m_product, m_promotion, m_stock, m_averageCost;
    std::string m_stockId, m_date;
};

// The statements of F8 on a new bill of `lines` lines through the raw client, in milliseconds: each line's stock
// and average cost (the re-post's checks), the number drawn (locking update, taken-number check, commit), then the
// save (stored check, header, lines, commit). The bill
// written is removed again outside the timing.
double rawNewBillSaveMs(int lines);

BenchWorld& world();
void openWorld(const BenchDatabase& db);
void closeWorld();

// Counts statements prepared while a benchmark ran: in the layer's cache (when given a connection) and in the
// engine (MON$STATEMENTS of the attachment). Both stay 0 when every statement is prepared once and reused.
class PrepareWatch {
public:
    PrepareWatch(data::Connection* connection, long long attachmentId);
    void report(benchmark::State& state);

private:
    data::Connection* m_connection;
    long long m_attachmentId;
    int m_cachedBefore = 0;
    std::set<long long> m_engineBefore;
};

} // namespace bench
