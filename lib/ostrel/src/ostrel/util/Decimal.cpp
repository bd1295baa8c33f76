#include "ostrel/util/Decimal.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>

namespace ostrel {
namespace {

int64_t saturatingWhole(int64_t whole)
{
    int64_t result;
    if (__builtin_mul_overflow(whole, int64_t { 1000 }, &result))
        return whole < 0 ? INT64_MIN : INT64_MAX;
    return result;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

Decimal::Decimal(int32_t whole)
    : value(int64_t { whole } * 1000)
{
}

Decimal::Decimal(int64_t whole)
    : value(saturatingWhole(whole))
{
}

Decimal::Decimal(const std::string& text)
    : value(parse(text.c_str()).value)
{
}

Decimal Decimal::parse(const char* text)
{
    // The whole part goes through the C library (blanks and a sign accepted, stops at
    // the first non-digit, saturates on overflow).
    errno = 0;
    const long long whole = std::strtoll(text, nullptr, 10);
    const char* p = text;
    while (isBlank(*p))
        ++p;
    const bool negative = *p == '-';

    // The fraction: the digits after the first '.', cut (not rounded) to three.
    int64_t fraction = 0;
    const char* dot = nullptr;
    for (const char* q = p; *q; ++q) {
        if (*q == '.') {
            dot = q;
            break;
        }
    }
    if (dot && dot[1] != '\0') {
        const char* digits = dot + 1;
        int count = 0;
        for (; count < 3 && isDigit(digits[count]); ++count)
            fraction = fraction * 10 + (digits[count] - '0');
        for (int i = count; i < 3; ++i)
            fraction *= 10;
        if (negative)
            fraction = -fraction;
    }

    int64_t scaled = saturatingWhole(whole);
    int64_t result;
    if (__builtin_add_overflow(scaled, fraction, &result))
        result = scaled;
    return fromThousandths(result);
}

std::string Decimal::toString() const
{
    char buffer[32];
    return std::string(buffer, format(buffer));
}

size_t Decimal::format(char* buffer) const
{
    const bool negative = value < 0;
    const uint64_t magnitude
        = negative ? uint64_t { 0 } - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char* out = buffer;
    if (negative)
        *out++ = '-';
    out = std::to_chars(out, buffer + 32, magnitude / 1000).ptr;
    const uint64_t rest = magnitude % 1000;
    if (rest != 0) {
        const char digits[3] = { static_cast<char>('0' + rest / 100), static_cast<char>('0' + rest / 10 % 10),
            static_cast<char>('0' + rest % 10) };
        int length = 3;
        while (digits[length - 1] == '0')
            --length;
        *out++ = '.';
        for (int i = 0; i < length; ++i)
            *out++ = digits[i];
    }
    return static_cast<size_t>(out - buffer);
}

} // namespace ostrel
