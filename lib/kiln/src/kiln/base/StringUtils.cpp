#include "kiln/base/StringUtils.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace kiln::StringUtils {

namespace {

constexpr size_t kFormatBufferSize = 100 * 1024;

// Decodes one strict UTF-8 sequence at s[i]; advances i. False on a truncated or
// illegal sequence (overlong forms, encoded surrogates, values above U+10FFFF).
bool decodeUTF8(const std::string& s, size_t& i, char32_t& cp)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        cp = lead;
        ++i;
        return true;
    }
    size_t extra;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0)
            lo = 0xA0;
        else if (lead == 0xED)
            hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        cp = lead & 0x07;
        if (lead == 0xF0)
            lo = 0x90;
        else if (lead == 0xF4)
            hi = 0x8F;
    } else {
        return false;
    }
    if (s.size() - i <= extra)
        return false;
    for (size_t k = 1; k <= extra; ++k) {
        const unsigned char c = byte(i + k);
        const unsigned char min = k == 1 ? lo : 0x80;
        const unsigned char max = k == 1 ? hi : 0xBF;
        if (c < min || c > max)
            return false;
        cp = (cp << 6) | (c & 0x3F);
    }
    i += extra + 1;
    return true;
}

bool isScalar(char32_t cp)
{
    return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

void appendUTF8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void appendUTF16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
        return;
    }
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
}

} // namespace

std::string format(const char* format, ...)
{
    char* buf = static_cast<char*>(std::malloc(kFormatBufferSize));
    if (!buf)
        return std::string();
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, kFormatBufferSize, format, args);
    va_end(args);
    std::string result(buf);
    std::free(buf);
    return result;
}

bool UTF8ToUTF16(const std::string& in, std::u16string& out)
{
    if (in.empty()) {
        out.clear();
        return true;
    }
    std::u16string result;
    result.reserve(in.size());
    for (size_t i = 0; i < in.size();) {
        char32_t cp;
        if (!decodeUTF8(in, i, cp))
            return false;
        appendUTF16(result, cp);
    }
    out = std::move(result);
    return true;
}

bool UTF16ToUTF8(const std::u16string& in, std::string& out)
{
    if (in.empty()) {
        out.clear();
        return true;
    }
    std::string result;
    result.reserve(in.size() * 3);
    for (size_t i = 0; i < in.size(); ++i) {
        char32_t cp = in[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 1 >= in.size())
                return false;
            const char32_t low = in[i + 1];
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            ++i;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
        }
        appendUTF8(result, cp);
    }
    out = std::move(result);
    return true;
}

bool UTF8ToUTF32(const std::string& in, std::u32string& out)
{
    if (in.empty()) {
        out.clear();
        return true;
    }
    std::u32string result;
    result.reserve(in.size());
    for (size_t i = 0; i < in.size();) {
        char32_t cp;
        if (!decodeUTF8(in, i, cp))
            return false;
        result += cp;
    }
    out = std::move(result);
    return true;
}

bool UTF32ToUTF8(const std::u32string& in, std::string& out)
{
    if (in.empty()) {
        out.clear();
        return true;
    }
    std::string result;
    result.reserve(in.size() * 4);
    for (char32_t cp : in) {
        if (!isScalar(cp))
            return false;
        appendUTF8(result, cp);
    }
    out = std::move(result);
    return true;
}

int getCharacterCountInUTF8String(const std::string& text)
{
    const std::string s(text.c_str());
    int count = 0;
    for (size_t i = 0; i < s.size(); ++count) {
        char32_t cp;
        if (!decodeUTF8(s, i, cp))
            return 0;
    }
    return count;
}

bool isUnicodeSpace(char16_t ch)
{
    return (ch >= 0x0009 && ch <= 0x000D) || ch == 0x0020 || ch == 0x0085 || ch == 0x00A0 || ch == 0x1680
        || (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 || ch == 0x2029 || ch == 0x202F || ch == 0x205F
        || ch == 0x3000;
}

bool isUnicodeNonBreaking(char16_t ch)
{
    return ch == 0x00A0 || ch == 0x2007 || ch == 0x202F || ch == 0x2060;
}

bool StringUTF8::split(const std::string& text, CharUTF8Store& out)
{
    CharUTF8Store chars;
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        char32_t cp;
        if (!decodeUTF8(text, i, cp))
            return false;
        chars.emplace_back(text, start, i - start);
    }
    out = std::move(chars);
    return true;
}

void StringUTF8::replace(const std::string& text)
{
    _str.clear();
    if (!text.empty())
        split(text, _str);
}

bool StringUTF8::insert(size_t position, const std::string& text)
{
    if (position > _str.size())
        return false;
    CharUTF8Store chars;
    if (!split(text, chars))
        return false;
    _str.insert(_str.begin() + static_cast<std::ptrdiff_t>(position), chars.begin(), chars.end());
    return true;
}

bool StringUTF8::deleteChar(size_t position)
{
    if (position >= _str.size())
        return false;
    _str.erase(_str.begin() + static_cast<std::ptrdiff_t>(position));
    return true;
}

std::string StringUTF8::getAsCharSequence() const
{
    std::string out;
    for (const std::string& ch : _str)
        out += ch;
    return out;
}

} // namespace kiln::StringUtils
