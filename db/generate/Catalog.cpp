// The master data a generated database is built on.
#include "Catalog.h"

namespace gen {

namespace {
// Turns an empty text into a null value, for columns where a missing entry should differ from an
// empty string. Texts that don't go through here are passed on as they are, even when empty.
QVariant orNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}
}

Row employeeRow(const Employee& e)
{
    return {{"EMPLOYEE_ID", e.id}, {"EMPLOYEE_NAME", e.name}};
}

// One name also serves as the invoice heading, and one address fills all three address columns. A
// missing discount is passed as null rather than 100, which keeps "none set" apart from a real 100
// percent.
Row customerRow(const Customer& c, const QString& createdOn)
{
    return {
        {"CUST_ID", c.id},
        {"CUST_NAME", c.name},
        {"CUST_SNAME", c.shortName},
        {"INVO_HEAD", c.name},
        {"CUST_CLASSID", "A"},
        {"CUST_CLASSNAME", "一般客戶"},
        {"TEL_1", c.phone},
        {"CORP_ADD", c.address},
        {"FREI_ADD", c.address},
        {"BILL_ADD", c.address},
        {"CON_MAN", c.contact},
        {"CON_PHONE", c.phone},
        {"SALES_ID", c.salesId},
        {"SALES_NAME", c.salesName},
        {"CASH_DISCOUNT", 0.0},
        {"TAX_KIND", c.taxKind},
        {"ACC_UPPER", 500000.0},
        {"NOTREC", 0.0},
        {"REC_KIND", "月結"},
        {"FRI_KIND", "自送"},
        {"CLOSE_ACC", "月結"},
        {"CLOSE_ACCDATE", 25},
        {"REC_DAY", 10},
        {"STATE", c.state},
        {"PRICE_FLAG", c.priceFlag},
        {"CR_DATE", createdOn},
        {"CHG_DATE", createdOn},
        {"CHG_USER", "U01"},
        {"U_DIS", c.discount ? QVariant(*c.discount) : QVariant()},
    };
}

// The quantity is the caller's to work out and should equal the sum of the product's STORE_QTY
// rows. The purchase pack is the outer pack or, without one, the base unit, even if there is an
// inner pack.
Row productRow(const Product& p, double nowQty, const QString& createdOn)
{
    return {
        {"PROD_ID", p.id},
        {"PROD_ID2", orNull(p.id2)},
        {"PROD_BARCODE", orNull(p.barcode)},
        {"PROD_NAME", p.name},
        {"PROD_SCALE", p.scale},
        {"PROD_SNAME", p.name.left(10)},
        {"UNITNAME", p.unit},
        {"PACK1_QTY", p.pack1Qty},
        {"PACK1", orNull(p.pack1)},
        {"PACK1_BARCODE", orNull(p.pack1Barcode)},
        {"PACK2_QTY", p.pack2Qty},
        {"PACK2", orNull(p.pack2)},
        {"PACK2_BARCODE", orNull(p.pack2Barcode)},
        {"PROVIDER_ID", p.providerId},
        {"PROVIDER_NAME", p.providerName},
        {"IN_PACK", p.pack2.isEmpty() ? p.unit : p.pack2},
        {"SAL_PACK", p.unit},
        {"STOCK_QTY", "Y"},
        {"PSALE_PRICE", p.storePrice},
        {"SALE_PRICE", p.salePrice},
        {"FIRST_COST", p.stdCost},
        {"STD_COST", p.stdCost},
        {"AVG_COST", p.avgCost},
        {"MAVG_COST", p.avgCost},
        {"IN_TAG", 0},
        {"SAL_TAG", 0},
        {"DEL_FLAG", "N"},
        {"FLAG", p.flag},
        {"PD_ITEMID", p.itemId},
        {"PD_ITEMNAME", p.itemName},
        {"PD_CLASSID", p.classId},
        {"PD_CLASSNAME", p.className},
        {"CR_DATE", createdOn},
        {"SAFE_DAY", 3},
        {"SAFE_QTY", 10},
        {"BEFORE_QTY", 0.0},
        {"NOW_QTY", nowQty},
        {"ABC", "A"},
        {"CHG_DATE", createdOn},
        {"CHG_USER", "U01"},
        {"MEM_DISCOUNT", orNull(p.memDiscount)},
        {"MS", orNull(p.ms)},
        {"VIP_PRICE", p.vipPrice},
        {"CHG_TIME", "08:30:00"},
    };
}

Row warehouseRow(const Warehouse& w)
{
    return {{"STOCK_ID", w.id}, {"STOCK_NAME", w.name}};
}

double customerDiscount(const Customer& c)
{
    // Only an unset discount becomes 100; a stored 0 stays 0.
    return c.discount.value_or(100.0);
}

// Digits at even indexes weigh 1 and those at odd indexes 3. For 471000000001 the sum is 4 + 21 +
// 1 + 3 = 29, so the check digit is 1. The length isn't checked, so the caller must pass exactly
// twelve digits.
QString ean13(const QString& twelveDigits)
{
    int sum = 0;
    for (int i = 0; i < twelveDigits.size(); ++i)
        sum += twelveDigits.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten, as for 471000000011
    // with its sum of 30.
    return twelveDigits + QString::number((10 - sum % 10) % 10);
}

} // namespace gen
