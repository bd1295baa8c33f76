#pragma once

#include <string>

namespace kiln::StringUtils {

// printf-style formatting into a string of at most 102,399 characters; longer output
// is cut. Locale: numbers follow the C locale, which the program never changes.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Whole-string conversions between UTF-8, UTF-16 and UTF-32, strict: any truncated or
// illegal sequence, overlong form, surrogate out of place or code point above U+10FFFF
// makes the call return false and leaves `out` untouched. An empty input clears `out`.
bool UTF8ToUTF16(const std::string& in, std::u16string& out);
bool UTF16ToUTF8(const std::u16string& in, std::string& out);
bool UTF8ToUTF32(const std::string& in, std::u32string& out);
bool UTF32ToUTF8(const std::u32string& in, std::string& out);

// The number of characters of a UTF-8 text, up to its first zero byte; 0 when a
// sequence is truncated or illegal.
int getCharacterCountInUTF8String(const std::string& text);

} // namespace kiln::StringUtils
