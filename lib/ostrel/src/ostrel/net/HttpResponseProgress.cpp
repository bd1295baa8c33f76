#include "ostrel/net/HttpResponseProgress.h"

#include <cstdint>
#include <limits>

namespace ostrel {

bool HttpResponseProgress::readContentLength()
{
    if (contentLength != 0 || !hasHeader("Content-Length"))
        return false;
    int64_t value = 0;
    for (char c : getHeader("Content-Length")) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<int32_t>::max()) {
            value = std::numeric_limits<int32_t>::max();
            break;
        }
    }
    contentLength = static_cast<int32_t>(value);
    return true;
}

} // namespace ostrel
