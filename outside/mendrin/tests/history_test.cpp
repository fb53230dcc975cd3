// A customer's sales history read from the bill tables: by the header's customer, newest bill first.
#include "outside/mendrin/tests/HistoryFixture.h"
#include "outside/mendrin/SalesHistory.h"

#include "data/Connection.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace mendrin;

namespace {

// Runs readCustomerHistory directly against a test database, without a window or a link. SetUp
// loads the fixture rows and gives the connection its parameters through a callback, so the
// database must exist before the first read. The tests then vary the customer code and the limit
// and check the lines, their order and the two flags.
class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        database.execute(QString::fromUtf8(mendrintest::kFixture));
        connection.setParamsSource([this] { return database.params(); });
    }
    void TearDown() override { connection.close(); }

    // Declared before the connection: members are destroyed in reverse, so the connection goes
    // first.
    testsupport::TestDatabase database;
    data::Connection connection{QStringLiteral("SQLConnection1"), data::Connection::Role::Reading};
};

} // namespace

TEST_F(HistoryTest, TheCustomersLinesNewestBillFirstInTheirKeyedOrder)
{
    const CustomerHistory history = readCustomerHistory(connection, QStringLiteral("C001"), 500);
    EXPECT_TRUE(history.known);
    EXPECT_EQ(history.custName, QStringLiteral("大安商行"));
    EXPECT_FALSE(history.truncated);
    // An ASSERT, because the indexes below would run past a shorter list.
    ASSERT_EQ(history.lines.size(), 3);
    EXPECT_EQ(history.lines[0].billId, QStringLiteral("202506030001"));
    EXPECT_EQ(history.lines[0].billDate, QStringLiteral("2025/06/03"));
    EXPECT_EQ(history.lines[1].billId, QStringLiteral("202506010001"));
    EXPECT_EQ(history.lines[1].prodId, QStringLiteral("A0001"));
    const HistoryLine& second = history.lines[2];   // the line without a customer of its own counts by its header
    EXPECT_EQ(second.prodId, QStringLiteral("A0004"));
    EXPECT_EQ(second.prodName, QStringLiteral("餅乾"));
    EXPECT_EQ(second.quantity, 1.5);
    EXPECT_EQ(second.unit, QStringLiteral("包"));
    EXPECT_EQ(second.price, 35.5);
    // 1.5 at 35.5 is 53.25; all three are exact in binary, so plain equality holds.
    EXPECT_EQ(second.amount, 53.25);
}

TEST_F(HistoryTest, CustomersWithoutBillsUnknownOrEmpty)
{
    struct Case {
        const char* custId;
        bool known;
        const char* name;
    };
    // C009 exists but has no bills, and C404 does not exist. The empty code returns before any
    // query, as do C0000000001 and the quoted text, both eleven bytes against the ten allowed.
    // c001 shows that case counts.
    for (const Case& c : {Case{"C009", true, "永和超市"}, Case{"C404", false, ""}, Case{"", false, ""}, Case{"C0000000001", false, ""},
                          Case{"c001", false, ""}, Case{"' or 1=1 --", false, ""}}) {
        const CustomerHistory history = readCustomerHistory(connection, QString::fromUtf8(c.custId), 500);
        EXPECT_EQ(history.known, c.known) << c.custId;
        EXPECT_EQ(history.custName, QString::fromUtf8(c.name)) << c.custId;
        EXPECT_TRUE(history.lines.isEmpty()) << c.custId;
    }
}

TEST_F(HistoryTest, OnlyTheNewestLinesUpToTheLimit)
{
    // With limit 2 the query asks for three rows; the third is not listed but sets truncated.
    const CustomerHistory two = readCustomerHistory(connection, QStringLiteral("C001"), 2);
    ASSERT_EQ(two.lines.size(), 2);
    EXPECT_TRUE(two.truncated);
    EXPECT_EQ(two.lines[0].billId, QStringLiteral("202506030001"));
    // With limit 3 it asks for four and finds three, so an exact fit is not reported as truncated.
    const CustomerHistory three = readCustomerHistory(connection, QStringLiteral("C001"), 3);
    EXPECT_EQ(three.lines.size(), 3);
    EXPECT_FALSE(three.truncated);
}
