#include "ostrel/util/JsonAttrSerializer.h"

#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/Data.h"
#include "ostrel/util/RapidJson.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace ostrel {
namespace {

// The writer's output: a malloc'ed block that grows geometrically and is handed to the
// Data buffer as it stands, so that the text is never copied.
class TextSink {
public:
    using Ch = char;

    TextSink() = default;
    TextSink(const TextSink&) = delete;
    TextSink& operator=(const TextSink&) = delete;
    ~TextSink() { std::free(_bytes); }

    void Put(char c)
    {
        if (_size == _capacity)
            grow(1);
        _bytes[_size++] = c;
    }
    void PutUnsafe(char c) { _bytes[_size++] = c; }
    void Reserve(size_t count)
    {
        if (_capacity - _size < count)
            grow(count);
    }
    void Flush() { }

    size_t size() const { return _size; }
    const char* bytes() const { return _bytes; }
    // Gives the block away, trimmed to the text; the sink is left empty.
    char* release()
    {
        char* bytes = _bytes;
        if (char* trimmed = _size ? static_cast<char*>(std::realloc(bytes, _size)) : nullptr)
            bytes = trimmed;
        _bytes = nullptr;
        _size = _capacity = 0;
        return bytes;
    }

private:
    void grow(size_t count)
    {
        size_t capacity = _capacity ? _capacity * 2 : 4096;
        while (capacity - _size < count)
            capacity *= 2;
        auto* bytes = static_cast<char*>(std::realloc(_bytes, capacity));
        if (!bytes)
            throw std::bad_alloc();
        _bytes = bytes;
        _capacity = capacity;
    }

    char* _bytes = nullptr;
    size_t _size = 0;
    size_t _capacity = 0;
};

// RapidJSON's writer reserves room before writing each token and then writes without
// checks; these are found for the sink by argument-dependent lookup.
[[maybe_unused]] inline void PutReserve(TextSink& sink, size_t count)
{
    sink.Reserve(count);
}
[[maybe_unused]] inline void PutUnsafe(TextSink& sink, char c)
{
    sink.PutUnsafe(c);
}

using Writer = rapidjson::Writer<TextSink>;

void writeNumberText(Writer& writer, const char* text, size_t length)
{
    writer.RawValue(text, length, rapidjson::kNumberType);
}

void writeDouble(Writer& writer, double value)
{
    if (std::isnan(value)) {
        writer.String("nan", 3);
        return;
    }
    if (std::isinf(value)) {
        if (value > 0)
            writer.String("inf", 3);
        else
            writer.String("-inf", 4);
        return;
    }
    char buffer[40];
    writeNumberText(writer, buffer, formatJsonDouble(value, buffer));
}

void writeValue(Writer& writer, const AttrValue& value)
{
    // The kinds are final classes: their values are read without virtual calls.
    switch (value.getValueType()) {
    case AttrValueType::String: {
        const std::string& text = static_cast<const AttrString&>(value).value;
        writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
        return;
    }
    case AttrValueType::Bool:
        writer.Bool(static_cast<const AttrBool&>(value).value);
        return;
    case AttrValueType::Int:
        writer.Int(static_cast<const AttrInt&>(value).value);
        return;
    case AttrValueType::Long:
        writer.Int64(static_cast<const AttrLong&>(value).value);
        return;
    case AttrValueType::Float:
        writeDouble(writer, static_cast<double>(static_cast<const AttrFloat&>(value).value));
        return;
    case AttrValueType::Double:
        writeDouble(writer, static_cast<const AttrDouble&>(value).value);
        return;
    case AttrValueType::Decimal: {
        char buffer[32];
        writeNumberText(writer, buffer, static_cast<const AttrDecimal&>(value).value.format(buffer));
        return;
    }
    default:
        writer.Null();
        return;
    }
}

void writeAttr(Writer& writer, const Attr* attr)
{
    if (!attr) {
        writer.Null();
        return;
    }
    switch (attr->kind()) {
    case AttrType::Dictionary:
        writer.StartObject();
        for (const auto& [key, value] : static_cast<const AttrDictionary&>(*attr)) {
            writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
            writeAttr(writer, value);
        }
        writer.EndObject();
        return;
    case AttrType::List:
        writer.StartArray();
        for (const Attr* item : static_cast<const AttrList&>(*attr))
            writeAttr(writer, item);
        writer.EndArray();
        return;
    case AttrType::Value:
        writeValue(writer, static_cast<const AttrValue&>(*attr));
        return;
    default:
        writer.Null();
        return;
    }
}

// Writes the JSON text of a container, or the plain text of a value, or nothing.
void writeText(const Attr& attr, TextSink& sink)
{
    switch (attr.getType()) {
    case AttrType::Dictionary:
    case AttrType::List: {
        Writer writer(sink);
        writeAttr(writer, &attr);
        return;
    }
    case AttrType::Value: {
        std::string text;
        static_cast<const AttrValue&>(attr).toString(text);
        sink.Reserve(text.size());
        for (char c : text)
            sink.PutUnsafe(c);
        return;
    }
    default:
        return;
    }
}

} // namespace

size_t formatJsonDouble(double value, char* buffer)
{
    // Shortest round-trip digits in scientific form: "-d.ddde±xx".
    char scientific[40];
    const auto result
        = std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific);
    const char* p = scientific;
    const char* end = result.ptr;
    char* out = buffer;
    if (*p == '-')
        *out++ = *p++;
    char digits[24];
    size_t count = 0;
    for (; p < end && *p != 'e'; ++p) {
        if (*p != '.' && count < sizeof digits)
            digits[count++] = *p;
    }
    int exponent = 0;
    if (p < end)
        std::from_chars(p[1] == '+' ? p + 2 : p + 1, end, exponent);

    if (exponent >= 21) {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = '.';
            std::memcpy(out, digits + 1, count - 1);
            out += count - 1;
        }
        *out++ = 'e';
        out = std::to_chars(out, out + 8, exponent).ptr;
        return static_cast<size_t>(out - buffer);
    }

    // Fixed form: `whole` digits before the point (none when the number is below 1).
    const int whole = exponent + 1;
    if (whole <= 0) {
        *out++ = '0';
    } else {
        for (int i = 0; i < whole; ++i)
            *out++ = static_cast<size_t>(i) < count ? digits[i] : '0';
    }
    *out++ = '.';
    char fraction[4];
    int fractionLength = 0;
    for (int i = 0; i < 4; ++i) {
        const int index = whole + i; // position in `digits` of this fraction digit
        fraction[i] = index >= 0 && static_cast<size_t>(index) < count ? digits[index] : '0';
    }
    fractionLength = 4;
    while (fractionLength > 1 && fraction[fractionLength - 1] == '0')
        --fractionLength;
    std::memcpy(out, fraction, static_cast<size_t>(fractionLength));
    out += fractionLength;
    return static_cast<size_t>(out - buffer);
}

bool JsonAttrSerializer::serialize(const Attr& attr, Data& out)
{
    error.clear();
    TextSink sink;
    writeText(attr, sink);
    const auto size = static_cast<uint32_t>(sink.size());
    out = size == 0 ? Data() : Data::adopt(sink.release(), size);
    return true;
}

bool JsonAttrSerializer::serialize(const Attr& attr, std::string& out)
{
    error.clear();
    TextSink sink;
    writeText(attr, sink);
    out.assign(sink.bytes() ? sink.bytes() : "", sink.size());
    return true;
}

} // namespace ostrel
