// The save over a slow link: its round trips whatever the bill's size, the bill stored whole, and the number drawn
// inside the save's first statement by the same rules as drawNumber.
#include "BillFixture.h"

#include "data/Connection.h"
#include "data/Transaction.h"

#include <gtest/gtest.h>

using namespace billtest;

namespace {

const QString kDate = QStringLiteral("2005/03/29");

// A new bill of n lines (P1, 1 each), saved; returns the writing connection's round trips of the save.
quint64 saveNewBill(BillFixture& f, int lines)
{
    f.master.append();
    f.master.fieldByName(QStringLiteral("CUST_ID")).setValue(QStringLiteral("C001"));
    for (int i = 0; i < lines; ++i)
        f.appendLine(QStringLiteral("P1"), 1, 1, 1);
    f.master.fieldByName(QStringLiteral("TOTAL_MONEY")).setValue(double(lines));
    const quint64 before = f.context.writing->roundTrips();
    f.master.post();
    return f.context.writing->roundTrips() - before;
}

bill::BillNumbering::SaveReads drawInTransaction(BillFixture& f, const QString& date, const QStringList& ids = {})
{
    data::Transaction transaction(*f.context.writing);
    auto reads = f.numbering->drawWithChecks(date, ids, QStringLiteral("01"));
    transaction.commit();
    return reads;
}

} // namespace

// Start, the draw with the re-post's checks, the bill's block, commit: four, from one line to a block's worth; each
// further block of lines one more. The statements are prepared by a first save of the same size.
TEST(SaveRoundTrips, FourUpToABlockOfLinesThenOnePerBlock)
{
    const struct {
        int lines;
        quint64 trips;
    } cases[] = {{1, 4}, {5, 4}, {20, 4}, {24, 4}, {30, 5}, {60, 6}};
    for (const auto& c : cases) {
        BillFixture f;
        saveNewBill(f, c.lines);
        EXPECT_EQ(saveNewBill(f, c.lines), c.trips) << c.lines << " lines";
        const QString number = f.master.fieldByName(QStringLiteral("MASTERBILLID")).asString();
        EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) AS N FROM ADMINISTER_SUB WHERE MASTERBILLID = '%1'")
                              .arg(number)),
                  c.lines)
            << c.lines << " lines";
        EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) AS N FROM ADMINISTER_MASTER")), 2) << c.lines << " lines";
    }
}

// An edited bill of many lines loses lines and keeps the others: the first block clears the stored rows, so
// nothing of the longer version is left behind.
TEST(SaveRoundTrips, EditedBillIsReplacedWhole)
{
    BillFixture f;
    saveNewBill(f, 30);
    const QString number = f.master.fieldByName(QStringLiteral("MASTERBILLID")).asString();
    f.master.edit();
    for (int i = 0; i < 25; ++i) {
        f.lines.last();
        f.lines.deleteRecord();
    }
    f.master.post();
    EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) AS N FROM ADMINISTER_SUB WHERE MASTERBILLID = '%1'").arg(number)),
              5);
    EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) AS N FROM ADMINISTER_MASTER")), 1);
}

// The draw inside the save's statement follows drawNumber's rules: a missing counter row is made, numbers held by
// stored bills are passed over, a counter at 0 never yields sequence 0, a sequence past 9999
// keeps its digits.
TEST(SaveNumbering, DrawnLikeDrawNumber)
{
    const struct {
        const char* name;
        const char* rows;
        QStringList expected;
        int counterAfter;
    } cases[] = {
        {"no counter row", "", {QStringLiteral("200503290001"), QStringLiteral("200503290002")}, 3},
        {"taken numbers",
         "INSERT INTO TEMP_ADMINIID (BILL_DATE, LAST_ID) VALUES ('2005/03/29', 1)\n;\n"
         "INSERT INTO ADMINISTER_MASTER (MASTERBILLID, BILL_DATE) VALUES ('200503290001', '2005/03/29')\n;\n"
         "INSERT INTO ADMINISTER_MASTER (MASTERBILLID, BILL_DATE) VALUES ('200503290002', '2005/03/29')\n;\n"
         "INSERT INTO ADMINISTER_MASTER (MASTERBILLID, BILL_DATE) VALUES ('200503290004', '2005/03/29')\n;\n",
         {QStringLiteral("200503290003"), QStringLiteral("200503290005")}, 6},
        {"counter at zero", "INSERT INTO TEMP_ADMINIID (BILL_DATE, LAST_ID) VALUES ('2005/03/29', 0)\n;\n",
         {QStringLiteral("200503290001")}, 2},
        {"past 9999", "INSERT INTO TEMP_ADMINIID (BILL_DATE, LAST_ID) VALUES ('2005/03/29', 10000)\n;\n",
         {QStringLiteral("2005032910000")}, 10001},
    };
    for (const auto& c : cases) {
        BillFixture f;
        if (*c.rows)
            f.db.execute(QString::fromUtf8(c.rows));
        for (const QString& expected : c.expected)
            EXPECT_EQ(drawInTransaction(f, kDate).number, expected) << c.name;
        EXPECT_EQ(f.counter(kDate), c.counterAfter) << c.name;
    }
}

// The number is the draw's own: committed at once, so a save that goes no further leaves the counter advanced
// (the window keeps the number for its next attempt), and the counter row is not held locked by the save.
TEST(SaveNumbering, DrawCommittedWhateverBecomesOfTheSave)
{
    BillFixture f;
    {
        data::Transaction transaction(*f.context.writing);
        EXPECT_EQ(f.numbering->drawWithChecks(kDate, {}, QStringLiteral("01")).number,
                  QStringLiteral("200503290001"));
        EXPECT_EQ(f.counter(kDate), 2);   // seen from another attachment while the save's transaction is open
        transaction.rollback();
    }
    EXPECT_EQ(f.counter(kDate), 2);
}

// Without a date nothing is drawn; the stock and cost come back per product, empty where the row or value is missing.
TEST(SaveNumbering, ChecksWithoutDraw)
{
    BillFixture f;
    f.db.execute(QStringLiteral("INSERT INTO STORE_QTY (PROD_ID, STOCK_ID, NOW_QTY) VALUES ('P1', '01', 7)\n;\n"
                                "INSERT INTO PRODUCT (PROD_ID, AVG_COST) VALUES ('P1', 3.5)\n;\n"));
    const auto reads = drawInTransaction(f, {}, {QStringLiteral("P1"), QStringLiteral("P1"), QStringLiteral("NONE")});
    EXPECT_TRUE(reads.number.isEmpty());
    EXPECT_EQ(f.counter(kDate), -1);
    ASSERT_EQ(reads.stockAndCost.size(), 2);
    EXPECT_EQ(reads.stockAndCost.value(QStringLiteral("P1")).first.toDouble(), 7);
    EXPECT_EQ(reads.stockAndCost.value(QStringLiteral("P1")).second.toDouble(), 3.5);
    EXPECT_TRUE(reads.stockAndCost.value(QStringLiteral("NONE")).first.isNull());
    EXPECT_TRUE(reads.stockAndCost.value(QStringLiteral("NONE")).second.isNull());
}
