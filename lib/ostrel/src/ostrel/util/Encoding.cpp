#include "ostrel/util/Encoding.h"

#include "ostrel/util/Log.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cctype>

namespace ostrel {

const std::string kBase62Digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
const std::string kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

namespace {

// Literal copies of the alphabets for code that may run during static initialisation.
constexpr char kBase64Chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

int base62Value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 36;
    return -1;
}

// Reads one hexadecimal number after optional white space; false when no digit is found
// or it does not fit 64 bits.
bool readHex(std::string_view text, size_t& pos, uint64_t& value)
{
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')
        && pos + 2 < text.size() && hexDigitValue(text[pos + 2]) >= 0)
        pos += 2;
    size_t digits = 0;
    value = 0;
    while (pos < text.size() && hexDigitValue(text[pos]) >= 0) {
        if (value >> 60)
            return false;
        value = value * 16 + static_cast<uint64_t>(hexDigitValue(text[pos]));
        ++pos;
        ++digits;
    }
    return digits > 0;
}

} // namespace

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string base64Encode(std::string_view bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const auto b0 = static_cast<uint8_t>(bytes[i]);
        const auto b1 = static_cast<uint8_t>(bytes[i + 1]);
        const auto b2 = static_cast<uint8_t>(bytes[i + 2]);
        out += kBase64Chars[b0 >> 2];
        out += kBase64Chars[((b0 & 0x03) << 4) | (b1 >> 4)];
        out += kBase64Chars[((b1 & 0x0f) << 2) | (b2 >> 6)];
        out += kBase64Chars[b2 & 0x3f];
    }
    const size_t remaining = bytes.size() - i;
    if (remaining > 0) {
        uint8_t group[3] = { 0, 0, 0 };
        for (size_t k = 0; k < remaining; ++k)
            group[k] = static_cast<uint8_t>(bytes[i + k]);
        const char chars[4]
            = { kBase64Chars[group[0] >> 2], kBase64Chars[((group[0] & 0x03) << 4) | (group[1] >> 4)],
                  kBase64Chars[((group[1] & 0x0f) << 2) | (group[2] >> 6)], kBase64Chars[group[2] & 0x3f] };
        out.append(chars, remaining + 1);
        out.append(3 - remaining, '=');
    }
    return out;
}

std::string base64Decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    uint32_t group = 0;
    int count = 0;
    for (char c : text) {
        const int value = base64Value(c);
        if (value < 0)
            break; // "=" or any foreign character ends the data
        group = (group << 6) | static_cast<uint32_t>(value);
        if (++count == 4) {
            out += static_cast<char>((group >> 16) & 0xff);
            out += static_cast<char>((group >> 8) & 0xff);
            out += static_cast<char>(group & 0xff);
            group = 0;
            count = 0;
        }
    }
    if (count == 2) {
        out += static_cast<char>((group >> 4) & 0xff);
    } else if (count == 3) {
        out += static_cast<char>((group >> 10) & 0xff);
        out += static_cast<char>((group >> 2) & 0xff);
    }
    return out;
}

void toUrlSafeBase64(std::string& text)
{
    for (char& c : text) {
        if (c == '=')
            break;
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
    }
    const size_t end = text.find_last_not_of('=');
    text.erase(end == std::string::npos ? 0 : end + 1);
}

bool isHexString(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return hexDigitValue(c) >= 0; });
}

bool looksLikeSignature(std::string_view candidate, size_t expectedLength)
{
    return candidate.size() == expectedLength && isHexString(candidate);
}

bool signaturesEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string toHex(const uint8_t* bytes, size_t length)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (size_t i = 0; i < length; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0f];
    }
    return out;
}

bool fromHex(std::string_view text, std::vector<uint8_t>& out)
{
    if (text.size() % 2 != 0)
        return false;
    out.clear();
    out.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = hexDigitValue(text[i]);
        const int low = hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        out.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return true;
}

namespace {

// Digits of `alphabet`, most significant first; no value for an empty text or a
// character outside the alphabet.
std::optional<uint64_t> decodeDigits(std::string_view text, std::string_view alphabet)
{
    if (text.empty() || alphabet.empty())
        return std::nullopt;
    const uint64_t base = alphabet.size();
    uint64_t value = 0;
    for (char c : text) {
        // The system's own alphabet by arithmetic, any other by search; "not found" (and
        // -1) become a digit past the base.
        const size_t digit = alphabet.data() == kBase62Digits.data() ? static_cast<size_t>(base62Value(c))
                                                                     : alphabet.find(c);
        if (digit >= base)
            return std::nullopt;
        value = value * base + digit;
    }
    return value;
}

} // namespace

std::optional<uint64_t> parseBase62(std::string_view text)
{
    return decodeDigits(text, kBase62Digits);
}

uint64_t decodeBase62(std::string_view text, std::string_view alphabet)
{
    if (text.empty())
        return 0;
    const auto value = decodeDigits(text, alphabet);
    if (!value) {
        OSTREL_LOG_WARNING("[decodeBase62] character outside the alphabet in \"%.*s\"",
            static_cast<int>(std::min<size_t>(text.size(), 64)), text.data());
        return 0;
    }
    return *value;
}

Identifier128 parseIdentifier128(std::string_view text)
{
    const auto dashes = std::count(text.begin(), text.end(), '-');
    if (dashes == 0)
        return {};
    if (dashes == 1) {
        const size_t dash = text.find('-');
        const auto high = parseBase62(text.substr(0, dash));
        const auto low = parseBase62(text.substr(dash + 1));
        if (!high || !low)
            return {};
        return { *high, *low };
    }
    uint64_t groups[5] = {};
    size_t pos = 0;
    for (int i = 0; i < 5; ++i) {
        if (!readHex(text, pos, groups[i]))
            return {};
        if (i < 4) {
            if (pos >= text.size())
                return {};
            ++pos; // the separator is consumed, not compared
        }
    }
    return { (groups[0] << 32) | (groups[1] << 16) | groups[2], (groups[3] << 48) | groups[4] };
}

} // namespace ostrel
