#pragma once

#include <string>
#include <vector>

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

// Whitespace as line breaking sees it: U+0009-000D, U+0020, U+0085, U+00A0, U+1680,
// U+2000-200A, U+2028, U+2029, U+202F, U+205F, U+3000.
bool isUnicodeSpace(char16_t ch);
// Spaces that must not break a line: U+00A0, U+2007, U+202F, U+2060.
bool isUnicodeNonBreaking(char16_t ch);

// A UTF-8 text held as one byte string per character, for editing by character position.
// Malformed text is held as no characters at all.
class StringUTF8 {
public:
    using CharUTF8Store = std::vector<std::string>;

    StringUTF8() = default;
    explicit StringUTF8(const std::string& text) { replace(text); }

    // Splits the text into characters; malformed UTF-8 leaves the list empty.
    void replace(const std::string& text);
    // Inserts the characters of `text` before `position`; false when the position lies
    // beyond the end (or the text is malformed).
    bool insert(size_t position, const std::string& text);
    bool deleteChar(size_t position);
    std::size_t length() const { return _str.size(); }
    std::string getAsCharSequence() const;
    const CharUTF8Store& getString() const { return _str; }

private:
    static bool split(const std::string& text, CharUTF8Store& out);

    CharUTF8Store _str;
};

} // namespace kiln::StringUtils
