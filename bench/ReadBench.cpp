// Reads on the reading connection: one primary-key select, and the five look-ups the window runs for one line typed
// by its product code (customer price rule 0): the code resolved, the product loaded, its promotion, and at the
// line's post its stock and average cost.
#include "BenchWorld.h"

#include "bill/lines/LineQueries.h"
#include "data/Query.h"

namespace bench {

namespace {

// Times the same reads at different heights: the raw client, data::Query and bill::LineQueries.
// Each benchmark gets its statements prepared first, then creates its PrepareWatch, and in the
// timed loop only binds and reruns them while cycling through the world's product ids. The found
// rows are reported per iteration, so that variants can be checked for having done equal work.
// RawLineLookups also gives the window series the floor for a typed line.
const char* const kProductByIdNamed = "select * from PRODUCT where PROD_ID = :CODE";
const char* const kProductById = "select * from PRODUCT where PROD_ID = ?";
// The raw client binds by position, so one code has to be set three times, at 0, 1 and 2.
const char* const kProductByAny = "select * from PRODUCT where PROD_ID = ? or PROD_ID2 = ? or PROD_BARCODE = ?";
const char* const kStock = "select NOW_QTY from STORE_QTY where PROD_ID = ? and STOCK_ID = ?";
const char* const kAverageCost = "select AVG_COST from PRODUCT where PROD_ID = ?";
const char* const kPromotion =
    "select s.PSALE_FLAG, s.PSALE_PRICE, s.SP_COST from INPROMOTION_MASTER m "
    "join INPROMOTION_SUB s on s.MASTERBILLID = m.MASTERBILLID "
    "where m.INI_DATE <= ? and m.END_DATE >= ? and s.TEMPPRODID = ?";

// A date inside the running promotion, so some look-ups find rows.
const QString kStockId = QStringLiteral("01");
const QString kBillDate = QStringLiteral("2025/06/02");

} // namespace

// Prepares all five statements up front, so run() has only binding and fetching left. The date is
// a parameter because callers differ: the benchmarks here pass a fixed day, the window series
// passes today.
RawLineLookups::RawLineLookups(RawAttachment& attachment, Firebird::ITransaction* transaction,
                               const std::string& billDate)
    : m_any(attachment, transaction, kProductByAny), m_product(attachment, transaction, kProductById),
      m_promotion(attachment, transaction, kPromotion), m_stock(attachment, transaction, kStock),
      m_averageCost(attachment, transaction, kAverageCost), m_stockId(kStockId.toStdString()),
      m_date(billDate)
{
}

// Runs the look-ups in the order of a typed line and returns how many found a row, 0 to 5. A
// product found by code, by id and for its cost, but without promotion or stock row, gives 3.
long RawLineLookups::run(Firebird::ITransaction* t, const std::string& code)
{
    long rows = 0;
    for (unsigned p = 0; p < 3; ++p)
        m_any.set(p, code);
    // One row is enough for each look-up, so the limit of 1 keeps further matches from being
    // fetched.
    rows += m_any.fetchAll(t, 1);
    m_product.set(0, code);
    rows += m_product.fetchAll(t, 1);
    // The same day goes into both ends of the range: the promotion must have begun by then and not
    // have ended before it.
    m_promotion.set(0, m_date);
    m_promotion.set(1, m_date);
    m_promotion.set(2, code);
    rows += m_promotion.fetchAll(t, 1);
    m_stock.set(0, code);
    m_stock.set(1, m_stockId);
    rows += m_stock.fetchAll(t, 1);
    m_averageCost.set(0, code);
    rows += m_averageCost.fetchAll(t, 1);
    return rows;
}

namespace {

void BM_PrimaryKeySelect_Raw(benchmark::State& state)
{
    BenchWorld& w = world();
    // Prepared outside the loop, and run in the world's long-lived read transaction, so neither
    // preparing nor starting a transaction is part of the time.
    RawStatement select(*w.rawReading, w.rawReadTransaction, kProductById);
    // The raw client has no data-layer connection to hand over, hence the null pointer; the
    // attachment id is still given.
    PrepareWatch watch(nullptr, w.rawReadingId);
    std::size_t i = 0;
    long rows = 0;
    for (auto _ : state) {
        // The index wraps around the id list: with 3 ids the calls use 0, 1, 2, 0 and so on,
        // however many iterations the library chooses.
        select.set(0, w.rawProductIds[i++ % w.rawProductIds.size()]);
        rows += select.fetchAll(w.rawReadTransaction, 1);
    }
    watch.report(state);
    // A value of 1 means that every id was found; a lower one shows that some calls measured a
    // miss.
    state.counters["rows_per_call"] = double(rows) / double(state.iterations());
}

void BM_PrimaryKeySelect_Query(benchmark::State& state)
{
    BenchWorld& w = world();
    data::Query query(*w.reading, QStringLiteral("SQLQuery1"));
    query.setSql(QString::fromLatin1(kProductByIdNamed));
    // The first run prepares; the loop measures the runs that follow it.
    query.setParam(QStringLiteral("CODE"), w.productIds.first());
    query.open();
    query.close();
    // Made after the warm-up run, so that run's prepare lies before the watch.
    PrepareWatch watch(w.reading.get(), w.readingId);
    qsizetype i = 0;
    long rows = 0;
    for (auto _ : state) {
        query.setParam(QStringLiteral("CODE"), w.productIds.at(i++ % w.productIds.size()));
        query.open();
        // At end of file straight after open() means no row came, so this counts 0 or 1 as the raw
        // variant does.
        rows += query.eof() ? 0 : 1;
        // Reads one column so the cost of getting a value is included, and keeps the compiler from
        // dropping the unused result.
        benchmark::DoNotOptimize(query.value(QStringLiteral("PROD_NAME")));
        query.close();
    }
    watch.report(state);
    state.counters["rows_per_call"] = double(rows) / double(state.iterations());
}

void BM_LineLookups_Raw(benchmark::State& state)
{
    BenchWorld& w = world();
    Firebird::ITransaction* t = w.rawReadTransaction;
    RawLineLookups lookups(*w.rawReading, t, kBillDate.toStdString());
    PrepareWatch watch(nullptr, w.rawReadingId);
    std::size_t i = 0;
    long rows = 0;
    // Binding, execution and fetching of all five look-ups make up one iteration, so the time is
    // per line and not per statement.
    for (auto _ : state)
        rows += lookups.run(t, w.rawProductIds[i++ % w.rawProductIds.size()]);
    watch.report(state);
    state.counters["rows_per_line"] = double(rows) / double(state.iterations());
}

void BM_LineLookups_LineQueries(benchmark::State& state)
{
    BenchWorld& w = world();
    bill::LineQueries queries(*w.reading);
    long rows = 0;
    // Keeps the order of RawLineLookups::run() and counts each result that tests true as one row,
    // which makes rows_per_line comparable between the two.
    const auto lookUp = [&](const QString& id) {
        rows += queries.productByCode(bill::CodeType::Any, id) ? 1 : 0;
        rows += queries.productById(id) ? 1 : 0;
        rows += queries.promotion(id, kBillDate) ? 1 : 0;
        rows += queries.stockOnHand(id, kStockId) ? 1 : 0;
        rows += queries.averageCost(id) ? 1 : 0;
    };
    // One untimed pass runs each look-up once before measuring; its rows are then discarded, as
    // they would otherwise raise the average.
    lookUp(w.productIds.first());
    rows = 0;
    PrepareWatch watch(w.reading.get(), w.readingId);
    qsizetype i = 0;
    for (auto _ : state)
        lookUp(w.productIds.at(i++ % w.productIds.size()));
    watch.report(state);
    state.counters["rows_per_line"] = double(rows) / double(state.iterations());
}

// The same five statements through plain queries that read one column each: the part of the rules' cost that is
// the data layer itself, without the look-up rows the rules build from every column.
void BM_LineLookups_Query(benchmark::State& state)
{
    BenchWorld& w = world();
    // The order matters: lookUp below addresses these texts by index, 0 to 4, and binds the
    // parameter names used in them.
    const char* const texts[] = {
        "select * from PRODUCT where PROD_ID = :CODE1 or PROD_ID2 = :CODE2 or PROD_BARCODE = :CODE3",
        "select * from PRODUCT where PROD_ID = :CODE",
        "select s.PSALE_FLAG, s.PSALE_PRICE, s.SP_COST from INPROMOTION_MASTER m "
        "join INPROMOTION_SUB s on s.MASTERBILLID = m.MASTERBILLID "
        "where m.INI_DATE <= :DATE1 and m.END_DATE >= :DATE2 and s.TEMPPRODID = :CODE",
        "select NOW_QTY from STORE_QTY where PROD_ID = :PROD and STOCK_ID = :STOCK",
        "select AVG_COST from PRODUCT where PROD_ID = :PROD",
    };
    // One query object per statement, kept through the whole loop, so no iteration has to set a
    // text again.
    std::vector<std::unique_ptr<data::Query>> q;
    for (const char* text : texts) {
        q.push_back(std::make_unique<data::Query>(*w.reading, QStringLiteral("SQLQuery")));
        q.back()->setSql(QString::fromLatin1(text));
    }
    long rows = 0;
    const auto run = [&rows](data::Query& query, const char* column) {
        query.open();
        // A column is read only when a row came, so a miss costs just the open and close.
        if (!query.eof()) {
            ++rows;
            benchmark::DoNotOptimize(query.value(QString::fromLatin1(column)));
        }
        query.close();
    };
    // The parameter names are built once here, which keeps their construction out of the timed
    // loop.
    const QString code = QStringLiteral("CODE"), code1 = QStringLiteral("CODE1"), code2 = QStringLiteral("CODE2"),
                  code3 = QStringLiteral("CODE3"), prod = QStringLiteral("PROD"), stock = QStringLiteral("STOCK"),
                  date1 = QStringLiteral("DATE1"), date2 = QStringLiteral("DATE2");
    const auto lookUp = [&](const QString& id) {
        q[0]->setParam(code1, id);
        q[0]->setParam(code2, id);
        q[0]->setParam(code3, id);
        run(*q[0], "PROD_ID");
        q[1]->setParam(code, id);
        run(*q[1], "PROD_NAME");
        q[2]->setParam(date1, kBillDate);
        q[2]->setParam(date2, kBillDate);
        q[2]->setParam(code, id);
        run(*q[2], "PSALE_PRICE");
        q[3]->setParam(prod, id);
        q[3]->setParam(stock, kStockId);
        run(*q[3], "NOW_QTY");
        q[4]->setParam(prod, id);
        run(*q[4], "AVG_COST");
    };
    // Runs each query once before the watch is made; the count is reset so only timed passes are
    // averaged.
    lookUp(w.productIds.first());
    rows = 0;
    PrepareWatch watch(w.reading.get(), w.readingId);
    qsizetype i = 0;
    for (auto _ : state)
        lookUp(w.productIds.at(i++ % w.productIds.size()));
    watch.report(state);
    state.counters["rows_per_line"] = double(rows) / double(state.iterations());
}

} // namespace

// Raw variants are registered ahead of the layers built above them, and one shared unit lets the
// rows be compared directly.
BENCHMARK(BM_PrimaryKeySelect_Raw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrimaryKeySelect_Query)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineLookups_Raw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineLookups_Query)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineLookups_LineQueries)->Unit(benchmark::kMicrosecond);

} // namespace bench
