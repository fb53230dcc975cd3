// Moving raw values between fields: the conversions that fail the way the toolkit fails.
#pragma once

#include <QVariant>

namespace data {

// A number from a raw value: numbers as they are, text through numfmt::strToFloat.
// Null fails with ConversionError "Could not convert variant of type (Null) into type (Double)".
double variantToDouble(const QVariant& value);

} // namespace data
