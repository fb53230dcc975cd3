// The amounts of a generated bill, worked out as the bill window works them out, so that saved bills add up.
#pragma once

#include <QString>

namespace gen {

// Products and quotients in extended precision, rounded to whole numbers with ties to even.
double roundHalfEven(long double value);

struct LineInput {
    double vQty = 0;        // quantity in the line's unit
    double factor = 1;      // base units per line unit
    double salePrice = 0;   // list price per base unit
    double bPrice = 0;      // price per line unit before discount
    double uDis = 100;      // discount in percent
};

struct LineAmounts {
    double vPrice = 0;   // price per line unit after discount
    double amt = 0;
    double qty = 0;      // base units
    double uPrice = 0;   // price per base unit
    QString discount;    // price ratio as "79%"
};

// Unrounded line amount (TOTAL_KIND 0).
LineAmounts lineAmounts(const LineInput& in);

struct BillTotals {
    double totalAmt = 0;
    double totalTax = 0;
    double totalMoney = 0;
};

// taxKind "0" tax added, "1" tax included, "2" tax-free; subTotal is the sum of the line amounts.
BillTotals billTotals(const QString& taxKind, double subTotal, double taxRate);

struct Settlement {
    double surplus = 0;     // outstanding
    double recedAmt = 0;    // received
};

Settlement settlement(double totalMoney, double totalDiscount, double nowRec);

} // namespace gen
