// The line grid's hint texts, read from a small database, and when they are read again.
#include "bill/lines/GridHints.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

const char* const Fixture = R"SQL(
INSERT INTO PRODUCT (PROD_ID, NOW_QTY, SALE_PRICE, PSALE_PRICE, STD_COST, AVG_COST) VALUES ('P1', 120, 100, 90, 60, 62.5);
INSERT INTO PRODUCT (PROD_ID, NOW_QTY, SALE_PRICE, PSALE_PRICE, STD_COST, AVG_COST) VALUES ('P2', 7.25, 99.999, 0.5, NULL, 62.456);
INSERT INTO STORE_QTY (PROD_ID, STOCK_ID, NOW_QTY) VALUES ('P1', '01', 30);
INSERT INTO STORE_QTY (PROD_ID, STOCK_ID, NOW_QTY) VALUES ('P1', '02', 90);
)SQL";

class GridHintsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.execute(QString::fromUtf8(Fixture));
        const data::ConnectionParams params = db.params();
        reading.setParamsSource([params] { return params; });
        reading.open();
    }

    static bill::HintPlace at(int pointerRow, const char* field, const char* prodId, const char* stockId = "01")
    {
        bill::HintPlace place;
        place.pointerRow = pointerRow;
        place.pointerColumn = 3;
        place.cursorRow = 0;
        place.selectedField = QString::fromLatin1(field);
        place.prodId = QString::fromLatin1(prodId);
        place.stockId = QString::fromLatin1(stockId);
        return place;
    }

    testsupport::TestDatabase db;
    data::Connection reading{QStringLiteral("SQLConnection1"), data::Connection::Role::Reading};
    data::Query query{reading, QStringLiteral("SQLQuery1")};
    bill::GridHints hints{query};
};

TEST_F(GridHintsTest, TextsForTheQuantityAndPriceColumns)
{
    const struct {
        const char* name;
        bill::HintPlace place;
        const char* text;
    } cases[] = {
        {"stock", at(0, "V_QTY", "P1"), "現有數量: 120\n分倉數量: 30"},
        {"the line's own warehouse", at(0, "V_QTY", "P1", "02"), "現有數量: 120\n分倉數量: 90"},
        {"no stock row", at(0, "V_QTY", "P2"), "現有數量: 7.25\n分倉數量: "},
        {"no product", at(0, "V_QTY", ""), "現有數量: \n分倉數量: "},
        {"prices", at(0, "V_PRICE", "P1"), "市價    :100\n售價    :90\n標準成本: 60\n平均成本: 62.5"},
        // The database rounds to cents; no trailing zeros; a price never recorded is empty.
        {"rounded prices", at(0, "V_PRICE", "P2"), "市價    :100\n售價    :0.5\n標準成本: \n平均成本: 62.46"},
        {"no product's prices", at(0, "V_PRICE", "NONE"), "市價    :\n售價    :\n標準成本: \n平均成本: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hints.pointerLeft();
        ASSERT_TRUE(hints.pointerMoved(c.place));
        EXPECT_EQ(hints.text(), QString::fromUtf8(c.text));
    }
}

// The figures are read when the pointer reaches another cell (or the cursor, its column or the line's product
// changed), not for every movement inside the same cell; another column keeps the text last read.
TEST_F(GridHintsTest, ReadAgainOnlyAtAnotherPlace)
{
    ASSERT_TRUE(hints.pointerMoved(at(0, "V_QTY", "P1")));
    db.execute(QStringLiteral("UPDATE PRODUCT SET NOW_QTY = 121 WHERE PROD_ID = 'P1'"));
    EXPECT_FALSE(hints.pointerMoved(at(0, "V_QTY", "P1")));
    EXPECT_EQ(hints.text(), QStringLiteral("現有數量: 120\n分倉數量: 30"));

    EXPECT_TRUE(hints.pointerMoved(at(1, "V_QTY", "P1")));
    EXPECT_EQ(hints.text(), QStringLiteral("現有數量: 121\n分倉數量: 30"));

    EXPECT_TRUE(hints.pointerMoved(at(1, "PROD_NAME", "P1")));
    EXPECT_EQ(hints.text(), QStringLiteral("現有數量: 121\n分倉數量: 30"));

    // Back over the grid after leaving it, in the same cell.
    db.execute(QStringLiteral("UPDATE PRODUCT SET NOW_QTY = 122 WHERE PROD_ID = 'P1'"));
    ASSERT_TRUE(hints.pointerMoved(at(1, "V_QTY", "P1")));
    hints.pointerLeft();
    db.execute(QStringLiteral("UPDATE PRODUCT SET NOW_QTY = 123 WHERE PROD_ID = 'P1'"));
    EXPECT_TRUE(hints.pointerMoved(at(1, "V_QTY", "P1")));
    EXPECT_EQ(hints.text(), QStringLiteral("現有數量: 123\n分倉數量: 30"));
}

} // namespace
