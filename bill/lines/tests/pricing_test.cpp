// Price determination: each price source under both schemes, and promotions in and out of their date range.
#include "LineFixture.h"

#include <optional>

namespace linetest {

struct PriceCase {
    int prodCode;
    const char* priceFlag;
    const char* custId;
    const char* billDate;
    const char* code;
    std::optional<double> before;   // B_PRICE; nullopt: empty
    double discount;                // U_DIS
    double price;                   // V_PRICE
    double salePrice = 100;
    double stdCost = 45;
};

class PricingTest : public LineFixture {
protected:
    void check(const PriceCase& c)
    {
        context.params.prodCode = bill::prodCodeFrom(c.prodCode);
        Header header;
        header.priceFlag = QString::fromLatin1(c.priceFlag);
        header.custId = QString::fromLatin1(c.custId);
        header.billDate = QString::fromLatin1(c.billDate);
        openBill(header);
        const QString what = QStringLiteral("PROD_CODE %1, PRICE_FLAG %2, %3 for %4 on %5")
                                 .arg(c.prodCode).arg(c.priceFlag, c.code, c.custId, c.billDate);
        ASSERT_TRUE(typeCode(QString::fromLatin1(c.code))) << qPrintable(what);
        if (c.before)
            EXPECT_EQ(num("B_PRICE"), *c.before) << qPrintable(what);
        else
            EXPECT_TRUE(line("B_PRICE").isNull()) << qPrintable(what);
        EXPECT_EQ(num("U_DIS"), c.discount) << qPrintable(what);
        EXPECT_EQ(num("V_PRICE"), c.price) << qPrintable(what);
        EXPECT_EQ(num("AMT"), c.price) << qPrintable(what);
        if (c.code == std::string("A0001") || c.code == std::string("4710001")) {
            EXPECT_EQ(num("SALE_PRICE"), c.salePrice) << qPrintable(what);
            EXPECT_EQ(num("STD_COST"), c.stdCost) << qPrintable(what);
        }
        EXPECT_TRUE(messages.said.isEmpty()) << qPrintable(messages.said.join(u'|'));
    }
};

// Product A0001: SALE_PRICE 100, PSALE_PRICE 90, class C1; header discount 95. C001 bought A0001 at 80 and has
// 88 on class C1; C002 bought A0001 at 75; C003 bought under the sales barcode S6 at 280; C009 has nothing.
TEST_F(PricingTest, SalesBarcodeScheme)
{
    const PriceCase cases[] = {
        {1, "0", "C001", "2024/01/10", "A0001", 90, 95, 85.5},
        {1, "0", "C001", "2024/01/10", "A0004", 90, 100, 90},          // no member discount
        {1, "0", "C001", "2024/03/05", "A0001", 90, 100, 90},          // PSALE_SUB "N" in range
        {1, "0", "C001", "2024/03/31", "A0001", 90, 100, 90},          // last day included
        {1, "0", "C001", "2024/03/15", "A0001", 90, 95, 85.5},         // the later ini_date ("Y") decides
        {1, "0", "C001", "2024/04/30", "A0001", 90, 100, 90},
        {1, "0", "C001", "2024/05/01", "A0001", 90, 95, 85.5},         // range ended the day before
        {1, "0", "C001", "2024/03/05", "4710001", 90, 95, 85.5},       // PSALE_SUB is keyed by the code typed
        {1, "1", "C001", "2024/01/10", "A0001", 80, 100, 80},          // history under the code
        {1, "1", "C002", "2024/01/10", "4710001", 75, 100, 75},        // single units: history under PROD_ID
        {1, "1", "C001", "2024/01/10", "S6", 300, 95, 285},            // a pack: no look-up under PROD_ID
        {1, "1", "C003", "2024/01/10", "S6", 280, 100, 280},           // history under the sales barcode
        {1, "1", "C009", "2024/01/10", "A0001", 90, 95, 85.5},
        {1, "2", "C001", "2024/01/10", "A0001", 90, 88, 79.2},         // class discount
        {1, "2", "C001", "2024/01/10", "4710001", 90, 95, 85.5},       // keyed by the code typed
        {1, "2", "C009", "2024/01/10", "A0001", 90, 95, 85.5},
        {1, "2", "C001", "2024/01/10", "A0003", 90, 95, 85.5},         // C001's class discount is for C1 only
        {1, "7", "C001", "2024/01/10", "A0001", 90, 95, 85.5},         // unknown source: the header discount
    };
    for (const PriceCase& c : cases)
        check(c);
}

TEST_F(PricingTest, CodeAndPackScheme)
{
    // A0001 is sold in PCS (its purchase pack), so V_PRICE ends as U_PRICE × 1 unless a promotion reprices.
    const PriceCase cases[] = {
        {0, "0", "C001", "2024/01/10", "A0001", 100, 95, 90},
        {0, "0", "C001", "2024/01/10", "A0004", 100, 95, 90},          // member discount not consulted
        {0, "0", "C001", "2024/03/05", "A0001", 100, 95, 90},          // PSALE_SUB not consulted
        {0, "1", "C001", "2024/01/10", "A0001", 80, 95, 80},           // history sets U_PRICE too
        {0, "1", "C009", "2024/01/10", "A0001", 90, 95, 90},           // no history: the store price
        // A pack barcode sells the pack: the history price per base unit (80) or, without history, the store
        // price (90) times the BOX's 12, then the header discount.
        {0, "1", "C001", "2024/01/10", "BX0001", 960, 95, 912},
        {0, "1", "C009", "2024/01/10", "BX0001", 1080, 95, 1026},
        {0, "2", "C001", "2024/01/10", "A0001", std::nullopt, 95, 90}, // nothing; class discounts not read
    };
    for (const PriceCase& c : cases)
        check(c);
}

TEST_F(PricingTest, HistoryPriceSetsThePriceRatio)
{
    Header header;
    header.priceFlag = QStringLiteral("1");
    openBill(header);
    ASSERT_TRUE(typeCode("A0001"));
    EXPECT_EQ(num("U_PRICE"), 80);
    EXPECT_EQ(text("DISCOUNT"), "80%");
}

TEST_F(PricingTest, PromotionReplacesThePriceOnItsDates)
{
    // PM1 runs 2024/06/01 to 2024/06/30: A0001 at 70 with special cost 50; A0002's entry is not a price ("1").
    const PriceCase cases[] = {
        {1, "0", "C001", "2024/06/15", "A0001", 70, 95, 66.5, 70, 50},
        {1, "0", "C001", "2024/06/30", "A0001", 70, 95, 66.5, 70, 50},
        {1, "0", "C001", "2024/06/01", "A0001", 70, 95, 66.5, 70, 50},
        {1, "0", "C001", "2024/07/01", "A0001", 90, 95, 85.5},
        {1, "0", "C001", "2024/05/31", "A0001", 90, 95, 85.5},
        {1, "0", "C001", "2024/06/15", "4710001", 90, 95, 85.5},       // promoted under the product code only
        {1, "0", "C001", "2024/06/15", "A0002", 90, 95, 85.5},
        {1, "1", "C001", "2024/06/15", "A0001", 70, 100, 70, 70, 50},  // the discount chosen before applies
        {0, "0", "C001", "2024/06/15", "A0001", 70, 95, 66.5, 70, 50},
        {0, "0", "C001", "2024/07/01", "A0001", 100, 95, 90},
        {0, "0", "C001", "2024/05/31", "A0001", 100, 95, 90},
        {2, "0", "C001", "2024/06/15", "A0001", 70, 95, 66.5, 70, 50}, // other schemes still run the promotion
    };
    for (const PriceCase& c : cases)
        check(c);
}

} // namespace linetest
