// The two groups of window-level settings read when the bill window is created.
#pragma once

#include <QString>

namespace bill {

// Tolmex.ini, section [privite]; a missing file, section or key gives empty text.
struct HostSettings {
    QString userId;    // userid
    QString storeId;   // storeid
    QString stockId;   // stockid
};

// The first row of Tolmex.dat.
struct SalesParameters {
    int lowerQty = 0;     // LOWER_QTY: 2 refuses a line whose base quantity exceeds the stock on hand
    int lowerCost = 0;    // LOWER_COST: 1 warns, 2 refuses a line priced below average cost
    int prodCode = 0;     // PROD_CODE: product resolution scheme 0 or 1
    int totalKind = 0;    // TOTAL_KIND: 0 unrounded line amounts, 1 rounded to whole numbers
    double taxSal = 0;    // TAX_SAL: tax rate as a fraction
    int qtyDot = 0, priceDot = 0, totalDot = 0, taxDot = 0;   // display decimals only
};

} // namespace bill
