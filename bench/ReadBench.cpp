// Reads on the reading connection: one primary-key select, and the five look-ups of one bill line.
#include "BenchWorld.h"

#include "bill/lines/LineQueries.h"
#include "data/Query.h"

namespace bench {

namespace {

const char* const kProductByIdNamed = "select * from PRODUCT where PROD_ID = :CODE";
const char* const kProductById = "select * from PRODUCT where PROD_ID = ?";
const char* const kStock = "select NOW_QTY from STORE_QTY where PROD_ID = ? and STOCK_ID = ?";
const char* const kHistory = "select U_PRICE from STORY_SAL where CUST_ID = ? and PROD_ID = ?";
const char* const kSecondDiscount =
    "select sec_dis from PSALE_SUB where tempprodid = ? and ini_date <= ? and end_date >= ? order by ini_date desc";
const char* const kPromotion =
    "select s.PSALE_FLAG, s.PSALE_PRICE, s.SP_COST from INPROMOTION_MASTER m "
    "join INPROMOTION_SUB s on s.MASTERBILLID = m.MASTERBILLID "
    "where m.INI_DATE <= ? and m.END_DATE >= ? and s.TEMPPRODID = ?";

// A customer with history prices and a date inside the running promotion, so some look-ups find rows.
const QString kCustomer = QStringLiteral("C002");
const QString kStockId = QStringLiteral("01");
const QString kBillDate = QStringLiteral("2025/06/02");

void BM_PrimaryKeySelect_Raw(benchmark::State& state)
{
    BenchWorld& w = world();
    RawStatement select(*w.rawReading, w.rawReadTransaction, kProductById);
    PrepareWatch watch(nullptr, w.rawReadingId);
    std::size_t i = 0;
    long rows = 0;
    for (auto _ : state) {
        select.set(0, w.rawProductIds[i++ % w.rawProductIds.size()]);
        rows += select.fetchAll(w.rawReadTransaction, 1);
    }
    watch.report(state);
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
    PrepareWatch watch(w.reading.get(), w.readingId);
    qsizetype i = 0;
    long rows = 0;
    for (auto _ : state) {
        query.setParam(QStringLiteral("CODE"), w.productIds.at(i++ % w.productIds.size()));
        query.open();
        rows += query.eof() ? 0 : 1;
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
    RawStatement product(*w.rawReading, t, kProductById);
    RawStatement stock(*w.rawReading, t, kStock);
    RawStatement history(*w.rawReading, t, kHistory);
    RawStatement discount(*w.rawReading, t, kSecondDiscount);
    RawStatement promotion(*w.rawReading, t, kPromotion);
    const std::string customer = kCustomer.toStdString();
    const std::string stockId = kStockId.toStdString();
    const std::string date = kBillDate.toStdString();
    PrepareWatch watch(nullptr, w.rawReadingId);
    std::size_t i = 0;
    long rows = 0;
    for (auto _ : state) {
        const std::string& id = w.rawProductIds[i++ % w.rawProductIds.size()];
        product.set(0, id);
        rows += product.fetchAll(t, 1);
        stock.set(0, id);
        stock.set(1, stockId);
        rows += stock.fetchAll(t, 1);
        history.set(0, customer);
        history.set(1, id);
        rows += history.fetchAll(t, 1);
        discount.set(0, id);
        discount.set(1, date);
        discount.set(2, date);
        rows += discount.fetchAll(t, 1);
        promotion.set(0, date);
        promotion.set(1, date);
        promotion.set(2, id);
        rows += promotion.fetchAll(t, 1);
    }
    watch.report(state);
    state.counters["rows_per_line"] = double(rows) / double(state.iterations());
}

void BM_LineLookups_LineQueries(benchmark::State& state)
{
    BenchWorld& w = world();
    bill::LineQueries queries(*w.reading);
    long rows = 0;
    const auto lookUp = [&](const QString& id) {
        rows += queries.productById(id) ? 1 : 0;
        rows += queries.stockOnHand(id, kStockId) ? 1 : 0;
        rows += queries.historyPrice(kCustomer, id) ? 1 : 0;
        rows += queries.secondDiscount(id, kBillDate) ? 1 : 0;
        rows += queries.promotion(id, kBillDate) ? 1 : 0;
    };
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
    const char* const texts[] = {
        "select * from PRODUCT where PROD_ID = :CODE",
        "select NOW_QTY from STORE_QTY where PROD_ID = :PROD and STOCK_ID = :STOCK",
        "select U_PRICE from STORY_SAL where CUST_ID = :CUST and PROD_ID = :PROD",
        "select sec_dis from PSALE_SUB where tempprodid = :CODE and ini_date <= :DATE1 and end_date >= :DATE2 "
        "order by ini_date desc",
        "select s.PSALE_FLAG, s.PSALE_PRICE, s.SP_COST from INPROMOTION_MASTER m "
        "join INPROMOTION_SUB s on s.MASTERBILLID = m.MASTERBILLID "
        "where m.INI_DATE <= :DATE1 and m.END_DATE >= :DATE2 and s.TEMPPRODID = :CODE",
    };
    std::vector<std::unique_ptr<data::Query>> q;
    for (const char* text : texts) {
        q.push_back(std::make_unique<data::Query>(*w.reading, QStringLiteral("SQLQuery")));
        q.back()->setSql(QString::fromLatin1(text));
    }
    long rows = 0;
    const auto run = [&rows](data::Query& query, const char* column) {
        query.open();
        if (!query.eof()) {
            ++rows;
            benchmark::DoNotOptimize(query.value(QString::fromLatin1(column)));
        }
        query.close();
    };
    const QString code = QStringLiteral("CODE"), prod = QStringLiteral("PROD"), stock = QStringLiteral("STOCK"),
                  cust = QStringLiteral("CUST"), date1 = QStringLiteral("DATE1"), date2 = QStringLiteral("DATE2");
    const auto lookUp = [&](const QString& id) {
        q[0]->setParam(code, id);
        run(*q[0], "PROD_NAME");
        q[1]->setParam(prod, id);
        q[1]->setParam(stock, kStockId);
        run(*q[1], "NOW_QTY");
        q[2]->setParam(cust, kCustomer);
        q[2]->setParam(prod, id);
        run(*q[2], "U_PRICE");
        q[3]->setParam(code, id);
        q[3]->setParam(date1, kBillDate);
        q[3]->setParam(date2, kBillDate);
        run(*q[3], "SEC_DIS");
        q[4]->setParam(date1, kBillDate);
        q[4]->setParam(date2, kBillDate);
        q[4]->setParam(code, id);
        run(*q[4], "PSALE_PRICE");
    };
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

BENCHMARK(BM_PrimaryKeySelect_Raw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrimaryKeySelect_Query)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineLookups_Raw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineLookups_Query)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineLookups_LineQueries)->Unit(benchmark::kMicrosecond);

} // namespace bench
