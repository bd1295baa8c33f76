#include "ostrel/util/AttrString.h"

#include "ostrel/util/AttrValueRules.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace ostrel {

int64_t AttrString::toLong() const
{
    const std::string text = detail::trimmedText(value);
    if (text.empty() || detail::equalsWord(text, "false"))
        return 0;
    if (detail::equalsWord(text, "true"))
        return 1;
    return std::strtoll(text.c_str(), nullptr, 10);
}

int32_t AttrString::toInt() const
{
    return static_cast<int32_t>(static_cast<uint32_t>(toLong()));
}

bool AttrString::toBool() const
{
    return toInt() != 0;
}

double AttrString::toDouble() const
{
    const std::string text = detail::trimmedText(value);
    if (text.empty() || detail::equalsWord(text, "false"))
        return 0.0;
    if (detail::equalsWord(text, "true"))
        return 1.0;
    if (detail::equalsWord(text, "nan"))
        return std::numeric_limits<double>::quiet_NaN();
    if (detail::equalsWord(text, "inf"))
        return std::numeric_limits<double>::infinity();
    if (detail::equalsWord(text, "-inf"))
        return -std::numeric_limits<double>::infinity();
    return std::strtod(text.c_str(), nullptr);
}

float AttrString::toFloat() const
{
    return static_cast<float>(toDouble());
}

Decimal AttrString::toDecimal() const
{
    return Decimal::parse(detail::trimmedText(value).c_str());
}

void AttrString::setInt(int32_t v)
{
    value = std::to_string(v);
}

void AttrString::setLong(int64_t v)
{
    value = std::to_string(v);
}

void AttrString::setDouble(double v)
{
    value = detail::streamText(v, 6);
}

void AttrString::setFloat(float v)
{
    value = detail::streamText(v, 6);
}

uint32_t AttrString::hash() const
{
    return detail::hashValueBytes(value.data(), value.size(), valueHash());
}

} // namespace ostrel
