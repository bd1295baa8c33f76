#include "ostrel/util/StringUtils.h"

#include "ostrel/util/AttrDictionary.h"

#include <cstdio>
#include <cstdlib>
// libstdc++'s regex compiler trips a false -Wmaybe-uninitialized in optimised
// sanitizer builds (GCC 12).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#include <sstream>

namespace ostrel {

void toLowerCase(std::string& text, const std::locale& locale)
{
    for (char& c : text)
        c = std::tolower(c, locale);
}

void toUpperCase(std::string& text, const std::locale& locale)
{
    for (char& c : text)
        c = std::toupper(c, locale);
}

bool equalsIgnoreCase(const std::string& a, const std::string& b, const std::locale& locale)
{
    if (a.size() != b.size())
        return false;
    std::string left = a;
    std::string right = b;
    toLowerCase(left, locale);
    toLowerCase(right, locale);
    return left == right;
}

void trimLeft(std::string& text, const std::string& characters)
{
    const size_t first = text.find_first_not_of(characters);
    text.erase(0, first == std::string::npos ? text.size() : first);
}

void trimRight(std::string& text, const std::string& characters)
{
    const size_t last = text.find_last_not_of(characters);
    text.erase(last == std::string::npos ? 0 : last + 1);
}

void trim(std::string& text, const std::string& characters)
{
    trimLeft(text, characters);
    trimRight(text, characters);
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    return suffix.size() <= text.size()
        && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool isHexString(const std::string& text)
{
    return text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

std::string join(const std::vector<std::string>& parts, const std::string& separator)
{
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += separator;
        text += parts[i];
    }
    return text;
}

std::vector<std::pair<size_t, size_t>> regexFindAll(const std::string& text, const std::string& pattern)
{
    std::vector<std::pair<size_t, size_t>> matches;
    try {
        const std::regex expression(pattern, std::regex::ECMAScript | std::regex::icase | std::regex::nosubs);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), expression);
             it != std::sregex_iterator(); ++it)
            matches.emplace_back(static_cast<size_t>(it->position()), static_cast<size_t>(it->length()));
    } catch (const std::regex_error&) {
        matches.clear();
    }
    return matches;
}

std::vector<std::string> split(const std::string& text, char separator, int32_t maxParts, int32_t)
{
    std::vector<std::string> parts;
    std::string current;
    const auto limit = static_cast<uint32_t>(maxParts);
    for (char c : text) {
        if (c == separator && (maxParts == -1 || parts.size() < static_cast<size_t>(limit - 1u))) {
            parts.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!parts.empty() || !current.empty())
        parts.push_back(std::move(current));
    return parts;
}

void parseQueryString(const std::string& text, AttrDictionary& out)
{
    for (const std::string& piece : split(text, '&')) {
        const std::vector<std::string> pair = split(piece, '=');
        if (pair.size() < 2)
            continue;
        out.setString(pair[0], pair[1]);
    }
}

std::u16string utf8ToWide(const std::string& text)
{
    std::u16string wide;
    wide.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        uint32_t c = *p;
        int extra = 0;
        uint32_t minimum = 0;
        if (c < 0x80) {
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            c &= 0x1F;
            minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            c &= 0x0F;
            minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            c &= 0x07;
            minimum = 0x10000;
        } else {
            wide += u'\uFFFD';
            ++p;
            continue;
        }
        int taken = 0;
        for (; taken < extra && p + 1 + taken < end && (p[1 + taken] & 0xC0) == 0x80; ++taken)
            c = (c << 6) | (p[1 + taken] & 0x3F);
        p += 1 + taken;
        if (taken < extra || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            wide += u'\uFFFD';
            continue;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            wide += static_cast<char16_t>(0xD800 + (c >> 10));
            wide += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            wide += static_cast<char16_t>(c);
        }
    }
    return wide;
}

std::string wideToUtf8(const char16_t* text)
{
    std::string utf8;
    if (!text)
        return utf8;
    for (const char16_t* p = text; *p; ++p) {
        uint32_t c = *p;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (p[1] < 0xDC00 || p[1] > 0xDFFF)
                return {};
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(p[1]) - 0xDC00);
            ++p;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return {};
        }
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (c >> 18));
            utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

std::string toString(int value)
{
    return std::to_string(value);
}

std::string toString(unsigned value)
{
    return std::to_string(value);
}

std::string toString(long value)
{
    return std::to_string(value);
}

std::string toString(long long value)
{
    return std::to_string(value);
}

std::string toString(unsigned long value)
{
    return std::to_string(value);
}

std::string toString(float value)
{
    return toString(static_cast<double>(value), 6);
}

std::string toString(double value, int precision)
{
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
    return std::string(buffer, static_cast<size_t>(length > 0 ? length : 0));
}

std::string toString(bool value)
{
    return value ? "1" : "0";
}

int stringToInt(const std::string& text)
{
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

long stringToLong(const std::string& text)
{
    return std::strtol(text.c_str(), nullptr, 10);
}

unsigned long stringToULong(const std::string& text)
{
    return std::strtoul(text.c_str(), nullptr, 10);
}

int64_t stringToInt64(const std::string& text)
{
    return std::strtoll(text.c_str(), nullptr, 10);
}

uint64_t stringToUInt64(const std::string& text)
{
    return std::strtoull(text.c_str(), nullptr, 10);
}

float stringToFloat(const std::string& text)
{
    return std::strtof(text.c_str(), nullptr);
}

double stringToDouble(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

unsigned stringToUnsigned(const std::string& text)
{
    std::istringstream stream(text);
    unsigned value = 0;
    if (!(stream >> value))
        return 0;
    return value;
}

} // namespace ostrel
