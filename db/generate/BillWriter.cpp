// Writes sales delivery bills with the numbers and amounts the bill window would give them.
#include "BillWriter.h"

#include <QStringList>

#include <cmath>

namespace gen {

namespace arithmetic = bill::arithmetic;

namespace {

// Formats a second of the day, with the hour wrapping at 24 so that a late start still gives a
// valid clock time. Second 32407 with 10 as the last part gives "09:00:07 10".
QString keyInTime(int second, int milli)
{
    return QString::asprintf("%02d:%02d:%02d %02d", (second / 3600) % 24, (second / 60) % 60, second % 60, milli);
}

// The values are matched by position: base, inner and outer unit names first, then the two pack
// sizes. Swapping two of the same type would still compile but give wrong factors.
arithmetic::UnitNames unitNames(const Product& p)
{
    return {p.unit, p.pack1, p.pack2, p.pack1Qty, p.pack2Qty};
}

} // namespace

// The inserter is held by reference, so it must outlive the writer.
BillWriter::BillWriter(Inserter& inserter, double taxRate) : m_inserter(inserter), m_taxRate(taxRate) {}

QString BillWriter::write(const BillSpec& bill)
{
    int& next = m_lastIds[bill.date];
    if (next == 0)
        next = 1;
    const QString number = QString(bill.date).remove(QLatin1Char('/')) + QString::asprintf("%.4d", next);
    ++next;

    const Customer& c = *bill.customer;
    const double discount = customerDiscount(c);

    QList<Row> lines;
    double subTotal = 0;
    int second = bill.startSecond;
    for (qsizetype i = 0; i < bill.lines.size(); ++i) {
        const PlannedLine& planned = bill.lines.at(i);
        const Product& p = *planned.product;
        const arithmetic::UnitNames units = unitNames(p);
        const arithmetic::Extended factor = units.factor(planned.unit);
        // The list price per line unit, less the customer's discount unless the product admits none; the line as
        // the column rules and the posting work it out.
        const double bPrice = arithmetic::product(p.salePrice, factor);
        const double uDis = p.memDiscount == QLatin1String("N") ? 100.0 : discount;
        const double vPrice = arithmetic::discountedPrice(bPrice, uDis);
        const double amt = arithmetic::lineAmount(planned.quantity, vPrice);
        const double qty = arithmetic::product(planned.quantity, factor);
        const double uPrice = arithmetic::basePrice(amt, qty);
        // The line list's running sum adds the stored doubles one by one.
        subTotal += amt;
        second += 7 + static_cast<int>(i % 5) * 3;
        lines.append(Row{
                          {"MASTERBILLID", number},
                          {"KEYINTIME", keyInTime(second, static_cast<int>((i * 137 + 10) % 1000))},
                          {"PROD_ID", p.id},
                          {"PROD_NAME", p.name},
                          {"PROD_SCALE", p.scale},
                          {"QTY", qty},
                          {"UNITNAME", p.unit},
                          {"U_PRICE", uPrice},
                          {"AMT", amt},
                          {"BILL_DATE", bill.date},
                          {"STORE_ID", bill.storeId},
                          {"STOCK_ID", bill.warehouse->id},
                          {"PROD_BARCODE", p.barcode},
                          {"SOURCEID", bill.sourceId},
                          {"TEMPPRODID", p.id},
                          {"V_QTY", planned.quantity},
                          {"V_UNIT", units.name(planned.unit)},
                          {"V_PRICE", vPrice},
                          {"PACK1_QTY", p.pack1Qty},
                          {"PACK1_NAME", p.pack1},
                          {"PACK2_QTY", p.pack2Qty},
                          {"PACK2_NAME", p.pack2},
                          {"STOCK_QTY", "Y"},
                          {"PD_ITEMID", p.itemId},
                          {"ORDER_QTY", 0.0},
                          {"ORDER_UNIT", ""},
                          {"DISCOUNT", arithmetic::priceRatioText(uPrice, p.salePrice)},
                          {"REMARK", ""},
                          {"SALE_PRICE", p.salePrice},
                          {"CUST_ID", c.id},
                          {"FLAG", "銷貨"},
                          {"CHG_DATE", bill.date},
                          {"CHG_USER", bill.userId},
                          {"AVG_COST", p.avgCost},
                          {"PACK_QTY", 1.0},
                          {"STD_COST", p.stdCost},
                          {"B_PRICE", bPrice},
                          {"U_DIS", uDis},
                          {"MS", p.ms},
                          {"ACC_DATE", bill.date},
                          {"GIVE_QTY", 0.0},
                          {"V_GIVE_QTY", 0.0},
                      });
    }

    // Generated customers all have one of the three tax kinds.
    const arithmetic::BillTotals t = arithmetic::billTotals(
        arithmetic::taxKindFromText(c.taxKind).value_or(arithmetic::TaxKind::Added), subTotal, m_taxRate);
    const double received = bill.paidInFull ? t.money
        : bill.paidInPart                   ? std::floor(t.money / 2) + 0.5
                                            : bill.received;
    const arithmetic::Settlement s = arithmetic::settlement(t.money, 0, received);
    m_inserter.insert(QStringLiteral("ADMINISTER_MASTER"), {
        {"MASTERBILLID", number},
        {"BILL_DATE", bill.date},
        {"SALES_ID", bill.salesperson->id},
        {"SALES_NAME", bill.salesperson->name},
        {"CUST_ID", c.id},
        {"CUST_NAME", c.name},
        {"SOURCEID", bill.sourceId},
        {"SOURCE_DATE", ""},
        {"TOTAL_AMT", t.amount},
        {"TOTAL_TAX", t.tax},
        {"TOTAL_MONEY", t.money},
        {"NOW_REC", received},
        {"TOTAL_DISCOUNT", 0.0},
        {"SURPLUS", s.outstanding},
        {"RECED_AMT", s.received},
        {"STORE_ID", bill.storeId},
        {"STOCK_ID", bill.warehouse->id},
        {"STOCK_NAME", bill.warehouse->name},
        {"FLAG", "銷貨"},
        {"TAX_KIND", c.taxKind},
        {"FR_FLAG", bill.deliveryMethod},
        {"NOTE", bill.note},
        {"PRICE_FLAG", c.priceFlag},
        {"REC_MEM", c.contact},
        {"REC_ADD", c.address},
        {"REC_PHONE", c.phone},
        {"INVOICE_NUM", ""},
        {"CHG_DATE", bill.date},
        {"CHG_USER", bill.userId},
        {"HOME_BILLID", ""},
        {"U_DIS", discount},
        {"ACC_DATE", bill.date},
        {"INVOICE_CLASS", bill.invoiceClass},
        {"PROJ_ID", bill.projectId},
    });
    for (const Row& line : lines)
        m_inserter.insert(QStringLiteral("ADMINISTER_SUB"), line);
    return number;
}

// Call this after the last bill, since a row inserted earlier would hold an outdated sequence. A
// date with two bills gets 3, and a date without bills gets no row.
void BillWriter::writeCounters()
{
    for (auto it = m_lastIds.cbegin(); it != m_lastIds.cend(); ++it)
        m_inserter.insert(QStringLiteral("TEMP_ADMINIID"), {{"BILL_DATE", it.key()}, {"LAST_ID", it.value()}});
}

} // namespace gen
