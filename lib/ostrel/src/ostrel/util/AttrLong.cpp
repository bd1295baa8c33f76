#include "ostrel/util/AttrLong.h"

#include "ostrel/util/AttrValueRules.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace ostrel {

Decimal AttrLong::toDecimal() const
{
    return Decimal(value);
}

void AttrLong::setFromString(const std::string& text)
{
    value = std::strtoll(text.c_str(), nullptr, 10);
}

void AttrLong::setDouble(double v)
{
    value = detail::truncateToInt64(v);
}

void AttrLong::setFloat(float v)
{
    value = detail::truncateToInt64(v);
}

uint32_t AttrLong::hash() const
{
    return detail::hashLittleEndian(value, valueHash());
}

} // namespace ostrel
