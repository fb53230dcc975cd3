// Number to text and text to number, as the toolkit's users know them (FloatToStr, FormatFloat, StrToFloat, StrToInt).
#pragma once

#include <QString>
#include <optional>

namespace data::numfmt {

// Shortest general form with up to 15 significant digits: 1, 0.05, 1234.5, 1E20. Point as decimal separator.
QString floatToStr(double value);

// Pattern formatting: "#,#0.00", "#,0.00", "#,#0", "#0.00", "0.000", sections separated by ';'.
// '0' a digit always shown, '#' a digit shown when significant, ',' thousands grouping anywhere left of the point,
// '.' the decimal point; digits after the point are rounded for display only (half away from zero).
// An empty pattern gives floatToStr(value).
QString formatFloat(const QString& pattern, double value);

// Strict conversions: optional blanks around, optional sign, digits, one optional point, optional exponent.
// Return nothing when the text is not a number.
std::optional<double> toDouble(const QString& text);
// Optional leading blanks, optional sign, decimal digits (or '$' hex); nothing else; must fit 32 bits.
std::optional<int> toInt(const QString& text);

// The same, throwing ConversionError with the toolkit's texts:
// "'%s' is not a valid floating point value", "'%s' is not a valid integer value".
double strToFloat(const QString& text);
int strToInt(const QString& text);

} // namespace data::numfmt
