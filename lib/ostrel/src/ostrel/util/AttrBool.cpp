#include "ostrel/util/AttrBool.h"

#include "ostrel/util/AttrValueRules.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace ostrel {

void AttrBool::setFromString(const std::string& text)
{
    const std::string word = detail::trimmedText(text);
    if (detail::equalsWord(word, "true"))
        value = true;
    else if (detail::equalsWord(word, "false") || word.empty() || word == "0")
        value = false;
    else
        value = true;
}

uint32_t AttrBool::hash() const
{
    const unsigned char byte = value ? 1 : 0;
    return detail::hashValueBytes(&byte, 1, valueHash());
}

} // namespace ostrel
