#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// Text encodings of the framework: Base64 (RFC 4648 section 4 alphabet) and its
// URL-safe form, hexadecimal checks, base-62 identifiers. Free functions over caller
// data; reentrant.

extern const std::string kBase62Digits;
extern const std::string kBase64Alphabet;

// Standard alphabet, "=" padding, no line breaks.
std::string base64Encode(std::string_view bytes);
// Stops at the first "=" or at the first character outside the alphabet; a trailing
// group of two or three characters gives one or two bytes, a lone character none.
std::string base64Decode(std::string_view text);
// "+" becomes "-" and "/" becomes "_" up to the first "=", then trailing "=" go.
void toUrlSafeBase64(std::string& text);

// True when every character is a hexadecimal digit (an empty text passes).
bool isHexString(std::string_view text);

// The value of one hexadecimal digit (either case), or -1 for any other character.
int hexDigitValue(char c);
// The shape test of a received signature: exactly `expectedLength` hexadecimal digits.
bool looksLikeSignature(std::string_view candidate, size_t expectedLength = 64);
// Compares two signatures in constant time (for equal lengths).
bool signaturesEqual(std::string_view a, std::string_view b);
// Lower-case hexadecimal of bytes.
std::string toHex(const uint8_t* bytes, size_t length);
// Bytes of a hexadecimal text (either case). False, with `out` unspecified, on an odd
// length or a character that is not a hexadecimal digit.
bool fromHex(std::string_view text, std::vector<uint8_t>& out);

// Base-62 digits of kBase62Digits, most significant first (wrapping modulo 2^64).
// Empty text or a character outside the alphabet gives no value.
std::optional<uint64_t> parseBase62(std::string_view text);
// Digits of `alphabet` (its length is the base), most significant first, wrapping modulo
// 2^64: with kBase62Digits "10" is 62 and "z" is 61. An empty text gives 0; a character
// outside the alphabet is logged and gives 0.
uint64_t decodeBase62(std::string_view text, std::string_view alphabet = kBase62Digits);

struct Identifier128 {
    uint64_t high = 0;
    uint64_t low = 0;
    bool isNil() const { return high == 0 && low == 0; }
    bool operator==(const Identifier128&) const = default;
};

// No "-": nil. One "-": base-62 high and low halves. More: a dashed hexadecimal UUID
// (8-4-4-4-12). Anything unreadable gives nil.
Identifier128 parseIdentifier128(std::string_view text);
// The same parse under the name the backend code uses.
inline Identifier128 parseUuid(std::string_view text)
{
    return parseIdentifier128(text);
}

} // namespace ostrel
