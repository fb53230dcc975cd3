// Writes on the writing connection: the save of a whole bill and the drawing of a bill number.
#include "BenchWorld.h"

#include "bill/rules/BillNumbering.h"
#include "bill/rules/BillSaving.h"
#include "data/Query.h"
#include "data/Transaction.h"

#include <QHash>

#include <chrono>
#include <cstdio>

namespace bench {

namespace {

// The header columns in the order the save writes them (the lines' order comes from the rules themselves).
const QStringList kHeaderColumns = {
    "MASTERBILLID", "BILL_DATE", "SALES_ID", "SALES_NAME", "CUST_ID", "CUST_NAME", "SOURCEID", "SOURCE_DATE",
    "TOTAL_AMT", "TOTAL_TAX", "TOTAL_MONEY", "NOW_REC", "TOTAL_DISCOUNT", "SURPLUS", "RECED_AMT", "STORE_ID",
    "STOCK_ID", "STOCK_NAME", "FLAG", "TAX_KIND", "FR_FLAG", "NOTE", "PRICE_FLAG", "REC_MEM", "REC_ADD",
    "REC_PHONE", "INVOICE_NUM", "CHG_DATE", "CHG_USER", "HOME_BILLID", "U_DIS", "ACC_DATE", "INVOICE_CLASS",
    "PROJ_ID",
};

// Bills of a date no generated bill uses, one number per side, so each side replaces only its own bill.
const QString kSaveDate = QStringLiteral("2099/01/01");
const QString kOurBill = QStringLiteral("209901010001");
const QString kRawBill = QStringLiteral("209901010002");
// Numbers are drawn on dates without bills, so the check for a taken number never passes one over.
const QString kOurNumberDate = QStringLiteral("2099/12/31");
const QString kRawNumberDate = QStringLiteral("2099/12/30");
// The new bills of the window series' floor.
const QString kRawNewBillDate = QStringLiteral("2099/12/29");

// The row stays locked until the transaction ends, so two draws on one date cannot take the same
// number. LAST_ID holds the next number to give out and RETURNING hands back the value after the
// step, so callers subtract 1: a row at 1 returns 2 and the number drawn is 1. A null LAST_ID
// counts as 1.
const char* const kAdvanceCounter =
    "UPDATE TEMP_ADMINIID SET LAST_ID = COALESCE(LAST_ID, 1) + 1 WHERE BILL_DATE = ? RETURNING LAST_ID";
// Adds the counts from both tables in one row, since RDB$DATABASE holds exactly one. Both
// placeholders take the same bill number, and a sum above 0 means a header or a line already uses
// it.
const char* const kNumberTaken =
    "SELECT (SELECT COUNT(*) FROM ADMINISTER_MASTER WHERE MASTERBILLID = ?)"
    " + (SELECT COUNT(*) FROM ADMINISTER_SUB WHERE MASTERBILLID = ?) FROM RDB$DATABASE";

// The placeholders follow the order of `columns`: for table T with columns A and B, the named form
// ends in VALUES (:A, :B) and the other in VALUES (?, ?). The raw side binds by position, so its
// values must come in that same order.
QString insertText(const QString& table, const QStringList& columns, bool named)
{
    QStringList params;
    for (const QString& c : columns)
        params << (named ? QLatin1Char(':') + c : QStringLiteral("?"));
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(", "), params.join(", "));
}

// One set of values that both sides of a comparison are built from. A value is tied to its column
// by position alone, so a change to a column list must reach the values too.
struct BillRows {
    QStringList lineColumns;
    QVector<QVariant> header;             // in kHeaderColumns order
    QVector<QVector<QVariant>> lines;     // in lineColumns order
};

// Null is tested first, because a null QVariant that has a number type would otherwise turn into
// 0. Doubles and integers both go as double, which is exact for whole numbers up to 2^53; other
// types go as text.
RawValue rawValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::monostate{};
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Int
        || v.metaType().id() == QMetaType::LongLong)
        return v.toDouble();
    return v.toString().toStdString();
}

// A stored bill's header and first line, copied into a bill of `lineCount` lines under a bench number.
BillRows billLike(const QString& number, int lineCount)
{
    BenchWorld& w = world();
    data::Query q(*w.reading, QStringLiteral("BenchSample"));
    // The number is taken from the lines' table, so the sample has at least one line to copy.
    // Bench numbers such as 209901010001 sort after '2099', which keeps an earlier run's bills
    // from becoming the sample.
    q.setSql(QStringLiteral("select first 1 MASTERBILLID from ADMINISTER_SUB where MASTERBILLID < '2099' "
                            "order by MASTERBILLID"));
    q.open();
    const QString sample = q.asString(QStringLiteral("MASTERBILLID"));
    q.close();

    BillRows rows;
    rows.lineColumns = bill::storedLineColumns();
    q.setSql(QStringLiteral("select * from ADMINISTER_MASTER where MASTERBILLID = :ID"));
    q.setParam(QStringLiteral("ID"), sample);
    q.open();
    for (const QString& c : kHeaderColumns)
        rows.header << q.value(c);
    q.close();
    // The sample's identity is replaced after the copy, by position. Each name looked up here and
    // in the line loop must be in its column list, because indexOf gives -1 for a missing one and
    // that is no valid index.
    rows.header[kHeaderColumns.indexOf("MASTERBILLID")] = number;
    rows.header[kHeaderColumns.indexOf("BILL_DATE")] = kSaveDate;
    rows.header[kHeaderColumns.indexOf("ACC_DATE")] = kSaveDate;

    q.setSql(QStringLiteral("select first 1 * from ADMINISTER_SUB where MASTERBILLID = :ID"));
    q.setParam(QStringLiteral("ID"), sample);
    q.open();
    QVector<QVariant> line;
    for (const QString& c : rows.lineColumns)
        line << q.value(c);
    q.close();
    // The lines are copies of one stored line and differ only in KEYINTIME. A zero count leaves a
    // bill with a header alone.
    for (int n = 0; n < lineCount; ++n) {
        QVector<QVariant> l = line;
        l[rows.lineColumns.indexOf("MASTERBILLID")] = number;
        l[rows.lineColumns.indexOf("BILL_DATE")] = kSaveDate;
        l[rows.lineColumns.indexOf("ACC_DATE")] = kSaveDate;
        // Minutes and seconds together give every line its own value: n = 75 becomes "08:01:15 75"
        // and n = 100 becomes "08:01:40 00". The last part alone repeats after 100 lines.
        l[rows.lineColumns.indexOf("KEYINTIME")] = QString::asprintf("08:%02d:%02d %02d", n / 60, n % 60, n % 100);
        rows.lines << l;
    }
    return rows;
}

const QString kHeaderStored =
    QStringLiteral("SELECT COUNT(*) AS N FROM ADMINISTER_MASTER WHERE MASTERBILLID = :MASTERBILLID");
const QString kDeleteLines = QStringLiteral("DELETE FROM ADMINISTER_SUB WHERE MASTERBILLID = :MASTERBILLID");
const QString kDeleteHeader = QStringLiteral("DELETE FROM ADMINISTER_MASTER WHERE MASTERBILLID = :MASTERBILLID");

// The save as the rules run it: one transaction of the writing connection, the stored bill replaced whole.
void BM_SaveBill_Query(benchmark::State& state)
{
    BenchWorld& w = world();
    // Reading the sample and building both insert texts happens before the timed loop, so the
    // figure covers the save alone.
    const BillRows rows = billLike(kOurBill, int(state.range(0)));
    const QString insertHeader = insertText("ADMINISTER_MASTER", kHeaderColumns, true);
    const QString insertLine = insertText("ADMINISTER_SUB", rows.lineColumns, true);
    data::Query sqlMaster(*w.writing, QStringLiteral("SQL_Master"));
    data::Query sqlSub(*w.writing, QStringLiteral("SQL_Sub"));
    const QString key = QStringLiteral("MASTERBILLID");
    // Looks for the stored bill, deletes it if found, then inserts the header and the lines, all
    // in one transaction. A second save of the same number would otherwise meet the rows of the
    // first.
    const auto save = [&] {
        data::Transaction transaction(*w.writing);
        sqlMaster.setSql(kHeaderStored);
        sqlMaster.setParam(key, kOurBill);
        sqlMaster.open();
        const bool stored = sqlMaster.asInteger(QStringLiteral("N")) > 0;
        sqlMaster.close();
        if (stored) {
            // The lines go before the header they belong to, and on the way in the header goes
            // first, so no line ever stands without its header.
            sqlSub.setSql(kDeleteLines);
            sqlSub.setParam(key, kOurBill);
            sqlSub.execute();
            sqlMaster.setSql(kDeleteHeader);
            sqlMaster.setParam(key, kOurBill);
            sqlMaster.execute();
        }
        sqlMaster.setSql(insertHeader);
        for (qsizetype c = 0; c < kHeaderColumns.size(); ++c)
            sqlMaster.setParam(kHeaderColumns[c], rows.header[c]);
        sqlMaster.execute();
        // Each line is a separate execute, so a 100-line bill costs 100 line inserts besides the
        // header's statements.
        for (const QVector<QVariant>& line : rows.lines) {
            sqlSub.setSql(insertLine);
            for (qsizetype c = 0; c < rows.lineColumns.size(); ++c)
                sqlSub.setParam(rows.lineColumns[c], line[c]);
            sqlSub.execute();
        }
        transaction.commit();
    };
    save();   // prepares, and leaves a stored bill for every timed save to replace
    // Created after the first save, so that save's preparations come before the watch and the
    // report speaks for the timed saves.
    PrepareWatch watch(w.writing.get(), w.writingId);
    for (auto _ : state)
        save();
    watch.report(state);
    state.counters["lines"] = double(rows.lines.size());
}

void BM_SaveBill_Raw(benchmark::State& state)
{
    BenchWorld& w = world();
    const BillRows rows = billLike(kRawBill, int(state.range(0)));
    // The values are converted to the raw form once, ahead of the timing, so the loop measures
    // binding and execution without the QVariant conversion.
    std::vector<RawValue> header;
    for (const QVariant& v : rows.header)
        header.push_back(rawValue(v));
    std::vector<std::vector<RawValue>> lines;
    for (const QVector<QVariant>& line : rows.lines) {
        lines.emplace_back();
        for (const QVariant& v : line)
            lines.back().push_back(rawValue(v));
    }
    const std::string number = kRawBill.toStdString();

    RawAttachment& a = *w.rawWriting;
    // The five statements are prepared in a transaction of their own and outlive its commit,
    // because a Firebird statement belongs to the attachment. Each save then runs them under a
    // fresh transaction without preparing again.
    Firebird::ITransaction* prep = a.begin(true);
    RawStatement stored(a, prep, "SELECT COUNT(*) FROM ADMINISTER_MASTER WHERE MASTERBILLID = ?");
    RawStatement deleteLines(a, prep, "DELETE FROM ADMINISTER_SUB WHERE MASTERBILLID = ?");
    RawStatement deleteHeader(a, prep, "DELETE FROM ADMINISTER_MASTER WHERE MASTERBILLID = ?");
    RawStatement insertHeader(a, prep, insertText("ADMINISTER_MASTER", kHeaderColumns, false).toStdString());
    RawStatement insertLine(a, prep, insertText("ADMINISTER_SUB", rows.lineColumns, false).toStdString());
    RawAttachment::commit(prep);

    // Takes the same steps in the same order as the save through data::Query, which is what makes
    // the two figures comparable. A step added to one side has to be added to the other.
    const auto save = [&] {
        Firebird::ITransaction* t = a.begin(false);
        try {
            stored.set(0, number);
            stored.fetchAll(t, 1);
            if (stored.firstInteger() > 0) {
                deleteLines.set(0, number);
                deleteLines.execute(t);
                deleteHeader.set(0, number);
                deleteHeader.execute(t);
            }
            // Parameter c is column c of the insert text, because the text and the values were
            // both built from kHeaderColumns.
            for (unsigned c = 0; c < header.size(); ++c)
                insertHeader.set(c, header[c]);
            insertHeader.execute(t);
            for (const auto& line : lines) {
                for (unsigned c = 0; c < line.size(); ++c)
                    insertLine.set(c, line[c]);
                insertLine.execute(t);
            }
            RawAttachment::commit(t);
        } catch (...) {
            // Ends the failed transaction so that its row locks are not left behind, then passes
            // the error on.
            RawAttachment::rollback(t);
            throw;
        }
    };
    // Leaves a stored bill behind, so every timed save takes the delete branch; without it the
    // first pass would be cheaper than the rest.
    save();
    PrepareWatch watch(nullptr, w.rawWritingId);
    for (auto _ : state)
        save();
    watch.report(state);
    state.counters["lines"] = double(lines.size());
}

void BM_DrawBillNumber_BillNumbering(benchmark::State& state)
{
    BenchWorld& w = world();
    data::Query sqlId(*w.writing, QStringLiteral("SQL_ID"));
    bill::BillNumbering numbering(*w.writing, sqlId);
    // The counter row for the date has to exist before a number is drawn, since the draw advances
    // a row and does not create one.
    numbering.ensureCounterRow(kOurNumberDate);
    // One draw before the watch and the loop keeps first-use costs out of the figure.
    benchmark::DoNotOptimize(numbering.drawNumber(kOurNumberDate));
    PrepareWatch watch(w.writing.get(), w.writingId);
    for (auto _ : state)
        benchmark::DoNotOptimize(numbering.drawNumber(kOurNumberDate));
    watch.report(state);
}

// The same two statements as the rules' draw: the locking update that takes the number, and the check that no
// stored bill holds it, then the commit.
void BM_DrawBillNumber_Raw(benchmark::State& state)
{
    BenchWorld& w = world();
    RawAttachment& a = *w.rawWriting;
    const std::string date = kRawNumberDate.toStdString();
    Firebird::ITransaction* t = a.begin(false);
    RawStatement advance(a, t, kAdvanceCounter);
    RawStatement exists(a, t, kNumberTaken);
    {
        // Creates the date's counter row only if there is none, so a later run goes on counting
        // from where the last one stopped. The inner block lets both helper statements go before
        // the transaction that prepared them is committed.
        RawStatement count(a, t, "SELECT COUNT(*) FROM TEMP_ADMINIID WHERE BILL_DATE = ?");
        count.set(0, date);
        count.fetchAll(t, 1);
        if (count.firstInteger() == 0) {
            RawStatement insert(a, t, "INSERT INTO TEMP_ADMINIID (BILL_DATE, LAST_ID) VALUES (?, 1)");
            insert.set(0, date);
            insert.execute(t);
        }
    }
    RawAttachment::commit(t);
    // Cuts the slashes out of the date: "2099/12/30" gives "20991230", the first eight characters
    // of the bill number.
    const std::string prefix = date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2);
    // Each draw is a whole transaction. The counter moves on with every pass, so no two passes
    // check the same number.
    const auto draw = [&] {
        Firebird::ITransaction* tx = a.begin(false);
        try {
            advance.set(0, date);
            advance.execute(tx);
            char sequence[24];
            // A returned 2 becomes "0001" and the number 209912300001. The width is a minimum, so
            // from 10000 on the sequence has five digits and the number grows longer.
            std::snprintf(sequence, sizeof sequence, "%04lld", advance.firstInteger() - 1);
            const std::string number = prefix + sequence;
            exists.set(0, number);
            exists.set(1, number);
            exists.fetchAll(tx, 1);
            benchmark::DoNotOptimize(exists.firstInteger());
            // The commit keeps the advanced counter and releases its row lock for the next draw.
            RawAttachment::commit(tx);
        } catch (...) {
            RawAttachment::rollback(tx);
            throw;
        }
    };
    draw();
    PrepareWatch watch(nullptr, w.rawWritingId);
    for (auto _ : state)
        draw();
    watch.report(state);
}

} // namespace

// Times one save of a new bill in raw statements and returns the milliseconds. Preparation comes
// before the clock starts and the removal of the bill after it stops. The counter is not set back,
// so a second call draws the next number.
double rawNewBillSaveMs(int lineCount)
{
    BenchWorld& w = world();
    RawAttachment& a = *w.rawWriting;
    const std::string date = kRawNewBillDate.toStdString();
    const std::string prefix = date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2);
    // The bill's rows with the number left to the draw: its column in the header and in every line.
    const BillRows rows = billLike(QString::fromStdString(prefix + "0000"), lineCount);
    // The two positions where the drawn number replaces the "0000" placeholder when the values are
    // bound.
    const unsigned headerNumber = unsigned(kHeaderColumns.indexOf("MASTERBILLID"));
    const unsigned lineNumber = unsigned(rows.lineColumns.indexOf("MASTERBILLID"));

    // The save re-posts every line first, and each post looks up the line's stock and average cost on the reading
    // connection.
    RawStatement stock(*w.rawReading, w.rawReadTransaction,
                       "select NOW_QTY from STORE_QTY where PROD_ID = ? and STOCK_ID = ?");
    RawStatement averageCost(*w.rawReading, w.rawReadTransaction, "select AVG_COST from PRODUCT where PROD_ID = ?");
    const std::string stockId = "01";

    Firebird::ITransaction* prep = a.begin(false);
    RawStatement advance(a, prep, kAdvanceCounter);
    RawStatement exists(a, prep, kNumberTaken);
    RawStatement stored(a, prep, "SELECT COUNT(*) FROM ADMINISTER_MASTER WHERE MASTERBILLID = ?");
    RawStatement insertHeader(a, prep, insertText("ADMINISTER_MASTER", kHeaderColumns, false).toStdString());
    RawStatement insertLine(a, prep, insertText("ADMINISTER_SUB", rows.lineColumns, false).toStdString());
    RawStatement removeBill(a, prep, "DELETE FROM ADMINISTER_MASTER WHERE MASTERBILLID = ?");
    {
        RawStatement count(a, prep, "SELECT COUNT(*) FROM TEMP_ADMINIID WHERE BILL_DATE = ?");
        count.set(0, date);
        count.fetchAll(prep, 1);
        if (count.firstInteger() == 0) {
            RawStatement insert(a, prep, "INSERT INTO TEMP_ADMINIID (BILL_DATE, LAST_ID) VALUES (?, 1)");
            insert.set(0, date);
            insert.execute(prep);
        }
    }
    RawAttachment::commit(prep);

    const auto started = std::chrono::steady_clock::now();
    for (qsizetype n = 0; n < rows.lines.size(); ++n) {
        const std::string code = w.rawProductIds[std::size_t(n) % w.rawProductIds.size()];
        stock.set(0, code);
        stock.set(1, stockId);
        stock.fetchAll(w.rawReadTransaction, 1);
        averageCost.set(0, code);
        averageCost.fetchAll(w.rawReadTransaction, 1);
    }
    // The number is drawn and committed in its own transaction before the bill is written, so the
    // counter row is not locked during the inserts. If the save fails afterwards, that number
    // stays used.
    Firebird::ITransaction* t = a.begin(false);
    std::string number;
    try {
        advance.set(0, date);
        advance.execute(t);
        char sequence[24];
        std::snprintf(sequence, sizeof sequence, "%04lld", advance.firstInteger() - 1);
        number = prefix + sequence;
        exists.set(0, number);
        exists.set(1, number);
        exists.fetchAll(t, 1);
        RawAttachment::commit(t);
        t = a.begin(false);
        // The count is fetched but not read, since a newly drawn number has no bill to replace; it
        // runs for its share of the time.
        stored.set(0, number);
        stored.fetchAll(t, 1);
        // Here the conversion to raw values falls inside the timed part, unlike in
        // BM_SaveBill_Raw.
        for (unsigned c = 0; c < unsigned(rows.header.size()); ++c)
            insertHeader.set(c, c == headerNumber ? RawValue(number) : rawValue(rows.header[c]));
        insertHeader.execute(t);
        for (const QVector<QVariant>& line : rows.lines) {
            for (unsigned c = 0; c < unsigned(line.size()); ++c)
                insertLine.set(c, c == lineNumber ? RawValue(number) : rawValue(line[c]));
            insertLine.execute(t);
        }
        RawAttachment::commit(t);
    } catch (...) {
        if (t)
            RawAttachment::rollback(t);
        throw;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();

    // Its lines go with it (ON DELETE CASCADE).
    t = a.begin(false);
    // Removing the bill outside the timing leaves the tables as they were for the next call, apart
    // from the counter.
    removeBill.set(0, number);
    removeBill.execute(t);
    RawAttachment::commit(t);
    return ms;
}

// Registered pair by pair, so each of our figures runs right after its raw counterpart.
BENCHMARK(BM_SaveBill_Raw)->Arg(20)->Unit(benchmark::kMillisecond);
// The argument is the number of lines, read in the benchmark as state.range(0).
BENCHMARK(BM_SaveBill_Query)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBill_Raw)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBill_Query)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawBillNumber_Raw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawBillNumber_BillNumbering)->Unit(benchmark::kMicrosecond);

} // namespace bench
