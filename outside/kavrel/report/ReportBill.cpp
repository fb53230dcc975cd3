// Reading a delivery bill for the report, and the window's number formats.
#include "outside/kavrel/report/ReportBill.h"

#include "outside/kavrel/report/KavrelTexts.h"

#include "bill/rules/SettingsReader.h"
#include "data/Errors.h"
#include "data/NumberFormat.h"
#include "data/Query.h"

#include <algorithm>

namespace kavrel {

namespace {

const QString kLayoutMoney = QStringLiteral("#,0.00");
constexpr qsizetype kMinBillNumber = 12;
constexpr qsizetype kMaxBillNumber = 20;
constexpr qsizetype kShownBillNumber = 24;

} // namespace

// Sets a pattern for price, amount and subtotal only; the other three members stay
// default-constructed strings.
ReportFormats ReportFormats::layoutDefaults()
{
    ReportFormats f;
    f.price = f.amount = f.totalAmt = kLayoutMoney;
    return f;
}

// Each default is passed along as the second argument of decimalsFormat. Four settings drive six
// patterns: priceDot serves both price and amount, totalDot both totalAmt and totalMoney.
ReportFormats ReportFormats::fromSalesParameters(const QString& datPath)
{
    ReportFormats f = layoutDefaults();
    try {
        // Read before a pattern is touched, so an error thrown here leaves the layout defaults
        // whole.
        const bill::SalesParameters p = bill::readSalesParameters(datPath);
        f.qty = bill::decimalsFormat(p.qtyDot, f.qty);
        f.price = bill::decimalsFormat(p.priceDot, f.price);
        f.amount = bill::decimalsFormat(p.priceDot, f.amount);
        f.totalAmt = bill::decimalsFormat(p.totalDot, f.totalAmt);
        f.totalMoney = bill::decimalsFormat(p.totalDot, f.totalMoney);
        f.totalTax = bill::decimalsFormat(p.taxDot, f.totalTax);
    } catch (const data::Error&) {
        // The display settings only choose decimals: the bill still prints in the layout's formats.
    }
    return f;
}

bool isBillNumberForm(const QString& billId)
{
    if (billId.size() < kMinBillNumber || billId.size() > kMaxBillNumber)
        return false;
    return std::all_of(billId.begin(), billId.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString shownBillNumber(const QString& billId)
{
    if (billId.size() <= kShownBillNumber)
        return billId;
    return billId.left(kShownBillNumber) + QStringLiteral("…");
}

// Nothing comes back only when the header row is missing; a bill without lines is returned with an
// empty list. A data::Error is not caught here and reaches the caller.
std::optional<ReportBill> readReportBill(data::Connection& connection, const QString& billId)
{
    data::Query master(connection, QStringLiteral("SQL_ReportMaster"));
    master.setSql(QStringLiteral(
        "select MASTERBILLID, BILL_DATE, CUST_ID, CUST_NAME, SALES_ID, SALES_NAME, REC_MEM, REC_ADD, REC_PHONE,"
        " TAX_KIND, NOTE, TOTAL_AMT, TOTAL_TAX, TOTAL_MONEY from ADMINISTER_MASTER where MASTERBILLID = :ID"));
    master.setParam(QStringLiteral("ID"), billId);
    master.open();
    if (master.eof())
        return std::nullopt;
    ReportBill bill;
    bill.billId = master.asString(QStringLiteral("MASTERBILLID"));
    bill.billDate = master.asString(QStringLiteral("BILL_DATE"));
    bill.custId = master.asString(QStringLiteral("CUST_ID"));
    bill.custName = master.asString(QStringLiteral("CUST_NAME"));
    bill.salesId = master.asString(QStringLiteral("SALES_ID"));
    bill.salesName = master.asString(QStringLiteral("SALES_NAME"));
    bill.receiver = master.asString(QStringLiteral("REC_MEM"));
    bill.address = master.asString(QStringLiteral("REC_ADD"));
    bill.phone = master.asString(QStringLiteral("REC_PHONE"));
    bill.taxKind = master.asString(QStringLiteral("TAX_KIND"));
    bill.note = master.asString(QStringLiteral("NOTE"));
    bill.totalAmt = master.value(QStringLiteral("TOTAL_AMT"));
    bill.totalTax = master.value(QStringLiteral("TOTAL_TAX"));
    bill.totalMoney = master.value(QStringLiteral("TOTAL_MONEY"));
    master.close();

    // The window's own order of the lines.
    data::Query lines(connection, QStringLiteral("SQL_ReportSub"));
    // The report relies on KEYINTIME for the line order, because the rows are appended just as
    // they arrive.
    lines.setSql(QStringLiteral("select PROD_ID, PROD_NAME, V_QTY, V_UNIT, V_PRICE, U_DIS, AMT from ADMINISTER_SUB"
                                " where MASTERBILLID = :ID order by KEYINTIME"));
    lines.setParam(QStringLiteral("ID"), billId);
    for (lines.open(); !lines.eof(); lines.next()) {
        ReportLine line;
        line.prodId = lines.asString(QStringLiteral("PROD_ID"));
        line.prodName = lines.asString(QStringLiteral("PROD_NAME"));
        line.unit = lines.asString(QStringLiteral("V_UNIT"));
        line.qty = lines.value(QStringLiteral("V_QTY"));
        line.price = lines.value(QStringLiteral("V_PRICE"));
        line.discount = lines.value(QStringLiteral("U_DIS"));
        line.amount = lines.value(QStringLiteral("AMT"));
        bill.lines.append(line);
    }
    lines.close();
    return bill;
}

QString taxKindCaption(const QString& taxKind)
{
    if (taxKind == QLatin1String("0"))
        return QString::fromUtf8(texts::kTaxAdded);
    if (taxKind == QLatin1String("1"))
        return QString::fromUtf8(texts::kTaxIncluded);
    if (taxKind == QLatin1String("2"))
        return QString::fromUtf8(texts::kTaxFree);
    // An unknown code is printed unchanged, so a stored "3" shows as "3" and not as a blank.
    return taxKind;
}

QString formatNumber(const QString& pattern, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    return data::numfmt::formatFloat(pattern, value.toDouble());
}

} // namespace kavrel
