// The bill arithmetic against values worked by hand: ties to even, extended precision at apparent ties, line
// prices and amounts, unit factors, the price ratio, the totals of each tax kind and the outstanding amount.
#include "bill/arithmetic/BillArithmetic.h"

#include <gtest/gtest.h>

#include <cfenv>

using namespace bill::arithmetic;

namespace {

TEST(BillArithmetic, RoundsHalvesToEvenInAnyRoundingMode)
{
    struct Case { Extended in; Extended out; };
    const Case cases[] = {
        {0, 0}, {0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {12.5L, 12}, {13.5L, 14}, {37.5L, 38}, {34.5L, 34},
        {-0.5L, 0}, {-1.5L, -2}, {-2.5L, -2}, {-2.4L, -2}, {-2.6L, -3}, {2.4999L, 2}, {2.5001L, 3},
        {100.5L, 100}, {101.5L, 102}, {1000.5L, 1000}, {1001.5L, 1002}, {1000.4999L, 1000},
        {1e15L + 0.5L, 1e15L}, {4503599627370497.0L, 4503599627370497.0L},
    };
    // A caller that changed the rounding mode must not change the rule.
    const int saved = std::fegetround();
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        std::fesetround(mode);
        for (const Case& c : cases)
            EXPECT_EQ(roundHalfEven(c.in), c.out) << static_cast<double>(c.in) << " in mode " << mode;
    }
    std::fesetround(saved);
}

TEST(BillArithmetic, ExtendedPrecisionDecidesApparentTies)
{
    // 0.05 is slightly above 1/20 as a double: in extended precision 1010 × 0.05 lies above 50.5, while the double
    // product alone lands on the tie itself.
    EXPECT_EQ(1010.0 * 0.05, 50.5);
    EXPECT_EQ(roundHalfEven(ext(1010.0) * ext(0.05)), 51);
    EXPECT_EQ(roundHalfEven(ext(1010.0) * (1 + ext(0.05))), 1061);
    EXPECT_EQ(roundHalfEven(ext(1050.0) / (1 + ext(0.05))), 1000);
    EXPECT_EQ(roundHalfEven(ext(1234.5) * ext(0.05)), 62);
    EXPECT_EQ(roundHalfEven(ext(1234.5) * (1 + ext(0.05))), 1296);
}

TEST(BillArithmetic, LinePricesAndAmounts)
{
    // An empty stored value counts as 0.
    EXPECT_EQ(ext(QVariant()), 0);
    EXPECT_EQ(ext(QVariant(12.5)), 12.5L);

    struct Case {
        const char* what;
        double got;
        double expected;
    };
    const Case cases[] = {
        {"V_PRICE 100 at 95 %", discountedPrice(100, 95), 95},
        {"V_PRICE 90 at 88 %", discountedPrice(90, 88), 79.2},
        {"V_PRICE with an empty U_DIS", discountedPrice(100, ext(QVariant())), 0},
        {"V_PRICE of a pack: 120 at 90 %", discountedPrice(120, 90), 108},
        {"AMT 3 × 12.5 unrounded", lineAmount(3, 12.5), 37.5},
        {"AMT 3 × 12.5 rounded (37.5 to even)", roundedLineAmount(3, 12.5), 38},
        {"AMT 3 × 11.5 rounded (34.5 to even)", roundedLineAmount(3, 11.5), 34},
        {"AMT with an empty quantity", lineAmount(ext(QVariant()), 7), 0},
        {"AMT of a negative line rounded", roundedLineAmount(-1, 2.5), -2},
        {"U_PRICE 216 over 12 base units", basePrice(216, 12), 18},
        {"U_PRICE of a line without base quantity", basePrice(216, 0), 0},
        {"QTY of 2 outer packs of 12 × 10", product(2, 120), 240},
        // A history price of 80 per base unit reached through an inner pack barcode of 12: the pack's price
        // before discount is 960, 912 after 95 %.
        {"B_PRICE of a history price through a pack barcode", product(80, 12), 960},
        {"V_PRICE of that pack at 95 %", discountedPrice(product(80, 12), 95), 912},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(BillArithmetic, UnitFactorTakesTheFirstMatchingName)
{
    const UnitNames packs{"PCS", "BOX", "CASE", 12, 10};
    const UnitNames sameAsBase{"PCS", "PCS", "CASE", 12, 10};
    const UnitNames noPacks{"PCS", "", "", 0, 0};
    const UnitNames emptyBase{"", "", "", 6, 0};
    struct Case { const UnitNames* names; const char* unit; std::optional<Unit> found; std::optional<Extended> factor; };
    const Case cases[] = {
        {&packs, "PCS", Unit::Base, 1},      {&packs, "BOX", Unit::Inner, 12}, {&packs, "CASE", Unit::Outer, 120},
        {&packs, "box", std::nullopt, std::nullopt},   // exact text only
        {&packs, "", std::nullopt, std::nullopt},
        {&sameAsBase, "PCS", Unit::Base, 1},   // the base unit wins
        {&noPacks, "", Unit::Inner, 0},        // empty names compare equal: an empty unit is the empty inner pack
        {&noPacks, "BOX", std::nullopt, std::nullopt},
        {&emptyBase, "", Unit::Base, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unitOf(QString::fromLatin1(c.unit), *c.names), c.found) << c.unit;
        EXPECT_EQ(unitFactor(QString::fromLatin1(c.unit), *c.names), c.factor) << c.unit;
    }
    EXPECT_EQ(packs.name(Unit::Outer), QStringLiteral("CASE"));
    EXPECT_EQ(packs.factor(Unit::Outer), 120);
}

TEST(BillArithmetic, PriceRatioText)
{
    struct Case { double unitPrice; double salePrice; const char* text; };
    const Case cases[] = {
        {90, 100, "90%"}, {95, 120, "79%"}, {25, 200, "12%"},   // 12.5 goes to even
        {27, 200, "14%"}, {130, 100, "130%"}, {82.5, 100, "82%"}, {83.5, 100, "84%"}, {0, 100, "0%"},
        {1, 200, "0%"},   {3, 200, "2%"},     {50, 0, "100%"},    {-10, 100, "-10%"},
        {18, 20, "90%"},  // a pack line's ratio is worked per base unit
    };
    for (const Case& c : cases)
        EXPECT_EQ(priceRatioText(c.unitPrice, c.salePrice), QString::fromLatin1(c.text))
            << c.unitPrice << " / " << c.salePrice;
}

TEST(BillArithmetic, TotalsOfEachTaxKind)
{
    EXPECT_EQ(taxKindFromText(QStringLiteral("0")), TaxKind::Added);
    EXPECT_EQ(taxKindFromText(QStringLiteral("1")), TaxKind::Included);
    EXPECT_EQ(taxKindFromText(QStringLiteral("2")), TaxKind::Exempt);
    for (const char* none : {"", "3", "00", " 0", "9"})
        EXPECT_EQ(taxKindFromText(QString::fromLatin1(none)), std::nullopt) << '"' << none << '"';

    struct Case { TaxKind kind; double subTotal; double rate; double amount, tax, money; };
    const Case cases[] = {
        {TaxKind::Added, 1010, 0.05, 1010, 51, 1061},       // 1010 × 0.05 lies just above the half
        {TaxKind::Added, 1234.5, 0.05, 1234.5, 62, 1296},   // the total is rounded on its own
        {TaxKind::Added, 750.5, 0.05, 750.5, 38, 788},
        {TaxKind::Added, 0, 0.05, 0, 0, 0},
        {TaxKind::Added, 100.5, 0, 100.5, 0, 100},          // no tax rate: the total still rounds to even
        {TaxKind::Included, 1050, 0.05, 1000, 50, 1050},
        {TaxKind::Included, 1560, 0.05, 1486, 74, 1560},
        {TaxKind::Exempt, 100.5, 0.05, 100.5, 0, 100},
        {TaxKind::Exempt, 101.5, 0.05, 101.5, 0, 102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << ", subtotal " << c.subTotal);
        const BillTotals t = billTotals(c.kind, c.subTotal, c.rate);
        EXPECT_EQ(t.amount, c.amount);
        EXPECT_EQ(t.tax, c.tax);
        EXPECT_EQ(t.money, c.money);
    }
}

TEST(BillArithmetic, OutstandingRoundsEachTermOnItsOwn)
{
    struct Case { double money, discount, received; qint64 outstanding; double receivedAmount; };
    const Case cases[] = {
        {105.5, 0, 50, 56, 49.5},
        {104.5, 0, 50, 54, 50.5},             // ties go to the even number
        {100, 0.5, 1.5, 98, 2},               // 100 − 0 − 2
        {101.5, 0, 0.5, 102, -0.5},           // Round(101.5 − 0.5) would give 101
        {1000.5, 0, 0, 1000, 0.5},
        {1001.5, 0, 0, 1002, -0.5},
        {1296.5, 0, 100.5, 1196, 100.5},      // 1296 − 100
        {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.money << " - " << c.discount << " - " << c.received);
        EXPECT_EQ(outstandingAmount(c.money, c.discount, c.received), c.outstanding);
        const Settlement s = settlement(c.money, c.discount, c.received);
        EXPECT_EQ(s.outstanding, static_cast<double>(c.outstanding));
        EXPECT_EQ(s.received, c.receivedAmount);
    }
}

} // namespace
