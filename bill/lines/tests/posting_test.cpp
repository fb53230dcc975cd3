// Posting a line: new-line defaults, amount rounding, base quantities and unit price, price ratio, stock and cost.
#include "LineFixture.h"

#include "bill/lines/LineTexts.h"

#include <QDate>
#include <QRegularExpression>

namespace linetest {

namespace texts = bill::linetexts;

class PostingTest : public LineFixture {
protected:
    void SetUp() override
    {
        LineFixture::SetUp();
        openBill();
    }
    // A0001 in PCS at the given price and quantity (V_PRICE set directly, as an import does).
    void lineOf(const char* code, double qty, double price)
    {
        // A failing ASSERT leaves this helper, not the test that called it.
        ASSERT_TRUE(typeCode(QString::fromLatin1(code)));
        // Typing the code fills in a price of its own, so the wanted price has to be assigned
        // afterwards.
        ASSERT_TRUE(assign("V_PRICE", price));
        ASSERT_TRUE(assign("V_QTY", qty));
    }
};

TEST_F(PostingTest, NewLineDefaults)
{
    struct Case { QVariant headerDiscount; double discount; };
    // A header without a discount gives lines the full 100, not 0.
    const Case cases[] = {{95.0, 95}, {QVariant(), 100}};
    for (const Case& c : cases) {
        Header header;
        header.discount = c.headerDiscount;
        openBill(header);
        ASSERT_TRUE(newLine());
        EXPECT_EQ(num("V_QTY"), 1);
        EXPECT_EQ(num("PACK_QTY"), 1);
        EXPECT_EQ(num("V_GIVE_QTY"), 0);
        EXPECT_EQ(num("GIVE_QTY"), 0);
        EXPECT_EQ(num("U_DIS"), c.discount);
        EXPECT_EQ(text("MASTERBILLID"), "WAIT");
        EXPECT_EQ(text("STORE_ID"), "S1");
        EXPECT_EQ(text("STOCK_ID"), "W1");
        EXPECT_EQ(text("CHG_USER"), "U01");
        EXPECT_EQ(text("CHG_DATE"), QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
        EXPECT_TRUE(line("SOURCEID").isNull());
    }
}

// The times are fixed-width and zero-padded, which makes text order equal time order. Strict
// comparison means that even lines started in quick succession need different times.
TEST_F(PostingTest, EntryTimesKeepTheLinesInOrderAsText)
{
    static const QRegularExpression format(QStringLiteral(R"(^\d\d:\d\d:\d\d \d{3}$)"));
    QStringList times;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(newLine());
        times << text("KEYINTIME");
        EXPECT_TRUE(format.match(times.last()).hasMatch()) << qPrintable(times.last());
        // The text is already copied, so the line can be dropped before the next one starts.
        lines->cancel();
    }
    for (int i = 1; i < times.size(); ++i)
        EXPECT_LT(times[i - 1], times[i]);
}

TEST_F(PostingTest, PositionNumbers)
{
    lineOf("A0001", 1, 10);
    ASSERT_TRUE(post());
    lineOf("A0002", 1, 10);
    ASSERT_TRUE(post());
    // RECID is read by row and column because both lines are already posted; numbering starts at 1
    // while rows start at 0.
    const int recId = line("RECID").index();
    EXPECT_EQ(lines->valueAt(0, recId).toInt(), 1);
    EXPECT_EQ(lines->valueAt(1, recId).toInt(), 2);
}

TEST_F(PostingTest, AmountByTotalKind)
{
    struct Case { int totalKind; double qty; double price; double amount; };
    // Kind 0 keeps 3 × 12.5 = 37.5 exactly. Kind 1 rounds to whole units with ties to even, so
    // 37.5 becomes 38, 34.5 becomes 34 and 0.5 becomes 0. Kind 2 leaves the 7 assigned below.
    const Case cases[] = {{0, 3, 12.5, 37.5}, {1, 3, 12.5, 38}, {1, 3, 11.5, 34}, {1, 1, 0.5, 0}, {2, 3, 12.5, 7}};
    for (const Case& c : cases) {
        context.params.totalKind = bill::totalKindFrom(c.totalKind);
        openBill();
        lineOf("A0001", c.qty, c.price);
        // It comes after price and quantity, so a recalculation they trigger cannot overwrite it;
        // under kinds 0 and 1 posting has to replace it.
        ASSERT_TRUE(assign("AMT", 7));   // stands for an amount left as entered
        ASSERT_TRUE(post());
        EXPECT_EQ(num("AMT"), c.amount) << c.totalKind << " " << c.price;
    }
}

TEST_F(PostingTest, BaseQuantitiesByUnitFactor)
{
    struct Case { const char* unit; double qty; double give; double baseQty; double baseGive; double unitPrice;
                  const char* discount; };
    // V_PRICE 2400 per line unit, SALE_PRICE 100.
    const Case cases[] = {
        {"CASE", 2, 1, 240, 120, 20, "20%"},
        {"BOX", 2, 1, 24, 12, 200, "200%"},
        {"PCS", 2, 0, 2, 0, 2400, "2400%"},
        {"PCS", 0, 0, 0, 0, 0, "0%"},
        {"DOZEN", 2, 1, 1, 0, 90, "90%"},   // no factor: QTY, GIVE_QTY and U_PRICE as loaded
    };
    for (const Case& c : cases) {
        openBill();
        ASSERT_TRUE(typeCode("A0001"));
        ASSERT_TRUE(assign("V_UNIT", c.unit));
        // The price follows the unit, so 2400 stands whatever the unit change did to V_PRICE.
        ASSERT_TRUE(assign("V_PRICE", 2400));
        ASSERT_TRUE(assign("V_QTY", c.qty));
        ASSERT_TRUE(assign("V_GIVE_QTY", c.give));
        ASSERT_TRUE(post());
        EXPECT_EQ(num("QTY"), c.baseQty) << c.unit;
        EXPECT_EQ(num("GIVE_QTY"), c.baseGive) << c.unit;
        EXPECT_EQ(num("U_PRICE"), c.unitPrice) << c.unit;
        EXPECT_EQ(text("DISCOUNT"), c.discount) << c.unit;
    }
}

TEST_F(PostingTest, NoListPriceGivesFullRatio)
{
    lineOf("A0001", 1, 50);
    // With nothing to divide by, the ratio falls back to 100%, even though the line costs 50.
    ASSERT_TRUE(assign("SALE_PRICE", 0));
    ASSERT_TRUE(post());
    EXPECT_EQ(text("DISCOUNT"), "100%");
}

TEST_F(PostingTest, SalesBarcodeLinesConvertByPackSize)
{
    context.params.prodCode = bill::ProdCode::BySalesBarcode;
    openBill();
    ASSERT_TRUE(typeCode("S6"));
    ASSERT_TRUE(assign("V_QTY", 2));
    ASSERT_TRUE(assign("V_GIVE_QTY", 1));
    ASSERT_TRUE(post());
    // S6 is a pack of 6, so 2 sold and 1 given become 12 and 6. The amount stays per pack, 2 × 285
    // = 570, and the unit price is 570 / 12 = 47.5.
    EXPECT_EQ(num("QTY"), 12);
    EXPECT_EQ(num("GIVE_QTY"), 6);
    EXPECT_EQ(num("AMT"), 570);
    EXPECT_EQ(num("U_PRICE"), 47.5);
    EXPECT_EQ(text("DISCOUNT"), "48%");
    // Without a product the line still stays under this scheme.
    ASSERT_TRUE(newLine());
    ASSERT_TRUE(assign("V_PRICE", 5));
    ASSERT_TRUE(post());
    EXPECT_EQ(lines->recordCount(), 2);
}

TEST_F(PostingTest, StockCheck)
{
    // A0001 has 5 on hand in W1; A0002 an empty quantity; A0003 no stock row.
    struct Case { int lowerQty; const char* code; double qty; bool stored; };
    const Case cases[] = {
        {2, "A0001", 5, true}, {2, "A0001", 5.5, false}, {2, "A0002", 1, false}, {2, "A0003", 0, false},
        // An empty quantity on hand is below any quantity, not 0.
        {2, "A0002", 0, false},
        {1, "A0001", 50, true}, {0, "A0003", 50, true},
    };
    for (const Case& c : cases) {
        context.params.lowerQty = bill::stockCheckFrom(c.lowerQty);
        openBill();
        messages.said.clear();
        ASSERT_TRUE(typeCode(QString::fromLatin1(c.code)));
        ASSERT_TRUE(assign("V_UNIT", "PCS"));
        ASSERT_TRUE(assign("V_QTY", c.qty));
        EXPECT_EQ(post(), c.stored) << c.lowerQty << " " << c.code << " " << c.qty;
        EXPECT_EQ(messages.said, c.stored ? QStringList() : QStringList{texts::StockShort});
        // A refused line stays in the grid with the base quantity worked out.
        EXPECT_EQ(lines->isEditing(), !c.stored);
        EXPECT_EQ(num("QTY"), c.qty);
    }
}

// The two lines together take 6 of the 5 on hand, yet both post, because quantities of other lines
// on the bill are not added up.
TEST_F(PostingTest, StockCheckLooksAtEachLineAlone)
{
    context.params.lowerQty = bill::StockCheck::Refuse;
    for (int i = 0; i < 2; ++i) {
        lineOf("A0001", 3, 90);
        ASSERT_TRUE(assign("V_UNIT", "PCS"));
        EXPECT_TRUE(post());
    }
    EXPECT_EQ(lines->recordCount(), 2);
}

TEST_F(PostingTest, CostCheck)
{
    // A0001's average cost is 50; A0003 has none.
    struct Case { int lowerCost; const char* code; double price; bool warned; bool stored; };
    // Setting 1 warns and stores, 2 warns and refuses, 0 and 3 do neither. A price equal to the
    // cost of 50 passes, and a product without a cost passes at any price tried here.
    const Case cases[] = {
        {1, "A0001", 45, true, true}, {2, "A0001", 45, true, false}, {2, "A0001", 50, false, true},
        {2, "A0003", 1, false, true}, {0, "A0001", 1, false, true}, {3, "A0001", 1, false, true},
    };
    for (const Case& c : cases) {
        context.params.lowerCost = bill::costCheckFrom(c.lowerCost);
        openBill();
        messages.said.clear();
        lineOf(c.code, 1, c.price);
        ASSERT_TRUE(assign("V_UNIT", "PCS"));
        // Repeated after the unit change so that the check sees c.price; with factor 1 it is also
        // the expected U_PRICE.
        ASSERT_TRUE(assign("V_PRICE", c.price));
        EXPECT_EQ(post(), c.stored) << c.lowerCost << " " << c.code << " " << c.price;
        EXPECT_EQ(messages.said, c.warned ? QStringList{texts::BelowCost} : QStringList());
        // This holds for refused lines too, since the unit price is worked out before the line is
        // turned down.
        EXPECT_EQ(num("U_PRICE"), c.price);
    }
}

} // namespace linetest
