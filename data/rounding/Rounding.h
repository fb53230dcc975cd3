// The project's one rule for rounding to a whole number, shared by the data layer (a fraction stored into an
// integer field) and the bill arithmetic (amounts, totals, the price ratio).
#pragma once

namespace data {

// To a whole number; an exact half goes to the even neighbour (12.5 → 12, 13.5 → 14, -2.5 → -2), whatever the
// thread's floating-point rounding mode. Not a finite number: returned as it is. Taken in extended precision, so
// that a product formed in it is rounded without first being rounded to a double.
long double roundHalfEven(long double value);

} // namespace data
