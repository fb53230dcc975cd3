// Opening and closing the shared connections, and the prepare counters reported beside each benchmark.
#include "BenchWorld.h"

#include "data/ConnectionConfig.h"

namespace bench {

namespace {

constexpr int kProductSample = 1000;
constexpr int kFixedProducts = 13;

BenchWorld& instance()
{
    // Built on the first call and shared from then on, so a benchmark that calls world() sees the
    // connections openWorld() put here.
    static BenchWorld w;
    return w;
}

} // namespace

BenchWorld& world() { return instance(); }

void openWorld(const BenchDatabase& db)
{
    BenchWorld& w = instance();
    w.db = db;
    data::ConnectionParams params;
    params.database = db.url;
    params.userName = QStringLiteral("SYSDBA");
    params.password = db.password;
    w.reading = std::make_unique<data::Connection>(QStringLiteral("SQLConnection1"), data::Connection::Role::Reading);
    w.writing = std::make_unique<data::Connection>(QStringLiteral("SQLConnection2"), data::Connection::Role::Writing);
    // The lambda keeps its own copy of params, so it stays valid after this function returns.
    w.reading->setParamsSource([params] { return params; });
    w.writing->setParamsSource([params] { return params; });
    w.reading->open();
    w.writing->open();

    // In server mode this is the routed address, not a file path. No password is passed here:
    // prepareBenchDatabase() has put it in ISC_PASSWORD.
    const std::string path = db.url.toStdString();
    w.rawReading = std::make_unique<RawAttachment>(path);
    w.rawWriting = std::make_unique<RawAttachment>(path);
    w.rawReadTransaction = w.rawReading->begin(true);
    w.census = std::make_unique<StatementCensus>(path);
    w.readingId = StatementCensus::attachmentId(*w.reading);
    w.writingId = StatementCensus::attachmentId(*w.writing);
    w.rawReadingId = StatementCensus::attachmentId(*w.rawReading);
    w.rawWritingId = StatementCensus::attachmentId(*w.rawWriting);

    // A fixed stride through the table, so both sides read the same rows in the same order.
    const qint64 products = std::max<qint64>(db.products, kFixedProducts + 1);
    for (int k = 0; k < kProductSample; ++k) {
        // With 2000 products, k = 0 gives 1 (A0001) and k = 1 gives 1 + 7919 % 2000 = 1920
        // (P001920). A table smaller than the sample makes codes repeat.
        const qint64 n = 1 + (qint64(k) * 7919) % products;
        const QString id = n <= kFixedProducts ? QString::asprintf("A%04lld", n) : QString::asprintf("P%06lld", n);
        w.productIds << id;
        w.rawProductIds.push_back(id.toStdString());
    }
}

void closeWorld()
{
    BenchWorld& w = instance();
    // Ends the transaction while its attachment still exists; it is null if openWorld() failed
    // before starting it.
    if (w.rawReadTransaction)
        RawAttachment::commit(w.rawReadTransaction);
    w.census.reset();
    w.rawReading.reset();
    w.rawWriting.reset();
    w.reading.reset();
    w.writing.reset();
}

PrepareWatch::PrepareWatch(data::Connection* connection, long long attachmentId)
    : m_connection(connection), m_attachmentId(attachmentId)
{
    if (m_connection)
        m_cachedBefore = StatementCensus::cachedStatements(*m_connection);
    // Needs openWorld() first, for the census. Statements already prepared here are not counted,
    // so warm-up belongs before the watch is constructed.
    m_engineBefore = world().census->engineStatements(m_attachmentId);
}

void PrepareWatch::report(benchmark::State& state)
{
    if (m_connection)
        state.counters["layer_prepares"] = StatementCensus::cachedStatements(*m_connection) - m_cachedBefore;
    // Ids are compared, not totals: from {4, 7} to {7, 9} counts one new statement though the size
    // is unchanged. One prepared and freed in between goes unseen.
    int added = 0;
    for (long long id : world().census->engineStatements(m_attachmentId))
        added += m_engineBefore.count(id) == 0 ? 1 : 0;
    state.counters["engine_new_stmts"] = added;
}

} // namespace bench
