// The generator's bill arithmetic: totals per tax kind, ties to even, and the line price ratio.
#include "BillMath.h"

#include <gtest/gtest.h>

namespace {

struct TotalsCase {
    const char* taxKind;
    double subTotal;
    double amt, tax, money;
};

TEST(BillMath, TotalsPerTaxKind)
{
    // 1010 × 0.05 lies just above 50.5 in extended precision; 100.5 and 101.5 are true ties.
    const TotalsCase cases[] = {
        {"0", 1010, 1010, 51, 1061}, {"0", 1234.5, 1234.5, 62, 1296}, {"1", 1050, 1000, 50, 1050},
        {"2", 100.5, 100.5, 0, 100}, {"2", 101.5, 101.5, 0, 102},     {"0", 0, 0, 0, 0},
    };
    for (const TotalsCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "tax kind " << c.taxKind << ", subtotal " << c.subTotal);
        const gen::BillTotals t = gen::billTotals(QString::fromLatin1(c.taxKind), c.subTotal, 0.05);
        EXPECT_DOUBLE_EQ(t.totalAmt, c.amt);
        EXPECT_DOUBLE_EQ(t.totalTax, c.tax);
        EXPECT_DOUBLE_EQ(t.totalMoney, c.money);
    }
}

TEST(BillMath, LineInPackUnit)
{
    // Two inner packs of six at a list price of 20, 90 %: priced per pack, ratio per base unit.
    gen::LineInput in;
    in.vQty = 2;
    in.factor = 6;
    in.salePrice = 20;
    in.bPrice = 120;
    in.uDis = 90;
    const gen::LineAmounts a = gen::lineAmounts(in);
    EXPECT_DOUBLE_EQ(a.vPrice, 108);
    EXPECT_DOUBLE_EQ(a.amt, 216);
    EXPECT_DOUBLE_EQ(a.qty, 12);
    EXPECT_DOUBLE_EQ(a.uPrice, 18);
    EXPECT_EQ(a.discount, QStringLiteral("90%"));
}

TEST(BillMath, PriceRatioEdges)
{
    struct Case {
        double salePrice, bPrice, uDis;
        const char* discount;
    };
    // 95 against 120 is 79.17 %; 0.5 % ties go to even; no list price gives 100 %.
    const Case cases[] = {{120, 95, 100, "79%"}, {200, 1, 100, "0%"}, {200, 3, 100, "2%"}, {0, 50, 100, "100%"}};
    for (const Case& c : cases) {
        gen::LineInput in;
        in.vQty = 1;
        in.salePrice = c.salePrice;
        in.bPrice = c.bPrice;
        in.uDis = c.uDis;
        EXPECT_EQ(gen::lineAmounts(in).discount, QString::fromLatin1(c.discount)) << c.bPrice << "/" << c.salePrice;
    }
}

TEST(BillMath, SettlementRoundsEachTerm)
{
    const gen::Settlement s = gen::settlement(1296.5, 0, 100.5);
    EXPECT_DOUBLE_EQ(s.surplus, 1296 - 100);
    EXPECT_DOUBLE_EQ(s.recedAmt, 1296.5 - 1196);
}

} // namespace
