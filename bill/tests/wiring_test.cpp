// The bill window's wiring without widgets: the bill list, read in packets, lists a bill stored meanwhile once.
#include "WiringFixture.h"

#include "bill/rules/PacketedBillList.h"
#include "data/Field.h"

#include <gtest/gtest.h>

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

        f.master.append();
        f.master.fieldByName(QStringLiteral("CUST_ID")).setValue(QStringLiteral("C001"));
        f.lines.append();
        f.lines.fieldByName(QStringLiteral("TEMPPRODID")).setValue(QStringLiteral("A0001"));
        f.lines.post();
        f.master.post();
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

} // namespace
