// The line arithmetic: rounding ties to even, extended-precision products at apparent ties, unit factors, DISCOUNT.
#include "bill/lines/Numbers.h"

#include <gtest/gtest.h>

using namespace bill::numbers;

TEST(LineNumbers, RoundsHalvesToEven)
{
    struct Case { Extended in; Extended out; };
    // The halves pick the even neighbour on both sides of zero, and -0.5 may give -0, which still
    // compares equal to 0. The last input is 2^52 + 1, an odd whole number: adding 0.5 and
    // flooring in double would move it to the next even one, so it has to come back unchanged.
    const Case cases[] = {
        {0, 0}, {0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {12.5L, 12}, {13.5L, 14}, {37.5L, 38}, {34.5L, 34},
        {-0.5L, 0}, {-1.5L, -2}, {-2.5L, -2}, {-2.4L, -2}, {-2.6L, -3}, {2.4999L, 2}, {2.5001L, 3},
        {100.5L, 100}, {101.5L, 102}, {1e15L + 0.5L, 1e15L}, {4503599627370497.0L, 4503599627370497.0L},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roundHalfEven(c.in), c.out) << static_cast<double>(c.in);
}

TEST(LineNumbers, ExtendedPrecisionDecidesApparentTies)
{
    // 0.05 is slightly above 1/20 as a double: in extended precision 1010 × 0.05 lies above 50.5.
    EXPECT_EQ(roundHalfEven(ext(1010.0) * ext(0.05)), 51);
    // The sum keeps the excess of 0.05 too, so the product lies just above 1060.5 and goes up; an
    // exact tie would give the even 1060.
    EXPECT_EQ(roundHalfEven(ext(1010.0) * (1 + ext(0.05))), 1061);
    EXPECT_EQ(roundHalfEven(ext(1050.0) / (1 + ext(0.05))), 1000);
    EXPECT_EQ(roundHalfEven(ext(1234.5) * ext(0.05)), 62);
    EXPECT_EQ(roundHalfEven(ext(1234.5) * (1 + ext(0.05))), 1296);
    // The double product alone would land on the tie itself.
    EXPECT_EQ(1010.0 * 0.05, 50.5);
}

TEST(LineNumbers, EmptyCountsAsZero)
{
    EXPECT_EQ(ext(QVariant()), 0);
    EXPECT_EQ(ext(QVariant(12.5)), 12.5L);
    // An empty operand makes the product 0 instead of failing.
    EXPECT_EQ(product(ext(QVariant()), 7), 0);
    EXPECT_EQ(product(3, 12.5), 37.5);
    EXPECT_EQ(quotient(ext(100.0) * 95, 100), 95);
    // 7920 / 100 has to equal the double 79.2, so the result must be rounded to double; a wider
    // value would differ from it.
    EXPECT_EQ(quotient(ext(90.0) * 88, 100), 79.2);
}

TEST(LineNumbers, UnitFactorTakesTheFirstMatchingName)
{
    // The pack sizes multiply up: a BOX is 12 PCS and a CASE is 12 × 10 = 120. Names match
    // case-sensitively.
    const UnitNames packs{"PCS", "BOX", "CASE", 12, 10};
    const UnitNames sameAsBase{"PCS", "PCS", "CASE", 12, 10};
    // An empty unit matches the empty BOX name here and takes its factor 0, whereas with emptyBase
    // the base name matches first and gives 1, not 6.
    const UnitNames noPacks{"PCS", "", "", 0, 0};
    const UnitNames emptyBase{"", "", "", 6, 0};
    struct Case { const UnitNames* names; const char* unit; std::optional<Extended> factor; };
    const Case cases[] = {
        {&packs, "PCS", 1}, {&packs, "BOX", 12}, {&packs, "CASE", 120}, {&packs, "box", std::nullopt},
        {&packs, "", std::nullopt}, {&sameAsBase, "PCS", 1}, {&noPacks, "", 0}, {&noPacks, "BOX", std::nullopt},
        {&emptyBase, "", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unitFactor(QString::fromLatin1(c.unit), *c.names), c.factor) << c.unit;
}

TEST(LineNumbers, PriceRatioText)
{
    struct Case { double unitPrice; double salePrice; const char* text; };
    // Ties go to even here too: 25 / 200 is 12.5% and gives 12%, 27 / 200 is 13.5% and gives 14%.
    // A zero sale price yields 100% without dividing.
    const Case cases[] = {
        {90, 100, "90%"}, {95, 120, "79%"}, {25, 200, "12%"}, {27, 200, "14%"}, {130, 100, "130%"},
        {82.5, 100, "82%"}, {0, 100, "0%"}, {50, 0, "100%"}, {-10, 100, "-10%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(priceRatioText(c.unitPrice, c.salePrice), QString::fromLatin1(c.text))
            << c.unitPrice << " / " << c.salePrice;
}
