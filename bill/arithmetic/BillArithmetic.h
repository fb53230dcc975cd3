// The bill arithmetic: rounding, line prices and amounts, unit factors, the price ratio, the bill totals of the
// three tax kinds and the outstanding amount. Pure functions, shared by the window's rules, the save and the
// demo-data generator, so that a generated bill adds up exactly as one keyed in the window.
#pragma once

#include "data/rounding/Rounding.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <limits>
#include <optional>

namespace bill::arithmetic {

// Products and quotients are carried in the x87 extended format (64-bit significand) and only the result is
// stored as a double: at apparent ties (1010 × 0.05) the extra bits decide which way the rounding goes.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits >= 64, "the bill arithmetic needs a 64-bit significand");

// A stored numeric value as the rules read it: empty (null) counts as 0.
Extended ext(const QVariant& value);

// To a whole number, ties to even, whatever the thread's floating-point rounding mode: the rule the data layer also
// rounds by when a fraction is stored into an integer field.
using data::roundHalfEven;

// a × b and a / b formed in extended precision, then stored as a double. A quotient by 0 is not formed here:
// every caller has its own rule for a zero divisor.
double product(Extended a, Extended b);
double quotient(Extended a, Extended b);

// V_PRICE: the price before discount times the charged percentage (U_DIS, 100 for no discount) over 100.
double discountedPrice(Extended beforeDiscount, Extended percent);
// AMT: quantity × price, unrounded (TOTAL_KIND 0) or rounded to a whole number (TOTAL_KIND 1).
double lineAmount(Extended quantity, Extended price);
double roundedLineAmount(Extended quantity, Extended price);
// U_PRICE: the amount per base unit; 0 for a line without base quantity.
double basePrice(double amount, double baseQuantity);

// DISCOUNT: the base-unit price as a whole percentage of the list price ("79%"), "100%" without a list price.
QString priceRatioText(double unitPrice, double salePrice);

// The three units a product is sold in.
enum class Unit { Base, Inner, Outer };

// A product's unit names and pack sizes.
struct UnitNames {
    QString unitName;        // UNITNAME, the base unit
    QString pack1Name;       // PACK1_NAME, the inner pack
    QString pack2Name;       // PACK2_NAME, the outer pack
    Extended pack1Qty = 0;   // base units per inner pack
    Extended pack2Qty = 0;   // inner packs per outer pack

    QString name(Unit unit) const;
    // Base units in one unit: 1, PACK1_QTY, PACK1_QTY × PACK2_QTY.
    Extended factor(Unit unit) const;
};

// The first of UNITNAME, PACK1_NAME, PACK2_NAME whose name equals `unit` exactly (empty names compare equal);
// nothing when none does.
std::optional<Unit> unitOf(const QString& unit, const UnitNames& names);
std::optional<Extended> unitFactor(const QString& unit, const UnitNames& names);

// TAX_KIND: "0" tax added, "1" tax included, "2" tax exempt; any other text is no tax kind.
enum class TaxKind { Added, Included, Exempt };
std::optional<TaxKind> taxKindFromText(const QString& text);

struct BillTotals {
    double amount = 0;   // TOTAL_AMT, before tax
    double tax = 0;      // TOTAL_TAX
    double money = 0;    // TOTAL_MONEY
};

// The totals from the sum of the line amounts and the tax rate (a fraction). Each figure is worked from the double
// of the one before it, and the total is rounded on its own, not added up from the rounded parts: 1234.5 at 5 %
// tax added gives 1234.5, 62 and 1296.
BillTotals billTotals(TaxKind kind, double subTotal, double taxRate);

// Round(money) − Round(discount) − Round(received), each term rounded on its own and subtracted as integers
// (101.5 − 0 − 0.5 gives 102 − 0 − 0 = 102, not Round(101) = 101): what SURPLUS holds after a save, and what the
// settled-bill guard expects to find.
qint64 outstandingAmount(double money, double discount, double received);

struct Settlement {
    double outstanding = 0;   // SURPLUS
    double received = 0;      // RECED_AMT: TOTAL_MONEY − SURPLUS
};
Settlement settlement(double money, double discount, double received);

} // namespace bill::arithmetic
