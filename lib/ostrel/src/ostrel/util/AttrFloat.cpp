#include "ostrel/util/AttrFloat.h"

#include "ostrel/util/AttrValueRules.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace ostrel {

void AttrFloat::toString(std::string& out) const
{
    out = detail::streamText(value, 6);
}

int32_t AttrFloat::toInt() const
{
    return detail::truncateToInt32(value);
}

Decimal AttrFloat::toDecimal() const
{
    return Decimal::parse(detail::streamText(value, 6).c_str());
}

void AttrFloat::setFromString(const std::string& text)
{
    value = std::strtof(text.c_str(), nullptr);
}

uint32_t AttrFloat::hash() const
{
    const float v = value == 0.0f ? 0.0f : value;
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return detail::hashLittleEndian(bits, valueHash());
}

} // namespace ostrel
