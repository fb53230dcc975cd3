// Product resolution: which product a typed code loads under each scheme, and what a code that fails leaves behind.
#include "LineFixture.h"

#include "bill/lines/LineTexts.h"

namespace linetest {

using bill::CodeType;
namespace texts = bill::linetexts;

// Types codes into bill lines and checks what each line then holds: product, unit, quantity,
// prices, messages said and calls of the code-not-found handler. SetUp opens a default bill, so a
// simple test can start with typeCode, which begins a new line, while assign changes a field of
// the current one. A test with its own scheme or header sets these first and calls rulesReady
// again. Tests that try a list of codes do so for each row, so that each row starts on a bill
// opened for it.
class ResolutionTest : public LineFixture {
protected:
    void SetUp() override
    {
        LineFixture::SetUp();
        rulesReady();
    }
    // The handler is set after openBill so that it sits on the rules that serve the bill just
    // opened.
    void rulesReady(const Header& header = {})
    {
        openBill(header);
        rules->setCodeNotFoundHandler([this] { ++cursorMovedBack; });
    }
    int cursorMovedBack = 0;
};

TEST_F(ResolutionTest, CodeTypeChoosesTheColumnsCompared)
{
    struct Case { CodeType type; const char* code; const char* prodId; };
    // A0001, SEC1 and 4710001 all lead to product A0001, each through a different column. Any must
    // find all three, while each named type must find its own and miss another. An empty prodId
    // marks a code that must not be found.
    const Case cases[] = {
        {CodeType::Any, "A0001", "A0001"},     {CodeType::Any, "SEC1", "A0001"},
        {CodeType::Any, "4710001", "A0001"},   {CodeType::ProdId, "A0001", "A0001"},
        {CodeType::ProdId, "4710001", ""},     {CodeType::ProdId2, "A0001", ""},
        {CodeType::ProdId2, "SEC1", "A0001"},  {CodeType::Barcode, "4710001", "A0001"},
        {CodeType::Barcode, "SEC1", ""},
    };
    for (const Case& c : cases) {
        rulesReady();
        rules->setCodeType(c.type);
        messages.said.clear();
        ASSERT_TRUE(typeCode(QString::fromLatin1(c.code)));
        EXPECT_EQ(text("PROD_ID"), c.prodId) << c.code << " as " << int(c.type);
        // On a new line the typed text stays even when nothing matches, and typeCode still
        // succeeds. Only the empty PROD_ID, the message and the handler call tell the two outcomes
        // apart.
        EXPECT_EQ(text("TEMPPRODID"), c.code);
        const QStringList expected = *c.prodId ? QStringList() : QStringList{texts::CodeNotFound};
        EXPECT_EQ(messages.said, expected) << c.code;
        EXPECT_EQ(cursorMovedBack, *c.prodId ? 0 : 1);
        // rulesReady does not reset this count, so without this line the second unknown code would
        // read 2.
        cursorMovedBack = 0;
    }
}

TEST_F(ResolutionTest, ProductCodeSellsInThePurchasePack)
{
    // SALE_PRICE 100, PSALE_PRICE 90, BOX of 12; suggested price with header discount 95.
    struct Case { const char* code; const char* unit; double price; double amount; };
    // A0002 is bought by the BOX, so its price is U_PRICE times the pack, 90 × 12 = 1080. A0001
    // has PCS as its purchase unit and stays at 90. A0003 gets no unit, so nothing reprices it
    // from U_PRICE and it keeps the suggested price, 95.
    const Case cases[] = {{"A0002", "BOX", 1080, 1080}, {"A0001", "PCS", 90, 90}, {"A0003", "", 95, 95}};
    for (const Case& c : cases) {
        rulesReady();
        ASSERT_TRUE(typeCode(QString::fromLatin1(c.code)));
        EXPECT_EQ(text("V_UNIT"), c.unit) << c.code;
        EXPECT_EQ(num("V_QTY"), 1);
        // QTY is still 1 for the BOX line too, because the line has not been posted.
        EXPECT_EQ(num("QTY"), 1);
        EXPECT_EQ(num("U_PRICE"), 90);
        EXPECT_EQ(text("DISCOUNT"), "90%");
        EXPECT_EQ(num("B_PRICE"), 100);
        EXPECT_EQ(num("U_DIS"), 95);
        EXPECT_EQ(num("V_PRICE"), c.price) << c.code;
        EXPECT_EQ(num("AMT"), c.amount) << c.code;
    }
}

TEST_F(ResolutionTest, ProductColumnsAreLoaded)
{
    ASSERT_TRUE(typeCode("A0001"));
    struct Case { const char* field; QVariant value; };
    const Case cases[] = {
        {"PROD_NAME", "Tea"}, {"PROD_SCALE", "500g"}, {"PROD_BARCODE", "4710001"}, {"SALE_PRICE", 100.0},
        {"UNITNAME", "PCS"}, {"PACK1_NAME", "BOX"}, {"PACK1_QTY", 12.0}, {"PACK2_NAME", "CASE"},
        {"PACK2_QTY", 10.0}, {"AVG_COST", 50.0}, {"STD_COST", 45.0}, {"PD_ITEMID", "T1"}, {"STOCK_QTY", "Y"},
        {"MS", "M"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(line(c.field).value(), c.value) << c.field;
}

TEST_F(ResolutionTest, PackBarcodeSellsThePack)
{
    // Price before discount is the list price per base unit times the pack size; the outer pack wins when both
    // pack barcodes of different products match.
    struct Case { const char* code; const char* prodId; const char* unit; double before; double price; double qty; };
    // With list price 100, a BOX of 12 gives 1200 before discount and 1140 at 95. A CASE holds 10
    // boxes, so 10 × 12 = 120 pieces give 12000 and 11400. For XX the CASE of B0002 must win, 24
    // pieces at 10 each before discount.
    const Case cases[] = {
        {"BX0001", "A0001", "BOX", 1200, 1140, 12},
        {"CS0001", "A0001", "CASE", 12000, 11400, 120},
        {"XX", "B0002", "CASE", 240, 228, 24},
    };
    for (const Case& c : cases) {
        rulesReady();
        ASSERT_TRUE(typeCode(QString::fromLatin1(c.code)));
        EXPECT_EQ(text("PROD_ID"), c.prodId) << c.code;
        EXPECT_EQ(text("V_UNIT"), c.unit) << c.code;
        EXPECT_EQ(num("B_PRICE"), c.before) << c.code;
        EXPECT_EQ(num("V_PRICE"), c.price) << c.code;
        EXPECT_EQ(num("AMT"), c.price) << c.code;
        EXPECT_TRUE(messages.said.isEmpty());
        // The base quantity and the price per base unit are read only after the post. For the BOX
        // that is QTY 12 and U_PRICE 1140 / 12 = 95, no longer the 90 a product code loads.
        ASSERT_TRUE(post());
        EXPECT_EQ(num("QTY"), c.qty) << c.code;
        EXPECT_EQ(num("U_PRICE"), c.price / c.qty) << c.code;
    }
}

TEST_F(ResolutionTest, UnknownCodeOverAProductKeepsTheLineWhole)
{
    ASSERT_TRUE(typeCode("A0001"));
    ASSERT_TRUE(assign("V_QTY", 3));
    // assign is used because the code must replace the one on the current line. Here an unknown
    // code is refused, while on a new line it is accepted with the same message.
    ASSERT_FALSE(assign("TEMPPRODID", "NOPE"));
    EXPECT_EQ(messages.said, QStringList{texts::CodeNotFound});
    EXPECT_EQ(cursorMovedBack, 1);
    EXPECT_EQ(text("TEMPPRODID"), "A0001");
    EXPECT_EQ(text("PROD_ID"), "A0001");
    EXPECT_EQ(num("V_QTY"), 3);
    // 3 × 90: the amount from the changed quantity survives the refused code.
    EXPECT_EQ(num("AMT"), 270);
}

TEST_F(ResolutionTest, UnknownCodeOnANewLineIsKeptAndTheLineDroppedAtPost)
{
    ASSERT_TRUE(typeCode("NOPE"));
    EXPECT_EQ(messages.said, QStringList{texts::CodeNotFound});
    EXPECT_EQ(text("TEMPPRODID"), "NOPE");
    EXPECT_TRUE(text("PROD_ID").isEmpty());
    // The post reports success although it stores nothing: a line without a product is dropped,
    // with no second message.
    ASSERT_TRUE(post());
    EXPECT_EQ(lines->recordCount(), 0);
    EXPECT_EQ(messages.said.size(), 1);
}

TEST_F(ResolutionTest, TypingTheCodeAgainStartsOver)
{
    ASSERT_TRUE(typeCode("A0001"));
    ASSERT_TRUE(assign("V_QTY", 4));
    ASSERT_TRUE(assign("U_DIS", 50));
    // The same code is not skipped as unchanged. It loads the product again, so the quantity 4 and
    // the price 50 entered by hand are both lost.
    ASSERT_TRUE(assign("TEMPPRODID", "A0001"));
    EXPECT_EQ(num("V_QTY"), 1);
    EXPECT_EQ(num("U_DIS"), 95);
    EXPECT_EQ(num("AMT"), 90);
}

TEST_F(ResolutionTest, FailuresRefuseTheCode)
{
    struct Case { int prodCode; const char* priceFlag; const char* code; QString message; const char* prodId; };
    // The last column is what PROD_ID holds after the refusal, which depends on the scheme and the
    // failure. The empty price flag leaves no product under scheme 0 but leaves A0001 under scheme
    // 1. NOPE, which scheme 0 accepts on a new line with a message, is refused under scheme 1.
    const Case cases[] = {
        {0, "0", "A0005", texts::invalidFieldValue(QStringLiteral("內包數量")), ""},
        {0, "", "A0001", QStringLiteral("'' is not a valid integer value"), ""},
        {1, "0", "NOPE", texts::BarcodeNotFound, ""},
        {1, "0", "A0006", texts::NullIntoDouble, "A0006"},
        {1, "0", "SNULL", texts::NullIntoDouble, "A0001"},
        {1, "0", "SORPHAN", texts::invalidFieldValue(QStringLiteral("內包數量")), ""},
        {1, "", "A0001", QStringLiteral("'' is not a valid integer value"), "A0001"},
    };
    for (const Case& c : cases) {
        context.params.prodCode = bill::prodCodeFrom(c.prodCode);
        Header header;
        header.priceFlag = QString::fromLatin1(c.priceFlag);
        rulesReady(header);
        // Cleared after the bill is opened, so that the list compared below holds only what this
        // row's code caused.
        messages.said.clear();
        EXPECT_FALSE(typeCode(QString::fromLatin1(c.code))) << c.code;
        EXPECT_EQ(messages.said, QStringList{c.message}) << c.code;
        EXPECT_TRUE(text("TEMPPRODID").isEmpty()) << c.code;
        EXPECT_EQ(text("PROD_ID"), c.prodId) << c.code;
    }
}

TEST_F(ResolutionTest, SalesBarcodeSchemeLoadsCodeOrSalesPack)
{
    context.params.prodCode = bill::ProdCode::BySalesBarcode;
    // Reference discount for a customer without class discounts: the price source leaves B_PRICE as loaded.
    Header header;
    header.priceFlag = QStringLiteral("2");
    header.custId = QStringLiteral("C009");
    struct Case { const char* code; const char* unit; double packQty; double before; };
    // The product's barcode and its code load the same line, one PCS at 90. S6 loads a sales pack
    // of 6 whose price before discount is 300, not 6 × 90 = 540, so that price is not worked out
    // from the piece price.
    const Case cases[] = {{"4710001", "PCS", 1, 90}, {"A0001", "PCS", 1, 90}, {"S6", "CASE", 6, 300}};
    for (const Case& c : cases) {
        rulesReady(header);
        ASSERT_TRUE(typeCode(QString::fromLatin1(c.code)));
        EXPECT_EQ(text("PROD_ID"), "A0001") << c.code;
        EXPECT_EQ(text("V_UNIT"), c.unit) << c.code;
        // The base unit stays PCS even when the line sells a CASE; only V_UNIT and PACK_QTY follow
        // the sales pack.
        EXPECT_EQ(text("UNITNAME"), "PCS");
        EXPECT_EQ(num("V_QTY"), 1);
        EXPECT_EQ(num("PACK_QTY"), c.packQty) << c.code;
        EXPECT_EQ(num("B_PRICE"), c.before) << c.code;
        EXPECT_EQ(num("U_PRICE"), 90);
        EXPECT_EQ(num("U_DIS"), 95);
        EXPECT_EQ(text("PROD_NAME"), "Tea");
    }
}

TEST_F(ResolutionTest, OtherSchemeOnlyTakesTheCode)
{
    context.params.prodCode = bill::ProdCode::None;
    rulesReady();
    ASSERT_TRUE(typeCode("A0001"));
    EXPECT_EQ(text("TEMPPRODID"), "A0001");
    EXPECT_TRUE(text("PROD_ID").isEmpty());
    // Null, not zero: no price was loaded at all.
    EXPECT_TRUE(line("B_PRICE").isNull());
    EXPECT_TRUE(messages.said.isEmpty());
}

TEST_F(ResolutionTest, LoadingAssignsInTheOrderThePricesNeed)
{
    // The unit comes after the pack sizes (its factor needs them) and before the price source; the purchase pack
    // comes after the price source so that it reprices from U_PRICE. Each field is reported once it is stored,
    // that is after the assignments its own rule made.
    QStringList order;
    QObject::connect(lines.get(), &data::Dataset::dataChanged, [&](data::Field* f) {
        if (f)
            order << f->name();
    });
    // A0002 is used because its purchase pack is a BOX, which makes the rules set V_UNIT twice.
    // The first report must come before B_PRICE and the last one after it, so both the first and
    // last positions are compared.
    ASSERT_TRUE(typeCode("A0002"));
    const auto at = [&](const char* name) { return order.indexOf(QString::fromLatin1(name)); };
    EXPECT_LT(at("PACK2_QTY"), at("V_UNIT"));
    EXPECT_LT(at("V_UNIT"), at("B_PRICE"));
    EXPECT_LT(at("U_DIS"), at("B_PRICE"));
    const auto last = [&](const char* name) { return order.lastIndexOf(QString::fromLatin1(name)); };
    EXPECT_LT(last("B_PRICE"), last("V_UNIT"));
    EXPECT_LT(last("V_UNIT"), last("AMT"));
    // The typed code is stored last, since its own rule makes all the other assignments first.
    EXPECT_EQ(order.last(), QStringLiteral("TEMPPRODID"));
}

} // namespace linetest
