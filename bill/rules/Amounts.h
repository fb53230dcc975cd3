// The header's derived amounts: whole-number rounding with ties to even and the outstanding amount of a bill.
#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace bill {

// Rounds to a whole number, ties to the even neighbour (1000.5 -> 1000, 1001.5 -> 1002, -0.5 -> 0).
qint64 roundHalfEven(long double value);

// Round(money) - Round(discount) - Round(received), each term rounded on its own: what SURPLUS holds after a save,
// and what the settled-bill guard expects to find.
qint64 outstandingAmount(double money, double discount, double received);

// The line's price as a whole percentage of its list price ("82%"), "100%" without a list price.
QString priceRatioText(double unitPrice, double salePrice);

// A stored value as a number the way the save writes it: through its text with 15 significant digits;
// an empty value gives fallback.
double numberThroughText(const QVariant& value, double fallback);

} // namespace bill
