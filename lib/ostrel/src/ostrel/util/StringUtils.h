#pragma once

#include <cstdint>
#include <locale>
#include <string>
#include <utility>
#include <vector>

// Text and number helpers of the framework. Text is UTF-8 in std::string; none of
// these functions keeps state or throws, and each has a defined result for bad input
// (text without a number converts to 0).
namespace ostrel {

class AttrDictionary;

void toLowerCase(std::string& text, const std::locale& locale = std::locale());
void toUpperCase(std::string& text, const std::locale& locale = std::locale());
bool equalsIgnoreCase(const std::string& a, const std::string& b, const std::locale& locale = std::locale());

// Remove the leading / trailing run of bytes that occur in `characters`.
void trimLeft(std::string& text, const std::string& characters = " \t\n\r");
void trimRight(std::string& text, const std::string& characters = " \t\n\r");
void trim(std::string& text, const std::string& characters = " \t\n\r");

// An empty suffix gives true.
bool endsWith(const std::string& text, const std::string& suffix);
// True when no byte lies outside 0-9, a-f, A-F (so the empty text gives true).
bool isHexString(const std::string& text);
std::string join(const std::vector<std::string>& parts, const std::string& separator);
// Every non-overlapping case-insensitive ECMAScript match as (offset, length) in bytes.
// An invalid pattern gives no matches.
std::vector<std::pair<size_t, size_t>> regexFindAll(const std::string& text, const std::string& pattern);

// Every separator ends a part (empty parts kept); the empty text gives no parts. With
// `maxParts` n >= 1, separators after the (n-1)th part stay in the last part; 0 or a
// negative value means no limit. `maxPartLength` is accepted for callers and ignored.
std::vector<std::string> split(
    const std::string& text, char separator, int32_t maxParts = -1, int32_t maxPartLength = -1);

// "a=1&b=2" sets the text values a and b in `out`; a later name replaces an earlier
// one, and a piece without "=" carries no value and is skipped.
void parseQueryString(const std::string& text, AttrDictionary& out);

// UTF-8 to UTF-16; malformed bytes become U+FFFD.
std::u16string utf8ToWide(const std::string& text);
// Zero-terminated UTF-16 to UTF-8; an unpaired surrogate gives the empty text.
std::string wideToUtf8(const char16_t* text);

std::string toString(int value);
std::string toString(unsigned value);
std::string toString(long value);
std::string toString(long long value);
std::string toString(unsigned long value);
// Stream text with 6 significant digits: 0.1f gives "0.1".
std::string toString(float value);
// Stream text with the given number of significant digits (the stream default 6).
std::string toString(double value, int precision = 6);
// "1" or "0".
std::string toString(bool value);

// The C library's conversions: leading blanks skipped, trailing text ignored, 0 for
// no number; the 64-bit and long forms saturate at their limits.
int stringToInt(const std::string& text);
long stringToLong(const std::string& text);
unsigned long stringToULong(const std::string& text);
int64_t stringToInt64(const std::string& text);
uint64_t stringToUInt64(const std::string& text);
float stringToFloat(const std::string& text);
double stringToDouble(const std::string& text);
unsigned stringToUnsigned(const std::string& text);

} // namespace ostrel
