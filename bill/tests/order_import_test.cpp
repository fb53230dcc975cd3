// The order import over the window's wiring without widgets: which column rules run in which order for each
// imported line, what the lines and totals hold afterwards, and a refused number asked about again.
#include "BillFixture.h"

#include "bill/rules/OrderImport.h"
#include "data/Errors.h"
#include "data/Field.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace billtest;

namespace {

// A BOX holds 12 PCS at 20 each. The order sells 2 BOX at 120 a box without discount and 1 BOX at 200 less 10 %;
// the second order stops at a code that is no product and no sales barcode.
const char* const Rows = R"SQL(
INSERT INTO CUSTOMER (CUST_ID, CUST_NAME, STATE, U_DIS, TAX_KIND, PRICE_FLAG, SALES_ID)
  VALUES ('C001', '大同商行', 'False', NULL, '0', '0', 'E01');
INSERT INTO EMPLOYEE (EMPLOYEE_ID, EMPLOYEE_NAME) VALUES ('E01', '王小明');
INSERT INTO PRODUCT (PROD_ID, PROD_NAME, UNITNAME, PACK1, PACK1_QTY, PACK2, PACK2_QTY, SALE_PRICE, PSALE_PRICE,
  AVG_COST, IN_PACK) VALUES ('A0001', 'Tea', 'PCS', 'BOX', 12, 'CASE', 10, 20, 20, 8, 'PCS');
INSERT INTO ORDER_MASTER (MASTERBILLID, BILL_DATE, CUST_ID, DISABLE_FLAG) VALUES ('SO1', '2005/03/28', 'C001', 'False');
INSERT INTO ORDER_SUB (MASTERBILLID, TEMPPRODID, V_UNIT, V_QTY, B_PRICE, U_DIS, QTY, OUT_QTY)
  VALUES ('SO1', 'A0001', 'BOX', 2, 120, 100, 2, 0);
INSERT INTO ORDER_SUB (MASTERBILLID, TEMPPRODID, V_UNIT, V_QTY, B_PRICE, U_DIS, QTY, OUT_QTY)
  VALUES ('SO1', 'A0001', 'BOX', 1, 200, 90, 1, 0);
INSERT INTO ORDER_MASTER (MASTERBILLID, BILL_DATE, CUST_ID, DISABLE_FLAG) VALUES ('SO2', '2005/03/28', 'C001', 'False');
INSERT INTO ORDER_SUB (MASTERBILLID, TEMPPRODID, V_UNIT, V_QTY, B_PRICE, U_DIS, QTY, OUT_QTY)
  VALUES ('SO2', 'A0001', 'BOX', 1, 120, 100, 1, 0);
INSERT INTO ORDER_SUB (MASTERBILLID, TEMPPRODID, V_UNIT, V_QTY, B_PRICE, U_DIS, QTY, OUT_QTY)
  VALUES ('SO2', 'Z9999', 'BOX', 1, 120, 100, 1, 0);
)SQL";

const char* const kRecorded[] = {"TEMPPRODID", "V_UNIT", "V_QTY", "V_PRICE", "B_PRICE", "U_DIS"};

// The whole wiring, the line rules included, over the rows above.
struct ImportFixture : WiringFixture {
    ImportFixture() : WiringFixture(QString::fromUtf8(Rows), bill::BillWiring::Rules::All) {}

    data::Field& line(const char* name) { return lines.fieldByName(QString::fromLatin1(name)); }
    double head(const char* name) { return master.fieldByName(QString::fromLatin1(name)).asFloat(); }

    // Records every line column rule that starts, and which of them started outside any other: those are the
    // assignments the import and the new-line defaults make themselves.
    void recordRules()
    {
        for (const char* name : kRecorded) {
            data::Field& field = lines.fieldByName(QString::fromLatin1(name));
            field.onValidate = [this, name, rule = field.onValidate](data::Field& f) {
                (depth == 0 ? outermost : nested) << QString::fromLatin1(name);
                ++depth;
                const auto leave = qScopeGuard([this] { --depth; });
                if (rule)
                    rule(f);
            };
        }
    }

    // SOURCEID entered as the header's control does it; false when refused.
    bool enterOrder(const char* number)
    {
        try {
            master.fieldByName(QStringLiteral("SOURCEID")).setAsString(QString::fromLatin1(number));
            return true;
        } catch (const data::Abort&) {
        } catch (const data::Error& e) {
            messages.error(e.message());
        }
        return false;
    }

    QStringList outermost, nested;
    int depth = 0;
};

QStringList names(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* n : list)
        out << QString::fromLatin1(n);
    return out;
}

} // namespace

// After the product is resolved the order's unit and quantity come first, then its discount, then its price
// before discount, so that the line is priced from the order's price in the order's unit; under a scheme that
// resolves no unit only the code is taken.
TEST(OrderImport, AssignsUnitQuantityDiscountThenPriceBeforeDiscount)
{
    const struct {
        const char* name;
        bill::ProdCode scheme;
        QStringList perLine;   // after the new-line defaults (V_QTY 1, U_DIS from the header)
    } cases[] = {
        {"code and pack", bill::ProdCode::ByCodeAndPack,
         names({"V_QTY", "U_DIS", "TEMPPRODID", "V_UNIT", "V_QTY", "U_DIS", "B_PRICE"})},
        {"sales barcode", bill::ProdCode::BySalesBarcode,
         names({"V_QTY", "U_DIS", "TEMPPRODID", "V_UNIT", "V_QTY", "U_DIS", "B_PRICE"})},
        {"any other scheme", bill::ProdCode::None, names({"V_QTY", "U_DIS", "TEMPPRODID"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImportFixture f;
        f.context.params.prodCode = c.scheme;
        f.master.append();
        f.recordRules();
        ASSERT_TRUE(f.enterOrder("SO1")) << f.messages.shown.join(u'\n').toStdString();
        EXPECT_EQ(f.outermost, c.perLine + c.perLine);
        if (c.scheme == bill::ProdCode::None)
            continue;
        // The last rule of each line prices it from the order's price before discount.
        EXPECT_EQ(f.nested.last(), QStringLiteral("V_PRICE"));
        EXPECT_DOUBLE_EQ(f.line("B_PRICE").asFloat(), 200);
        EXPECT_DOUBLE_EQ(f.line("U_DIS").asFloat(), 90);
        EXPECT_DOUBLE_EQ(f.line("V_PRICE").asFloat(), 180);
        EXPECT_DOUBLE_EQ(f.line("AMT").asFloat(), 180);
    }
}

// The order's price per box stands on the line, not the product's price per piece; the last line stays open and
// the totals follow only the lines stored, until that one is stored too.
TEST(OrderImport, LinesKeepTheOrdersPricePerUnitAndTheLastStaysOpen)
{
    ImportFixture f;
    f.master.append();
    ASSERT_TRUE(f.enterOrder("SO1")) << f.messages.shown.join(u'\n').toStdString();
    EXPECT_TRUE(f.messages.shown.isEmpty()) << f.messages.shown.join(u'\n').toStdString();
    ASSERT_EQ(f.lines.recordCount(), 2);
    EXPECT_EQ(f.lines.state(), data::DatasetState::Insert);
    EXPECT_DOUBLE_EQ(f.head("TOTAL_AMT"), 240);
    EXPECT_DOUBLE_EQ(f.head("TOTAL_MONEY"), 240);

    f.lines.post();
    EXPECT_DOUBLE_EQ(f.head("TOTAL_AMT"), 420);

    const struct {
        double vQty, bPrice, uDis, vPrice, amt, qty, uPrice;
    } expected[] = {
        {2, 120, 100, 120, 240, 24, 10},
        {1, 200, 90, 180, 180, 12, 15},
    };
    f.lines.first();
    for (const auto& e : expected) {
        SCOPED_TRACE(f.lines.recNo());
        EXPECT_EQ(f.line("V_UNIT").asString(), QStringLiteral("BOX"));
        EXPECT_EQ(f.line("SOURCEID").asString(), QStringLiteral("SO1"));
        EXPECT_DOUBLE_EQ(f.line("V_QTY").asFloat(), e.vQty);
        EXPECT_DOUBLE_EQ(f.line("B_PRICE").asFloat(), e.bPrice);
        EXPECT_DOUBLE_EQ(f.line("U_DIS").asFloat(), e.uDis);
        EXPECT_DOUBLE_EQ(f.line("V_PRICE").asFloat(), e.vPrice);
        EXPECT_DOUBLE_EQ(f.line("AMT").asFloat(), e.amt);
        EXPECT_DOUBLE_EQ(f.line("QTY").asFloat(), e.qty);
        EXPECT_DOUBLE_EQ(f.line("U_PRICE").asFloat(), e.uPrice);
        f.lines.next();
    }
}

// A save that finds a refused number still to be stored is refused with the same message and imports nothing;
// another number, or the same one after it was accepted, passes.
TEST(OrderImport, RefusedNumberAskedAgainShowsTheSameRefusal)
{
    ImportFixture f;
    f.context.params.prodCode = bill::ProdCode::BySalesBarcode;
    f.master.append();
    bill::OrderImport& import = f.wiring.orderImport();
    ASSERT_FALSE(f.enterOrder("SO2"));
    ASSERT_EQ(f.messages.shown.size(), 1);
    const QString refusal = f.messages.shown.first();
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("warning:"))) << refusal.toStdString();
    EXPECT_EQ(f.lines.recordCount(), 2);
    EXPECT_TRUE(f.master.fieldByName(QStringLiteral("SOURCEID")).isNull());

    EXPECT_THROW(import.repeatRefusal(QStringLiteral("SO2")), data::Abort);
    EXPECT_EQ(f.messages.shown, (QStringList{refusal, refusal}));
    EXPECT_EQ(f.lines.recordCount(), 2);
    EXPECT_NO_THROW(import.repeatRefusal(QStringLiteral("SO1")));
    EXPECT_EQ(f.messages.shown.size(), 2);

    // A number the import stops at with an error is asked about again with that error.
    f.lines.cancel();
    ASSERT_TRUE(f.enterOrder("SO1"));
    EXPECT_NO_THROW(import.repeatRefusal(QStringLiteral("SO2")));
    f.messages.shown.clear();
    f.db.execute(QStringLiteral("UPDATE ORDER_SUB SET U_DIS = NULL WHERE MASTERBILLID = 'SO1'\n;\n"));
    ASSERT_FALSE(f.enterOrder("SO1"));
    ASSERT_EQ(f.messages.shown.size(), 1);
    const QString shown = f.messages.shown.first();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("error:"))) << shown.toStdString();
    try {
        import.repeatRefusal(QStringLiteral("SO1"));
        ADD_FAILURE() << "not refused again";
    } catch (const data::Abort&) {
        ADD_FAILURE() << "refused without the error";
    } catch (const data::Error& e) {
        EXPECT_EQ(QStringLiteral("error:") + e.message(), f.messages.shown.first());
    }
}
