#include "ostrel/util/AttrValue.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace ostrel {
namespace {

constexpr const char* kBlanks = "\t\n\r ";

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

bool equalsWord(const std::string& text, const char* word)
{
    const size_t length = std::strlen(word);
    if (text.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

// Truncation toward zero that saturates instead of overflowing (NaN gives 0).
int32_t truncateToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0)
        return INT32_MAX;
    if (value <= -2147483649.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

int64_t truncateToInt64(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9223372036854775808.0)
        return INT64_MAX;
    if (value < -9223372036854775808.0)
        return INT64_MIN;
    return static_cast<int64_t>(value);
}

// What a standard output stream writes in its default notation with this precision.
std::string streamText(double value, int precision)
{
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
    return std::string(buffer, static_cast<size_t>(length > 0 ? length : 0));
}

uint32_t hashBytes(const void* bytes, size_t length, uint32_t valuePart)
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
    return hashBytes(bytes, sizeof bytes, valuePart);
}

int64_t textToLong(const char* text)
{
    return std::strtoll(text, nullptr, 10);
}

} // namespace

// --- AttrValue (the bare "none" value) ---

void AttrValue::assign(const Attr& other)
{
    const AttrValue& source = other.asValue();
    switch (getValueType()) {
    case AttrValueType::String: {
        std::string text;
        source.toString(text);
        setFromString(text);
        break;
    }
    case AttrValueType::Bool:
        setBool(source.toBool());
        break;
    case AttrValueType::Int:
        setInt(source.toInt());
        break;
    case AttrValueType::Long:
        setLong(source.toLong());
        break;
    case AttrValueType::Float:
        setFloat(source.toFloat());
        break;
    case AttrValueType::Double:
        setDouble(source.toDouble());
        break;
    case AttrValueType::Decimal:
        static_cast<AttrDecimal&>(*this).value = source.toDecimal();
        break;
    default:
        break;
    }
}

std::string AttrValue::toString() const
{
    std::string text;
    toString(text);
    return text;
}

void AttrValue::toString(std::string& out) const
{
    out.clear();
}

const std::string& AttrValue::getString() const
{
    return sharedEmptyString();
}

std::string& AttrValue::getString()
{
    // A caller may write through this reference; give each thread a scratch string
    // that is emptied on every call so that the shared empty string stays empty.
    thread_local std::string scratch;
    scratch.clear();
    return scratch;
}

bool AttrValue::toBool() const
{
    return false;
}

int32_t AttrValue::toInt() const
{
    return 0;
}

int64_t AttrValue::toLong() const
{
    return 0;
}

double AttrValue::toDouble() const
{
    return 0.0;
}

Decimal AttrValue::toDecimal() const
{
    return {};
}

float AttrValue::toFloat() const
{
    return 0.0f;
}

void AttrValue::setFromString(const std::string&) { }

void AttrValue::setBool(bool value)
{
    setInt(value ? 1 : 0);
}

void AttrValue::setInt(int32_t) { }

void AttrValue::setLong(int64_t value)
{
    setInt(static_cast<int32_t>(static_cast<uint32_t>(value)));
}

void AttrValue::setDouble(double value)
{
    setFloat(static_cast<float>(value));
}

void AttrValue::setFloat(float) { }

uint32_t AttrValue::valueHash() const
{
    const uint32_t code = static_cast<uint32_t>(getValueType());
    const unsigned char bytes[4] = { static_cast<unsigned char>(code), static_cast<unsigned char>(code >> 8),
        static_cast<unsigned char>(code >> 16), static_cast<unsigned char>(code >> 24) };
    return fnv1a(bytes, sizeof bytes) ^ baseHash();
}

uint32_t AttrValue::hash() const
{
    return valueHash();
}

// --- AttrString ---

int64_t AttrString::toLong() const
{
    const std::string text = trimmed(value);
    if (text.empty() || equalsWord(text, "false"))
        return 0;
    if (equalsWord(text, "true"))
        return 1;
    return textToLong(text.c_str());
}

int32_t AttrString::toInt() const
{
    return static_cast<int32_t>(static_cast<uint32_t>(toLong()));
}

bool AttrString::toBool() const
{
    return toInt() != 0;
}

double AttrString::toDouble() const
{
    const std::string text = trimmed(value);
    if (text.empty() || equalsWord(text, "false"))
        return 0.0;
    if (equalsWord(text, "true"))
        return 1.0;
    if (equalsWord(text, "nan"))
        return std::numeric_limits<double>::quiet_NaN();
    if (equalsWord(text, "inf"))
        return std::numeric_limits<double>::infinity();
    if (equalsWord(text, "-inf"))
        return -std::numeric_limits<double>::infinity();
    return std::strtod(text.c_str(), nullptr);
}

float AttrString::toFloat() const
{
    return static_cast<float>(toDouble());
}

Decimal AttrString::toDecimal() const
{
    return Decimal::parse(trimmed(value).c_str());
}

void AttrString::setInt(int32_t v)
{
    value = std::to_string(v);
}

void AttrString::setLong(int64_t v)
{
    value = std::to_string(v);
}

void AttrString::setDouble(double v)
{
    value = streamText(v, 6);
}

void AttrString::setFloat(float v)
{
    value = streamText(v, 6);
}

uint32_t AttrString::hash() const
{
    return hashBytes(value.data(), value.size(), valueHash());
}

// --- AttrBool ---

void AttrBool::setFromString(const std::string& text)
{
    const std::string word = trimmed(text);
    if (equalsWord(word, "true"))
        value = true;
    else if (equalsWord(word, "false") || word.empty() || word == "0")
        value = false;
    else
        value = true;
}

uint32_t AttrBool::hash() const
{
    const unsigned char byte = value ? 1 : 0;
    return hashBytes(&byte, 1, valueHash());
}

// --- AttrInt ---

void AttrInt::setFromString(const std::string& text)
{
    value = static_cast<int32_t>(static_cast<uint32_t>(std::strtol(text.c_str(), nullptr, 10)));
}

uint32_t AttrInt::hash() const
{
    return hashLittleEndian(value, valueHash());
}

// --- AttrLong ---

Decimal AttrLong::toDecimal() const
{
    return Decimal(value);
}

void AttrLong::setFromString(const std::string& text)
{
    value = textToLong(text.c_str());
}

void AttrLong::setDouble(double v)
{
    value = truncateToInt64(v);
}

void AttrLong::setFloat(float v)
{
    value = truncateToInt64(v);
}

uint32_t AttrLong::hash() const
{
    return hashLittleEndian(value, valueHash());
}

// --- AttrFloat ---

void AttrFloat::toString(std::string& out) const
{
    out = streamText(value, 6);
}

int32_t AttrFloat::toInt() const
{
    return truncateToInt32(value);
}

Decimal AttrFloat::toDecimal() const
{
    return Decimal::parse(streamText(value, 6).c_str());
}

void AttrFloat::setFromString(const std::string& text)
{
    value = std::strtof(text.c_str(), nullptr);
}

uint32_t AttrFloat::hash() const
{
    const float v = value == 0.0f ? 0.0f : value;
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return hashLittleEndian(bits, valueHash());
}

// --- AttrDouble ---

void AttrDouble::toString(std::string& out) const
{
    out = streamText(value, 16);
}

int32_t AttrDouble::toInt() const
{
    return truncateToInt32(value);
}

int64_t AttrDouble::toLong() const
{
    return truncateToInt64(value);
}

Decimal AttrDouble::toDecimal() const
{
    return Decimal::parse(streamText(value, 16).c_str());
}

void AttrDouble::setFromString(const std::string& text)
{
    value = std::strtod(text.c_str(), nullptr);
}

uint32_t AttrDouble::hash() const
{
    const double v = value == 0.0 ? 0.0 : value;
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return hashLittleEndian(bits, valueHash());
}

// --- AttrDecimal ---

double AttrDecimal::toDouble() const
{
    // Dividing the exact thousandths is the correctly rounded reading of the decimal
    // text as long as the count is exact in a double.
    constexpr int64_t exactLimit = int64_t { 1 } << 53;
    if (value.value > -exactLimit && value.value < exactLimit)
        return static_cast<double>(value.value) / 1000.0;
    return std::strtod(value.toString().c_str(), nullptr);
}

float AttrDecimal::toFloat() const
{
    return std::strtof(value.toString().c_str(), nullptr);
}

uint32_t AttrDecimal::hash() const
{
    return hashLittleEndian(value.value, valueHash());
}

} // namespace ostrel
