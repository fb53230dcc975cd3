// The arithmetic of bill lines: extended-precision products and quotients, rounding ties to even, unit factors.
#include "bill/lines/Numbers.h"

#include <cmath>

namespace bill::numbers {

Extended ext(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return 0;
    return static_cast<Extended>(value.toDouble());
}

Extended roundHalfEven(Extended value)
{
    if (!std::isfinite(value))
        return value;
    // Explicit rather than nearbyintl(): the result must not depend on the thread's floating-point rounding mode.
    const Extended lower = std::floor(value);
    const Extended fraction = value - lower;   // exact: both operands share the binade of value
    if (fraction > 0.5L)
        return lower + 1;
    if (fraction < 0.5L)
        return lower;
    return std::fmod(lower, 2.0L) == 0 ? lower : lower + 1;
}

double product(Extended a, Extended b)
{
    return static_cast<double>(a * b);
}

double quotient(Extended a, Extended b)
{
    return static_cast<double>(a / b);
}

std::optional<Extended> unitFactor(const QString& unit, const UnitNames& names)
{
    if (unit == names.unitName)
        return Extended(1);
    if (unit == names.pack1Name)
        return names.pack1Qty;
    if (unit == names.pack2Name)
        return names.pack1Qty * names.pack2Qty;
    return std::nullopt;
}

QString priceRatioText(double unitPrice, double salePrice)
{
    if (salePrice == 0)
        return QStringLiteral("100%");
    const Extended ratio = static_cast<Extended>(unitPrice) * 100 / static_cast<Extended>(salePrice);
    const Extended whole = roundHalfEven(ratio);
    if (std::fabs(whole) < 9e18L)
        return QString::number(static_cast<qint64>(whole)) + QLatin1Char('%');
    return QString::number(static_cast<double>(whole), 'f', 0) + QLatin1Char('%');
}

} // namespace bill::numbers
