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

// PROD_CODE: how a typed code finds its product. 0 product code, second code, barcode or pack barcode; 1 product
// code, barcode or sales barcode; any other value resolves nothing.
enum class ProdCode { ByCodeAndPack, BySalesBarcode, None };
// TOTAL_KIND: the line amount when a line is stored. 0 unrounded, 1 rounded to a whole number; any other value
// keeps the amount worked out while the line was typed.
enum class TotalKind { Unrounded, Rounded, Kept };
// LOWER_QTY: 2 refuses a line whose base quantity exceeds the stock on hand; any other value checks nothing.
enum class StockCheck { None, Refuse };
// LOWER_COST: 1 warns about, 2 refuses a line priced below average cost; any other value checks nothing.
enum class CostCheck { None, Warn, Refuse };

constexpr ProdCode prodCodeFrom(int value)
{
    return value == 0 ? ProdCode::ByCodeAndPack : value == 1 ? ProdCode::BySalesBarcode : ProdCode::None;
}
constexpr TotalKind totalKindFrom(int value)
{
    return value == 0 ? TotalKind::Unrounded : value == 1 ? TotalKind::Rounded : TotalKind::Kept;
}
constexpr StockCheck stockCheckFrom(int value)
{
    return value == 2 ? StockCheck::Refuse : StockCheck::None;
}
constexpr CostCheck costCheckFrom(int value)
{
    return value == 1 ? CostCheck::Warn : value == 2 ? CostCheck::Refuse : CostCheck::None;
}

// The first row of Tolmex.dat, each switch parsed once when it is read.
struct SalesParameters {
    StockCheck lowerQty = StockCheck::None;     // LOWER_QTY
    CostCheck lowerCost = CostCheck::None;      // LOWER_COST
    ProdCode prodCode = ProdCode::ByCodeAndPack;   // PROD_CODE
    TotalKind totalKind = TotalKind::Unrounded;    // TOTAL_KIND
    double taxSal = 0;                          // TAX_SAL: tax rate as a fraction
    int qtyDot = 0, priceDot = 0, totalDot = 0, taxDot = 0;   // display decimals only
};

} // namespace bill
