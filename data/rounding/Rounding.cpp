// Rounding to a whole number, ties to even.
#include "data/rounding/Rounding.h"

#include <cmath>

namespace data {

long double roundHalfEven(long double value)
{
    if (!std::isfinite(value))
        return value;
    // Explicit rather than nearbyintl(): the result must not depend on the thread's floating-point rounding mode.
    const long double lower = std::floor(value);
    const long double fraction = value - lower;   // exact: both operands share the binade of value
    if (fraction > 0.5L)
        return lower + 1;
    if (fraction < 0.5L)
        return lower;
    return std::fmod(lower, 2.0L) == 0 ? lower : lower + 1;
}

} // namespace data
