// The amounts of a generated bill.
#include "BillMath.h"

#include <cfenv>
#include <cmath>

namespace gen {

double roundHalfEven(long double value)
{
    // nearbyint follows the current rounding mode, which is round-to-nearest-even unless someone changed it.
    const int previous = std::fegetround();
    // Setting the mode here makes the result independent of what the caller's thread had, and the
    // saved mode goes back right after. Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4.
    std::fesetround(FE_TONEAREST);
    const long double rounded = std::nearbyintl(value);
    std::fesetround(previous);
    return static_cast<double>(rounded);
}

LineAmounts lineAmounts(const LineInput& in)
{
    LineAmounts out;
    // The price is narrowed to double before the amount is taken from it, so the amount follows
    // from the price as stored. A price of 189 at 95 percent gives 179.55.
    out.vPrice = static_cast<double>(static_cast<long double>(in.bPrice) * in.uDis / 100);
    out.amt = static_cast<double>(static_cast<long double>(in.vQty) * out.vPrice);
    out.qty = static_cast<double>(static_cast<long double>(in.vQty) * in.factor);
    out.uPrice = out.qty == 0 ? 0 : static_cast<double>(static_cast<long double>(out.amt) / out.qty);
    if (in.salePrice == 0)
        out.discount = QStringLiteral("100%");
    else
        out.discount = QString::number(
                           static_cast<qint64>(roundHalfEven(static_cast<long double>(out.uPrice) * 100 / in.salePrice)))
            + QLatin1Char('%');
    return out;
}

BillTotals billTotals(const QString& taxKind, double subTotal, double taxRate)
{
    const long double r = taxRate;
    BillTotals t;
    if (taxKind == QLatin1String("1")) {
        t.totalMoney = subTotal;
        // The contained tax is divided out of the total: 105 at a rate of 0.05 gives an amount of
        // 100 and then a tax of 5.
        t.totalAmt = roundHalfEven(t.totalMoney / (1 + r));
        t.totalTax = roundHalfEven(t.totalAmt * r);
    } else if (taxKind == QLatin1String("2")) {
        t.totalAmt = subTotal;
        t.totalTax = 0;
        t.totalMoney = roundHalfEven(t.totalAmt);
    } else {
        t.totalAmt = subTotal;
        t.totalTax = roundHalfEven(t.totalAmt * r);
        t.totalMoney = roundHalfEven(t.totalAmt * (1 + r));
    }
    return t;
}

Settlement settlement(double totalMoney, double totalDiscount, double nowRec)
{
    Settlement s;
    // Each figure is rounded by itself before subtracting. A total of 1000 with 300 paid leaves
    // 700 outstanding and 300 received.
    const qint64 surplus = static_cast<qint64>(roundHalfEven(totalMoney)) - static_cast<qint64>(roundHalfEven(totalDiscount))
        - static_cast<qint64>(roundHalfEven(nowRec));
    s.surplus = static_cast<double>(surplus);
    s.recedAmt = totalMoney - s.surplus;
    return s;
}

} // namespace gen
