// Field conversions: what an assignment stores, what a refused conversion keeps, how values read back.
#include "data/Field.h"

#include "DatasetFixtures.h"

#include <gtest/gtest.h>

#include <cfenv>

using namespace data;
using namespace data::testing;

namespace {

// One record that is already being edited, so each test can assign at once. The rows are handed
// over directly and no provider takes part.
class FieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds.addField(text("NAME", 10, "名稱"));
        // PRICE alone gets a display pattern, so ReadingBack can compare formatted and plain text
        // of the same value.
        FieldDef price = number("PRICE", FieldType::Float, "單價");
        price.displayFormat = QStringLiteral("#,#0.00");
        ds.addField(price);
        ds.addField(number("COUNT", FieldType::Integer, "件數"));
        ds.openWith({text("NAME", 10), number("PRICE"), number("COUNT", FieldType::Integer)},
                    {{QStringLiteral("舊"), 1234.5, 3}});
        ds.edit();
    }
    Field& f(const char* name) { return ds.fieldByName(QString::fromLatin1(name)); }
    Dataset ds{QStringLiteral("CDS_Test")};
};

// The stored value has the type of the field, whatever type was assigned. Empty text becomes an
// empty value in number and text fields alike.
TEST_F(FieldTest, AssignmentsConvertToTheFieldType)
{
    struct Case { const char* field; QVariant input; QVariant stored; };
    // Rounding goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. This holds for numbers
    // assigned to COUNT; the text "1.5" is refused in the next test.
    const Case cases[] = {
        {"PRICE", QStringLiteral("12.5"), 12.5},
        {"PRICE", 7, 7.0},
        {"PRICE", QString(), QVariant()},
        {"COUNT", QStringLiteral(" 42"), 42},
        {"COUNT", 2.5, 2},                   // ties to even, as the toolkit's Round
        {"COUNT", 3.5, 4},
        {"COUNT", QString(), QVariant()},
        {"NAME", 1.5, QStringLiteral("1.5")},
        {"NAME", QString(), QVariant()},
    };
    for (const Case& c : cases) {
        f(c.field).setValue(c.input);
        EXPECT_EQ(f(c.field).value(), c.stored) << c.field << " " << c.input.toString().toStdString();
    }
}

// A fraction becomes a whole number by the one rounding rule, ties to even, also when the thread's floating-point
// rounding mode is another: stored into an integer field, a float field read as an integer, a fetched row's value.
TEST_F(FieldTest, FractionsRoundToEvenInAnyRoundingMode)
{
    struct Case { double input; int whole; };
    const Case cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.5, 0}, {2.4, 2}, {2.6, 3}, {-2.4, -2}, {-2.6, -3}, {1234.5, 1234}, {7, 7},
    };
    struct ModeRestored {
        int saved = std::fegetround();
        ~ModeRestored() { std::fesetround(saved); }
    } restored;
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        std::fesetround(mode);
        for (const Case& c : cases) {
            f("COUNT").setValue(c.input);
            EXPECT_EQ(f("COUNT").value(), c.whole) << c.input << " stored, mode " << mode;
            f("PRICE").setValue(c.input);
            EXPECT_EQ(f("PRICE").asInteger(), c.whole) << c.input << " read, mode " << mode;
            Dataset fetched{QStringLiteral("CDS_Fetched")};
            fetched.addField(number("COUNT", FieldType::Integer));
            fetched.openWith({number("COUNT", FieldType::Integer)}, {{c.input}});
            EXPECT_EQ(fetched.fieldByName(QStringLiteral("COUNT")).value(), c.whole) << c.input << " fetched, mode "
                                                                                     << mode;
        }
    }
}

TEST_F(FieldTest, BadTextIsRefusedAndTheOldValueKept)
{
    struct Case { const char* field; const char* input; const char* message; };
    // 3000000000 is a proper number but exceeds the largest 32-bit integer, 2147483647, and gets
    // the same message as "abc".
    const Case cases[] = {
        {"COUNT", "abc", "'abc' is not a valid integer value"},
        {"COUNT", "1.5", "'1.5' is not a valid integer value"},
        {"COUNT", "3000000000", "'3000000000' is not a valid integer value"},
        {"PRICE", "1,5", "'1,5' is not a valid floating point value"},
        {"PRICE", "12元", "'12元' is not a valid floating point value"},
    };
    int validations = 0;
    f("COUNT").onValidate = [&](Field&) { ++validations; };
    for (const Case& c : cases) {
        // Taken anew for each case, since the cases cover two fields.
        const QVariant before = f(c.field).value();
        try {
            f(c.field).setAsString(QString::fromUtf8(c.input));
            ADD_FAILURE() << c.input;
        } catch (const ConversionError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(f(c.field).value(), before) << c.input;
    }
    EXPECT_EQ(validations, 0);   // a value that cannot be converted never reaches the rule
}

// displayText() applies the pattern, while editText() gives the plain number for typing.
TEST_F(FieldTest, ReadingBack)
{
    EXPECT_EQ(f("PRICE").displayText(), u"1,234.50");
    EXPECT_EQ(f("PRICE").editText(), u"1234.5");
    EXPECT_EQ(f("COUNT").asFloat(), 3);
    f("PRICE").clear();
    EXPECT_TRUE(f("PRICE").isNull());
    EXPECT_EQ(f("PRICE").asFloat(), 0);        // an empty number reads 0
    EXPECT_EQ(f("PRICE").displayText(), u"");
    f("NAME").setAsString(QStringLiteral("12"));
    EXPECT_EQ(f("NAME").asInteger(), 12);
    // Unlike the empty number above, which reads 0, an empty text field has to be converted from
    // its text, and an empty text is no integer.
    f("NAME").clear();
    EXPECT_THROW(f("NAME").asInteger(), ConversionError);   // "'' is not a valid integer value"
    // A pattern set while the dataset is open takes effect at the next read.
    f("PRICE").setDisplayFormat(QStringLiteral("#0.000"));
    f("PRICE").setAsFloat(2);
    EXPECT_EQ(f("PRICE").displayText(), u"2.000");
}

TEST_F(FieldTest, NoCurrentRecordReadsEmpty)
{
    // The edit begun by SetUp is dropped first. Deleting the only row then leaves an open dataset
    // without a current record.
    ds.cancel();
    ds.deleteRecord();
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_TRUE(f("NAME").isNull());
    EXPECT_EQ(f("PRICE").asFloat(), 0);
    // This dataset is never opened, so the field has no row to read from, and it must still answer
    // as empty.
    Dataset closed(QStringLiteral("CDS_Closed"));
    Field& name = closed.addField(text("NAME", 4));
    EXPECT_TRUE(name.isNull());
}

} // namespace
