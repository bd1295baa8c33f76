#include "ostrel/util/AttrDecimal.h"

#include "ostrel/util/AttrValueRules.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace ostrel {

double AttrDecimal::toDouble() const
{
    // Dividing the exact thousandths is the correctly rounded reading of the decimal
    // text as long as the count is exact in a double.
    constexpr int64_t exactLimit = int64_t { 1 } << 53;
    if (value.value > -exactLimit && value.value < exactLimit)
        return static_cast<double>(value.value) / 1000.0;
    return std::strtod(value.toString().c_str(), nullptr);
}

float AttrDecimal::toFloat() const
{
    return std::strtof(value.toString().c_str(), nullptr);
}

uint32_t AttrDecimal::hash() const
{
    return detail::hashLittleEndian(value.value, valueHash());
}

} // namespace ostrel
