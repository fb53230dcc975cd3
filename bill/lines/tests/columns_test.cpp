// The column rules of a line: what V_QTY, V_PRICE, B_PRICE, U_DIS, V_UNIT and U_PRICE recompute when assigned.
#include "LineFixture.h"

namespace linetest {

class LineColumnsTest : public LineFixture {
protected:
    void SetUp() override
    {
        LineFixture::SetUp();
        openBill();
        ASSERT_TRUE(newLine());
    }
};

TEST_F(LineColumnsTest, QuantityAndPriceGiveTheAmountUnrounded)
{
    ASSERT_TRUE(assign("V_PRICE", 12.5));
    ASSERT_TRUE(assign("V_QTY", 3));
    EXPECT_EQ(num("AMT"), 37.5);
}

TEST_F(LineColumnsTest, PriceBeforeDiscountAndDiscountGivePrice)
{
    // The new line took U_DIS 95 from the header.
    ASSERT_TRUE(assign("V_QTY", 2));
    ASSERT_TRUE(assign("B_PRICE", 100));
    EXPECT_EQ(num("V_PRICE"), 95);
    EXPECT_EQ(num("AMT"), 190);
    ASSERT_TRUE(assign("U_DIS", 100));
    EXPECT_EQ(num("V_PRICE"), 100);
    EXPECT_EQ(num("AMT"), 200);
}

TEST_F(LineColumnsTest, EmptyDiscountOrPriceBeforeDiscountGivesZero)
{
    ASSERT_TRUE(assign("B_PRICE", 100));
    ASSERT_TRUE(assign("U_DIS", QVariant()));
    EXPECT_EQ(num("V_PRICE"), 0);
    EXPECT_EQ(num("AMT"), 0);
    ASSERT_TRUE(assign("U_DIS", 95));
    ASSERT_TRUE(assign("B_PRICE", QVariant()));
    EXPECT_EQ(num("V_PRICE"), 0);
}

TEST_F(LineColumnsTest, UnitPricesTheLineByItsFactor)
{
    ASSERT_TRUE(assign("UNITNAME", "PCS"));
    ASSERT_TRUE(assign("PACK1_NAME", "BOX"));
    ASSERT_TRUE(assign("PACK1_QTY", 12));
    ASSERT_TRUE(assign("PACK2_NAME", "CASE"));
    ASSERT_TRUE(assign("PACK2_QTY", 10));
    ASSERT_TRUE(assign("U_PRICE", 90));
    ASSERT_TRUE(assign("V_QTY", 5));
    struct Case { const char* unit; double price; double amount; };
    const Case cases[] = {{"BOX", 1080, 5400}, {"CASE", 10800, 54000}, {"PCS", 90, 450}};
    for (const Case& c : cases) {
        ASSERT_TRUE(assign("V_UNIT", c.unit));
        EXPECT_EQ(num("V_PRICE"), c.price) << c.unit;
        EXPECT_EQ(num("AMT"), c.amount) << c.unit;
    }
    // A unit the product does not have is kept and leaves the price alone.
    ASSERT_TRUE(assign("V_UNIT", "DOZEN"));
    EXPECT_EQ(text("V_UNIT"), "DOZEN");
    EXPECT_EQ(num("V_PRICE"), 90);
    // After a unit, discount typing prices from B_PRICE again, without the factor.
    ASSERT_TRUE(assign("V_UNIT", "BOX"));
    ASSERT_TRUE(assign("B_PRICE", 100));
    ASSERT_TRUE(assign("U_DIS", 90));
    EXPECT_EQ(num("V_PRICE"), 90);
}

TEST_F(LineColumnsTest, EmptyUnitMatchesAnEmptyPackName)
{
    ASSERT_TRUE(assign("UNITNAME", "PCS"));
    ASSERT_TRUE(assign("PACK1_QTY", 12));
    ASSERT_TRUE(assign("U_PRICE", 90));
    ASSERT_TRUE(assign("V_UNIT", ""));
    EXPECT_EQ(num("V_PRICE"), 1080);
    // Unit rule leaves the discount columns and the base quantity alone.
    EXPECT_EQ(num("U_DIS"), 95);
    EXPECT_TRUE(line("B_PRICE").isNull());
}

TEST_F(LineColumnsTest, UnitPriceSetsThePriceRatio)
{
    struct Case { double unitPrice; QVariant salePrice; const char* discount; };
    const Case cases[] = {{95, 120.0, "79%"}, {25, 200.0, "12%"}, {27, 200.0, "14%"}, {130, 100.0, "130%"},
                          {50, 0.0, "100%"}, {50, QVariant(), "100%"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(assign("SALE_PRICE", c.salePrice));
        ASSERT_TRUE(assign("U_PRICE", c.unitPrice));
        EXPECT_EQ(text("DISCOUNT"), c.discount) << c.unitPrice;
    }
}

} // namespace linetest
