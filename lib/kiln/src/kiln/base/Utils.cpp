#include "kiln/base/Utils.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace kiln::utils {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Skips leading blanks and one optional sign; true when the sign is "-".
bool readSign(const char*& p)
{
    while (isBlank(*p))
        ++p;
    if (*p != '+' && *p != '-')
        return false;
    return *p++ == '-';
}

} // namespace

double atof(const char* text)
{
    if (!text)
        return 0.0;
    constexpr size_t kBufferSize = 256;
    char buf[kBufferSize];
    std::strncpy(buf, text, kBufferSize - 1);
    buf[kBufferSize - 1] = '\0';
    // Only seven digits after the point take part: the engine's data was written
    // and tuned against that reading.
    if (char* dot = std::strchr(buf, '.'); dot && static_cast<size_t>(dot - buf) + 8 < kBufferSize)
        dot[8] = '\0';

    return parseDouble(buf);
}

double parseDouble(const char* text)
{
    if (!text)
        return 0.0;
    const char* p = text;
    const bool negative = readSign(p);
    if (*p == '+' || *p == '-')
        return 0.0;
    const char* end = p + std::strlen(p);
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(p, end, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone; the C runtime gives HUGE_VAL or a value
        // near zero. Tell the two apart by the exponent's sign.
        const char* e = std::strpbrk(p, "eE");
        value = e && e < ptr && e[1] == '-' ? 0.0 : HUGE_VAL;
    } else if (ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

int atoi(const char* text)
{
    if (!text)
        return 0;
    const char* p = text;
    const bool negative = readSign(p);
    int64_t value = 0;
    constexpr int64_t kLimit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        if (value > kLimit)
            value = kLimit;
        ++p;
    }
    if (negative)
        return static_cast<int>(-value);
    return static_cast<int>(value >= kLimit ? kLimit - 1 : value);
}

} // namespace kiln::utils
