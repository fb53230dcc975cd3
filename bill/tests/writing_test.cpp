// What reaches the writing connection: when it connects, a number drawn in a transaction that fails, and the
// accounting date an edited bill must show before it is saved.
#include "BillFixture.h"

#include "bill/Texts.h"
#include "data/Connection.h"
#include "data/Errors.h"

#include <gtest/gtest.h>

using namespace billtest;
namespace texts = bill::texts;

namespace {

// Two stored bills of C001 (one line each), both open and editable.
const char* const StoredBills = R"SQL(
INSERT INTO ADMINISTER_MASTER (MASTERBILLID, BILL_DATE, ACC_DATE, CUST_ID, SALES_ID, SALES_NAME, STOCK_ID, STORE_ID,
  TAX_KIND, PRICE_FLAG, TOTAL_AMT, TOTAL_TAX, TOTAL_MONEY, TOTAL_DISCOUNT, NOW_REC, SURPLUS, RECED_AMT)
  VALUES ('200503280001', '2005/03/28', '2005/03/28', 'C001', 'E01', '王小明', '01', 'S01', '0', '1',
  10, 0, 10, 0, 0, 10, 0)
;
INSERT INTO ADMINISTER_SUB (MASTERBILLID, KEYINTIME, PROD_ID, AMT, U_PRICE, SALE_PRICE)
  VALUES ('200503280001', '10:00:01 00', 'P1', 10, 10, 10)
;
INSERT INTO ADMINISTER_MASTER (MASTERBILLID, BILL_DATE, ACC_DATE, CUST_ID, SALES_ID, SALES_NAME, STOCK_ID, STORE_ID,
  TAX_KIND, PRICE_FLAG, TOTAL_AMT, TOTAL_TAX, TOTAL_MONEY, TOTAL_DISCOUNT, NOW_REC, SURPLUS, RECED_AMT)
  VALUES ('200503280002', '2005/03/28', '2005/03/28', 'C001', 'E01', '王小明', '01', 'S01', '0', '1',
  20, 0, 20, 0, 0, 20, 0)
;
INSERT INTO ADMINISTER_SUB (MASTERBILLID, KEYINTIME, PROD_ID, AMT, U_PRICE, SALE_PRICE)
  VALUES ('200503280002', '10:00:01 00', 'P2', 20, 20, 20)
;
)SQL";

QString warning(const QString& text)
{
    return QStringLiteral("warning:") + text;
}

} // namespace

// The writing connection serves the counter and the save only, and connects at its first statement: opening the
// window, moving through the bills and their lines, and deleting one leave it unconnected.
TEST(WritingConnection, ConnectsOnlyForTheCounterOrTheSave)
{
    const struct {
        const char* name;
        std::function<void(BillFixture&)> write;
    } cases[] = {
        {"a stored bill edited and saved",
         [](BillFixture& f) {
             f.master.edit();
             f.master.fieldByName(QStringLiteral("NOTE")).setValue(QStringLiteral("改過"));
             f.master.post();
         }},
        {"a new bill's date", [](BillFixture& f) { f.master.append(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BillFixture f;
        data::Connection& writing = *f.wiring.SQLConnection2;
        EXPECT_FALSE(writing.isConnected());
        f.db.execute(QString::fromUtf8(StoredBills));
        f.openLists();
        f.master.last();
        f.master.first();
        ASSERT_EQ(f.lines.recordCount(), 1);
        f.messages.answers.push_back(true);
        f.master.deleteRecord();
        ASSERT_EQ(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_MASTER")), 1);
        EXPECT_FALSE(writing.isConnected());

        c.write(f);
        EXPECT_TRUE(writing.isConnected());
    }
}

// A draw whose transaction fails after the counter was advanced is rolled back whole: the counter keeps its value,
// the save that drew it stores nothing and keeps the new bill, and the next draw gets the number the failed one
// would have had.
TEST(Numbering, FailedDrawRollsBackAndLeavesTheCounter)
{
    BillFixture f;
    // The commit of a transaction that has advanced the counter past 5 fails, until a thaw row is stored. An
    // attachment reads the database's triggers when it connects (and keeps them): the writing connection connects
    // after this, at the new bill's date.
    f.db.execute(QStringLiteral(
        "CREATE EXCEPTION E_COUNTER_FROZEN 'the counter is frozen'\n;\n"
        "CREATE TRIGGER T_COUNTER_FROZEN ON TRANSACTION COMMIT AS BEGIN "
        "IF (EXISTS (SELECT 1 FROM TEMP_ADMINIID WHERE BILL_DATE = '2005/03/29' AND LAST_ID > 5)"
        " AND NOT EXISTS (SELECT 1 FROM TEMP_ADMINIID WHERE BILL_DATE = 'thaw')) THEN "
        "EXCEPTION E_COUNTER_FROZEN; END\n;\n"));
    ASSERT_FALSE(f.wiring.SQLConnection2->isConnected());
    f.newBillWithLine();
    const QString date = QStringLiteral("2005/03/29");
    f.db.execute(QStringLiteral("UPDATE TEMP_ADMINIID SET LAST_ID = 5 WHERE BILL_DATE = '2005/03/29'\n;\n"));

    EXPECT_THROW(f.numbering->drawNumber(date), data::DbError);
    EXPECT_EQ(f.counter(date), 5);

    f.messages.shown.clear();
    EXPECT_THROW(f.master.post(), data::DbError);
    EXPECT_EQ(f.master.state(), data::DatasetState::Insert);
    EXPECT_EQ(f.counter(date), 5);
    EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_MASTER")), 0);

    f.db.execute(QStringLiteral("INSERT INTO TEMP_ADMINIID (BILL_DATE, LAST_ID) VALUES ('thaw', 1)\n;\n"));
    f.master.post();
    EXPECT_EQ(f.master.fieldByName(QStringLiteral("MASTERBILLID")).asString(), QStringLiteral("200503290005"));
    EXPECT_EQ(f.counter(date), 6);
    EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_MASTER WHERE MASTERBILLID = '200503290005'")),
              1);
}

// An edited bill keeps the accounting date it shows, so one that shows none is refused before anything is
// written; a new bill's accounting date follows its bill date and needs none shown.
TEST(Save, EditedBillWithoutAccountDateIsRefused)
{
    BillFixture f;
    f.db.execute(QString::fromUtf8(StoredBills));
    f.openLists();
    f.master.edit();
    f.master.fieldByName(QStringLiteral("NOTE")).setValue(QStringLiteral("改過"));
    f.view.blankAccountDate = true;
    EXPECT_THROW(f.master.post(), data::Abort);
    EXPECT_EQ(f.messages.shown, QStringList{warning(texts::kNoAccountDate)});
    EXPECT_EQ(f.master.state(), data::DatasetState::Edit);
    EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_MASTER WHERE NOTE = '改過'")), 0);
    EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_SUB")), 2);
    f.master.cancel();

    f.messages.shown.clear();
    f.newBillWithLine();
    f.master.post();
    EXPECT_TRUE(f.messages.shown.isEmpty()) << f.messages.shown.join(u'\n').toStdString();
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT ACC_DATE FROM ADMINISTER_MASTER WHERE MASTERBILLID = '200503290001'"))
                  .toString(),
              QStringLiteral("2005/03/29"));
}
