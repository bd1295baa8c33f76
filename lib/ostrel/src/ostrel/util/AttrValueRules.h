#pragma once

#include "ostrel/util/Attr.h"

#include <cstdint>
#include <string>
#include <type_traits>

// Conversion helpers shared by the value kinds.
namespace ostrel::detail {

// The text without the blanks tab, line feed, carriage return and space at both ends.
std::string trimmedText(const std::string& text);
// Whether the text is the lower-case word, compared without regard to ASCII case.
bool equalsWord(const std::string& text, const char* word);
// Truncation toward zero that saturates instead of overflowing (NaN gives 0).
int32_t truncateToInt32(double value);
int64_t truncateToInt64(double value);
// What a standard output stream writes in its default notation with this precision.
std::string streamText(double value, int precision);

// FNV-1a of the bytes, exclusive-or a value kind's own part.
inline uint32_t hashValueBytes(const void* bytes, size_t length, uint32_t valuePart)
{
    return fnv1a(bytes, length) ^ valuePart;
}

template <class T> uint32_t hashLittleEndian(T value, uint32_t valuePart)
{
    using U = std::make_unsigned_t<T>;
    const U bits = static_cast<U>(value);
    unsigned char bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    return hashValueBytes(bytes, sizeof bytes, valuePart);
}

} // namespace ostrel::detail
