// The bill window's wiring without widgets: the bill list, read in packets, lists a bill stored meanwhile once.
#include "WiringFixture.h"

#include "bill/rules/BillProviders.h"
#include "bill/rules/PacketedBillList.h"
#include "data/Field.h"
#include "data/SqlProvider.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using billtest::WiringFixture;

// A customer, a product and `count` stored bills dated before the new bill, whose number therefore sorts after all of them.
QString storedBills(int count)
{
    return QStringLiteral(
               "INSERT INTO CUSTOMER (CUST_ID, CUST_NAME, STATE, TAX_KIND, PRICE_FLAG, SALES_ID)"
               " VALUES ('C001', '大同商行', 'False', '0', '0', 'E01')\n;\n"
               "INSERT INTO EMPLOYEE (EMPLOYEE_ID, EMPLOYEE_NAME) VALUES ('E01', '王小明')\n;\n"
               "INSERT INTO PRODUCT (PROD_ID, PROD_NAME, UNITNAME, PACK1_QTY, PACK2_QTY, SALE_PRICE, PSALE_PRICE)"
               " VALUES ('A0001', '礦泉水', '瓶', 1, 1, 20, 20)\n;\n"
               "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN"
               " INSERT INTO ADMINISTER_MASTER (MASTERBILLID, BILL_DATE, CUST_ID)"
               " VALUES ('20050101' || LPAD(:I, 4, '0'), '2005/01/01', 'C001'); I = I + 1; END END\n;\n")
        .arg(count);
}

// A new bill for C001 with one line of A0001, saved as the window saves it.
void storeNewBill(WiringFixture& f)
{
    f.master.append();
    f.master.fieldByName(QStringLiteral("CUST_ID")).setValue(QStringLiteral("C001"));
    f.lines.append();
    f.lines.fieldByName(QStringLiteral("TEMPPRODID")).setValue(QStringLiteral("A0001"));
    f.lines.post();
    f.master.post();
}

QStringList numbers(const data::Dataset& list)
{
    QStringList values;
    const int column = list.fieldByName(QStringLiteral("MASTERBILLID")).index();
    for (int row = 0; row < list.recordCount(); ++row)
        values << list.textAt(row, column);
    return values;
}

TEST(BillList, BillStoredWhileTheListIsReadListedOnce)
{
    constexpr int packet = bill::PacketedBillList::kPacketRecords;
    const QString stored = QStringLiteral("200503290001");
    struct Case {
        const char* name;
        int bills;
    } cases[] = {
        {"list read whole at open", 3},
        {"list partly read at open", packet + 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WiringFixture f(storedBills(c.bills), bill::BillWiring::Rules::All);
        ASSERT_EQ(f.master.recordCount(), std::min(c.bills, packet));

        storeNewBill(f);
        ASSERT_TRUE(f.messages.shown.isEmpty()) << f.messages.shown.join(u'|').toStdString();
        ASSERT_EQ(f.master.fieldByName(QStringLiteral("MASTERBILLID")).asString(), stored);

        // Reading on reaches the stored bill by its number: it stays where it was added.
        f.master.fetchAll();
        EXPECT_EQ(f.master.recordCount(), c.bills + 1);
        EXPECT_EQ(numbers(f.master).count(stored), 1);

        // A fresh read lists it once, in its place.
        f.master.close();
        f.master.open();
        f.master.fetchAll();
        EXPECT_EQ(f.master.recordCount(), c.bills + 1);
        EXPECT_EQ(numbers(f.master).count(stored), 1);
        EXPECT_EQ(numbers(f.master).constLast(), stored);
    }
}

// The bill list over many bills is a window read by bill number: each move lands on the same bill, with the same end
// flags, as on the list read whole, and the window holds few rows however far the cursor goes.
TEST(BillList, MovesOverTheWindowLandWhereTheyDoOnTheWholeList)
{
    constexpr int packet = bill::PacketedBillList::kPacketRecords;
    constexpr int bills = 5 * packet + 37;
    WiringFixture f(storedBills(bills), bill::BillWiring::Rules::All);
    data::Dataset whole(QStringLiteral("CDS_Whole"));
    whole.setFieldDefs({f.master.fieldByName(QStringLiteral("MASTERBILLID")).def()});
    whole.setProvider(std::make_shared<data::SqlProvider>(f.reading));
    whole.setCommandText(bill::kBillListStatement);
    whole.open();

    const auto number = [](int i) { return QStringLiteral("20050101%1").arg(i, 4, 10, QLatin1Char('0')); };
    const auto times = [](int n, void (data::Dataset::*move)()) {
        return [=](data::Dataset& ds) {
            for (int i = 0; i < n; ++i)
                (ds.*move)();
        };
    };
    const auto locate = [&](int i) {
        return [=](data::Dataset& ds) { EXPECT_TRUE(ds.locate(QStringLiteral("MASTERBILLID"), number(i))); };
    };
    const struct {
        const char* name;
        std::function<void(data::Dataset&)> run;
        int lands;
    } moves[] = {
        {"last", &data::Dataset::last, bills},
        {"prior across the window's start", times(packet + 3, &data::Dataset::prior), bills - packet - 3},
        {"first", &data::Dataset::first, 1},
        {"locate far on", locate(2 * packet + 11), 2 * packet + 11},
        {"prior from there", &data::Dataset::prior, 2 * packet + 10},
        {"refresh", &data::Dataset::refresh, 2 * packet + 10},
        {"next across two packets", times(2 * packet + 5, &data::Dataset::next), 4 * packet + 15},
        {"prior back across three", times(3 * packet, &data::Dataset::prior), packet + 15},
        {"next past the last", times(4 * packet + 30, &data::Dataset::next), bills},
        {"prior before the first", times(bills + 2, &data::Dataset::prior), 1},
    };
    const QString key = QStringLiteral("MASTERBILLID");
    for (const auto& m : moves) {
        SCOPED_TRACE(m.name);
        m.run(f.master);
        m.run(whole);
        EXPECT_EQ(f.master.fieldByName(key).asString(), number(m.lands));
        EXPECT_EQ(whole.fieldByName(key).asString(), number(m.lands));
        EXPECT_EQ(f.master.bof(), whole.bof());
        EXPECT_EQ(f.master.eof(), whole.eof());
        EXPECT_LE(f.master.recordCount(), 5 * packet);
    }
    // A bill that is not there leaves the cursor where it was, after one look-up.
    EXPECT_FALSE(f.master.locate(key, QStringLiteral("200501019999")));
    EXPECT_EQ(f.master.fieldByName(key).asString(), number(1));
}

// A bill stored while the list holds only its first rows, then a walk to the end: the bill stays where it was added
// and the walk does not meet it a second time in its place at the end.
TEST(BillList, BillStoredEarlyIsMetOnceWalkingThroughTheWindow)
{
    constexpr int packet = bill::PacketedBillList::kPacketRecords;
    constexpr int bills = 5 * packet;
    const QString stored = QStringLiteral("200503290001");
    const QString key = QStringLiteral("MASTERBILLID");
    WiringFixture f(storedBills(bills), bill::BillWiring::Rules::All);
    storeNewBill(f);
    ASSERT_EQ(f.master.fieldByName(key).asString(), stored);
    f.master.first();
    int met = 0;
    int walked = 0;
    for (bool more = true; more; more = !f.master.eof()) {
        met += f.master.fieldByName(key).asString() == stored;
        ++walked;
        f.master.next();
        if (f.master.eof())
            break;
    }
    EXPECT_EQ(met, 1);
    EXPECT_EQ(walked, bills + 1);
    // Everything is read now: the last row is the last bill read, as on a list read whole.
    f.master.last();
    EXPECT_EQ(f.master.fieldByName(key).asString(), QStringLiteral("20050101%1").arg(bills));
    EXPECT_LE(f.master.recordCount(), 5 * packet);
}

// Saving at the last bill, moving away and back, deleting it: the list shows each bill once, in its place.
TEST(BillList, SaveAndDeleteOverTheWindowKeepTheListWhole)
{
    constexpr int packet = bill::PacketedBillList::kPacketRecords;
    constexpr int bills = 3 * packet;
    const QString stored = QStringLiteral("200503290001");
    const QString key = QStringLiteral("MASTERBILLID");
    WiringFixture f(storedBills(bills), bill::BillWiring::Rules::All);
    f.master.last();
    storeNewBill(f);
    ASSERT_TRUE(f.messages.shown.isEmpty()) << f.messages.shown.join(u'|').toStdString();
    ASSERT_EQ(f.master.fieldByName(key).asString(), stored);
    EXPECT_EQ(f.master.changeCount(), 0);
    EXPECT_EQ(numbers(f.master).count(stored), 1);

    f.master.first();
    f.master.last();
    EXPECT_EQ(f.master.fieldByName(key).asString(), stored);
    EXPECT_EQ(numbers(f.master).count(stored), 1);
    f.master.refresh();
    EXPECT_EQ(f.master.fieldByName(key).asString(), stored);

    f.messages.answers = {true};
    f.master.deleteRecord();
    EXPECT_EQ(f.master.fieldByName(key).asString(), QStringLiteral("20050101%1").arg(bills));
    f.master.refresh();
    EXPECT_EQ(f.master.fieldByName(key).asString(), QStringLiteral("20050101%1").arg(bills));
    f.master.last();
    EXPECT_EQ(numbers(f.master).count(stored), 0);
}

} // namespace
