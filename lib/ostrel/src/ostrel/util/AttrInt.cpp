#include "ostrel/util/AttrInt.h"

#include "ostrel/util/AttrValueRules.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace ostrel {

void AttrInt::setFromString(const std::string& text)
{
    value = static_cast<int32_t>(static_cast<uint32_t>(std::strtol(text.c_str(), nullptr, 10)));
}

uint32_t AttrInt::hash() const
{
    return detail::hashLittleEndian(value, valueHash());
}

} // namespace ostrel
