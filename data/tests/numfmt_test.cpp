// Number texts: shortest 15-digit form, display patterns, strict parsing and the toolkit's error texts.
#include "data/NumberFormat.h"

#include "data/Errors.h"
#include "data/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace data;

// Fixed notation is used up to 15 integer digits and down to 0.00001; beyond either end the text
// changes to an exponent without a plus sign or padding zeros.
TEST(FloatToStr, ShortestFifteenDigitForm)
{
    struct Case { double value; const char* text; };
    // 0.1 + 0.2 is 0.30000000000000004 in binary and shows as 0.3 once cut to 15 digits. Negative
    // zero loses its sign.
    const Case cases[] = {
        {0, "0"}, {-0.0, "0"}, {1, "1"}, {-1, "-1"}, {0.05, "0.05"}, {1234.5, "1234.5"},
        {0.1 + 0.2, "0.3"},                      // 15 digits hide the binary tail
        {1.0 / 3, "0.333333333333333"}, {2.0 / 3, "0.666666666666667"},
        {123456789012345.0, "123456789012345"},  // 15 integer digits stay fixed
        {1e15, "1E15"}, {1e20, "1E20"}, {-2.5e16, "-2.5E16"},
        {0.0001, "0.0001"}, {0.00001, "0.00001"}, {0.000001, "1E-6"}, {1.5e-7, "1.5E-7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numfmt::floatToStr(c.value), QString::fromLatin1(c.text)) << c.text;
}

// A 0 in the pattern forces a digit and a # shows one only if needed, so 0.5 under "#.##" has no
// leading zero and 0 under "#" gives no text at all.
TEST(FormatFloat, Patterns)
{
    struct Case { const char* pattern; double value; const char* text; };
    // 2.675 is stored slightly below its decimal value, so rounding the binary number would give
    // 2.67. Semicolons separate patterns for positive, negative and zero values; a negative
    // pattern brings its own sign or brackets. An empty pattern falls back to the plain form.
    const Case cases[] = {
        {"#,#0", 1234.5, "1,235"},
        {"#,#0", 1233.5, "1,234"},           // half away from zero, not to even
        {"#,#0", -1234.5, "-1,235"},
        {"#,#0.000", 1234.5, "1,234.500"},
        {"#,0.00", 1234567.891, "1,234,567.89"},
        {"#,#0.00", 0, "0.00"},
        {"#,#0.00", 999.995, "1,000.00"},    // carry through the grouping
        {"#0.00", 1234.5, "1234.50"},
        {"#0.00", 2.675, "2.68"},            // rounds the digits shown by floatToStr, not the binary value
        {"#0.00", 1.005, "1.01"},
        {"#0.00", -0.001, "0.00"},           // no minus on a value that shows as zero
        {"0.000", 0.5, "0.500"},
        {"#.##", 0.5, ".5"},
        {"#,##0.##", 12, "12"},
        {"#,##0.##", 12.345, "12.35"},
        {"000", 7, "007"},
        {"#", 0, ""},
        {"#0.00;(#0.00)", -3.5, "(3.50)"},
        {"#0.00;-#0.00;'zero'", 0, "zero"},
        {"#,#0 元", 1500, "1,500 元"},
        {"", 1234.5, "1234.5"},
        {"#,#0.00", 1e15, "1,000,000,000,000,000.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numfmt::formatFloat(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.text))
            << c.pattern << " " << c.value;
}

// Blanks on both sides are accepted, but the rest must be a number as a whole. Grouping commas,
// the words inf and nan, and values too large for a double give no result.
TEST(ToDouble, StrictParsing)
{
    struct Case { const char* text; std::optional<double> value; };
    const Case cases[] = {
        {"12", 12}, {" 12.5 ", 12.5}, {"-3", -3}, {"+3", 3}, {".5", 0.5}, {"5.", 5}, {"1e3", 1000},
        {"1.5E-2", 0.015},
        {"", std::nullopt}, {" ", std::nullopt}, {"abc", std::nullopt}, {"1,000", std::nullopt},
        {"1.2.3", std::nullopt}, {"e5", std::nullopt}, {"12abc", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt}, {"1e999", std::nullopt}, {"--1", std::nullopt}, {".", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numfmt::toDouble(QString::fromUtf8(c.text)), c.value) << '"' << c.text << '"';
}

TEST(ToInt, StrictParsing)
{
    struct Case { const char* text; std::optional<int> value; };
    // Hexadecimal text fills the 32 bits as they are, so $FFFFFFFF gives -1, while decimal text
    // must lie in the signed range and 2147483648 is refused. $1FFFFFFFF needs 33 bits and fails
    // too.
    const Case cases[] = {
        {"0", 0}, {"42", 42}, {"  42", 42}, {"-7", -7}, {"+7", 7}, {"$1F", 31}, {"0x10", 16},
        {"2147483647", 2147483647}, {"-2147483648", std::numeric_limits<int>::min()}, {"$FFFFFFFF", -1},
        {"2147483648", std::nullopt}, {"42 ", std::nullopt}, {"", std::nullopt}, {"1.0", std::nullopt},
        {"1e3", std::nullopt}, {"abc", std::nullopt}, {"$", std::nullopt}, {"$1FFFFFFFF", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numfmt::toInt(QString::fromUtf8(c.text)), c.value) << '"' << c.text << '"';
}

TEST(Conversions, ErrorTextsNameTheText)
{
    struct Case { std::function<void()> run; const char* message; };
    // An empty variant has a message of its own, because there is no text to quote. A variant
    // holding bad text fails with the same message as strToFloat.
    const Case cases[] = {
        {[] { numfmt::strToInt(QStringLiteral("abc")); }, "'abc' is not a valid integer value"},
        {[] { numfmt::strToInt(QString()); }, "'' is not a valid integer value"},
        {[] { numfmt::strToFloat(QStringLiteral("1,5")); }, "'1,5' is not a valid floating point value"},
        {[] { variantToDouble(QVariant()); }, "Could not convert variant of type (Null) into type (Double)"},
        {[] { variantToDouble(QStringLiteral("x")); }, "'x' is not a valid floating point value"},
    };
    for (const Case& c : cases) {
        try {
            c.run();
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const ConversionError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
    EXPECT_EQ(variantToDouble(QVariant(3)), 3.0);
    EXPECT_EQ(variantToDouble(QStringLiteral("2.5")), 2.5);
}
