// The bill arithmetic: rounding, line prices and amounts, unit factors, the price ratio, the bill totals of the
// three tax kinds and the outstanding amount.
#include "bill/arithmetic/BillArithmetic.h"

#include <cmath>

namespace bill::arithmetic {

Extended ext(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return 0;
    return static_cast<Extended>(value.toDouble());
}

double product(Extended a, Extended b)
{
    return static_cast<double>(a * b);
}

double quotient(Extended a, Extended b)
{
    return static_cast<double>(a / b);
}

double discountedPrice(Extended beforeDiscount, Extended percent)
{
    // Multiplying first keeps 90 × 88 = 7920 exact, so only the division by 100 rounds; 88 / 100
    // taken first would already be inexact.
    return quotient(beforeDiscount * percent, 100);
}

double lineAmount(Extended quantity, Extended price)
{
    return product(quantity, price);
}

double roundedLineAmount(Extended quantity, Extended price)
{
    // Rounds the extended product before narrowing it. Starting from lineAmount()'s double could
    // turn a value just beside a half into a tie.
    return static_cast<double>(roundHalfEven(quantity * price));
}

double basePrice(double amount, double baseQuantity)
{
    return baseQuantity == 0 ? 0 : quotient(amount, baseQuantity);
}

QString priceRatioText(double unitPrice, double salePrice)
{
    if (salePrice == 0)
        return QStringLiteral("100%");
    const Extended whole = roundHalfEven(static_cast<Extended>(unitPrice) * 100 / static_cast<Extended>(salePrice));
    // Beyond roughly 9.22e18 the cast to qint64 is undefined, so larger ratios are printed from a
    // double. NaN fails this test too and takes the same way out.
    if (std::fabs(whole) < 9e18L)
        return QString::number(static_cast<qint64>(whole)) + QLatin1Char('%');
    return QString::number(static_cast<double>(whole), 'f', 0) + QLatin1Char('%');
}

QString UnitNames::name(Unit unit) const
{
    switch (unit) {
    case Unit::Inner: return pack1Name;
    case Unit::Outer: return pack2Name;
    case Unit::Base: break;
    }
    return unitName;
}

Extended UnitNames::factor(Unit unit) const
{
    switch (unit) {
    case Unit::Inner: return pack1Qty;
    // pack2Qty counts inner packs, not base units: with 12 and 10 an outer pack holds 120.
    case Unit::Outer: return pack1Qty * pack2Qty;
    case Unit::Base: break;
    }
    return 1;
}

std::optional<Unit> unitOf(const QString& unit, const UnitNames& names)
{
    // The order settles duplicate names: if base unit and inner pack are both "PCS", the base unit
    // is found and the factor is 1, not the pack's 12.
    for (Unit candidate : {Unit::Base, Unit::Inner, Unit::Outer}) {
        if (unit == names.name(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<Extended> unitFactor(const QString& unit, const UnitNames& names)
{
    const std::optional<Unit> found = unitOf(unit, names);
    // An unknown unit gives nothing, which differs from a factor of 0 for a matched pack without a
    // quantity.
    if (!found)
        return std::nullopt;
    return names.factor(*found);
}

std::optional<TaxKind> taxKindFromText(const QString& text)
{
    // The text is compared untrimmed, so " 0" and "00" are no tax kind.
    if (text == QLatin1String("0"))
        return TaxKind::Added;
    if (text == QLatin1String("1"))
        return TaxKind::Included;
    if (text == QLatin1String("2"))
        return TaxKind::Exempt;
    return std::nullopt;
}

BillTotals billTotals(TaxKind kind, double subTotal, double taxRate)
{
    const Extended rate = taxRate;
    // Returning a double narrows each figure before the next one is worked from it.
    const auto rounded = [](Extended value) { return static_cast<double>(roundHalfEven(value)); };
    BillTotals t;
    switch (kind) {
    case TaxKind::Added:
        t.amount = subTotal;
        t.tax = rounded(t.amount * rate);
        t.money = rounded(t.amount * (1 + rate));
        break;
    case TaxKind::Included:
        t.money = subTotal;
        // The rounded amount is the base for the tax: 1560 at 5 % gives 1485.71, so 1486, then
        // 74.3, so 74. The money stays the subtotal, unrounded.
        t.amount = rounded(t.money / (1 + rate));
        t.tax = rounded(t.amount * rate);
        break;
    case TaxKind::Exempt:
        t.amount = subTotal;
        t.tax = 0;
        // Only the money is rounded: 100.5 leaves the amount at 100.5 and gives 100.
        t.money = rounded(t.amount);
        break;
    }
    return t;
}

qint64 outstandingAmount(double money, double discount, double received)
{
    // The cast needs a finite value within the qint64 range; nothing here checks that.
    const auto whole = [](double value) { return static_cast<qint64>(roundHalfEven(value)); };
    return whole(money) - whole(discount) - whole(received);
}

Settlement settlement(double money, double discount, double received)
{
    Settlement s;
    s.outstanding = static_cast<double>(outstandingAmount(money, discount, received));
    // Taken from the unrounded money, so it absorbs rounding and discount: 100 less 0.5 and 1.5
    // leaves 98 outstanding and 2 received.
    s.received = money - s.outstanding;
    return s;
}

} // namespace bill::arithmetic
