// The header's derived amounts: whole-number rounding with ties to even and the outstanding amount of a bill.
#include "bill/rules/Amounts.h"

#include "data/NumberFormat.h"

#include <cfenv>
#include <cmath>

namespace bill {

qint64 roundHalfEven(long double value)
{
    // nearbyint honours the current rounding mode; the default mode is ties-to-even, but a caller may have changed it.
    const int mode = std::fegetround();
    if (mode != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    const long double rounded = std::nearbyintl(value);
    if (mode != FE_TONEAREST)
        std::fesetround(mode);
    return static_cast<qint64>(rounded);
}

qint64 outstandingAmount(double money, double discount, double received)
{
    return roundHalfEven(money) - roundHalfEven(discount) - roundHalfEven(received);
}

QString priceRatioText(double unitPrice, double salePrice)
{
    if (salePrice == 0)
        return QStringLiteral("100%");
    const long double ratio = static_cast<long double>(unitPrice) * 100.0L / static_cast<long double>(salePrice);
    return QString::number(roundHalfEven(ratio)) + QLatin1Char('%');
}

double numberThroughText(const QVariant& value, double fallback)
{
    if (value.isNull() || !value.isValid())
        return fallback;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text.trimmed().isEmpty())
            return fallback;
        return data::numfmt::strToFloat(text);
    }
    return data::numfmt::strToFloat(data::numfmt::floatToStr(value.toDouble()));
}

} // namespace bill
