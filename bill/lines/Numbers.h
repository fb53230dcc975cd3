// The arithmetic of bill lines: extended-precision products and quotients, rounding ties to even, unit factors.
#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace bill::numbers {

// Line arithmetic is carried in the x87 extended format (64-bit significand) and only the result is stored as a
// double: at apparent ties (1010 × 0.05) the extra bits decide which way the rounding goes.
using Extended = long double;

// A stored numeric value as the rules read it: empty (null) counts as 0.
Extended ext(const QVariant& value);

// Rounds to a whole number; an exact half goes to the even neighbour (12.5 → 12, 13.5 → 14, -2.5 → -2).
Extended roundHalfEven(Extended value);

// a × b and a / b formed in extended precision, then stored as a double. A quotient by 0 is not formed here:
// every caller has its own rule for a zero divisor.
double product(Extended a, Extended b);
double quotient(Extended a, Extended b);

// The unit names and pack sizes of a line's product.
struct UnitNames {
    QString unitName;    // UNITNAME, the base unit
    QString pack1Name;   // PACK1_NAME
    QString pack2Name;   // PACK2_NAME
    Extended pack1Qty = 0;   // base units per inner pack
    Extended pack2Qty = 0;   // inner packs per outer pack
};

// Base units in one `unit`: the first of UNITNAME (1), PACK1_NAME (PACK1_QTY), PACK2_NAME (PACK1_QTY × PACK2_QTY)
// whose name equals it exactly; nothing when none does. Empty names compare equal.
std::optional<Extended> unitFactor(const QString& unit, const UnitNames& names);

// DISCOUNT: the base-unit price as a whole percentage of the list price, "100%" when there is no list price.
QString priceRatioText(double unitPrice, double salePrice);

} // namespace bill::numbers
