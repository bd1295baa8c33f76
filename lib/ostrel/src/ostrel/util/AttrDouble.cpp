#include "ostrel/util/AttrDouble.h"

#include "ostrel/util/AttrValueRules.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace ostrel {

void AttrDouble::toString(std::string& out) const
{
    out = detail::streamText(value, 16);
}

int32_t AttrDouble::toInt() const
{
    return detail::truncateToInt32(value);
}

int64_t AttrDouble::toLong() const
{
    return detail::truncateToInt64(value);
}

Decimal AttrDouble::toDecimal() const
{
    return Decimal::parse(detail::streamText(value, 16).c_str());
}

void AttrDouble::setFromString(const std::string& text)
{
    value = std::strtod(text.c_str(), nullptr);
}

uint32_t AttrDouble::hash() const
{
    const double v = value == 0.0 ? 0.0 : value;
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return detail::hashLittleEndian(bits, valueHash());
}

} // namespace ostrel
