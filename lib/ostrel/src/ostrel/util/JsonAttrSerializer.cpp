#include "ostrel/util/JsonAttrSerializer.h"

#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/Data.h"
#include "ostrel/util/RapidJson.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace ostrel {
namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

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

void writeAttr(Writer& writer, const Attr* attr)
{
    if (!attr) {
        writer.Null();
        return;
    }
    switch (attr->getType()) {
    case AttrType::Dictionary: {
        writer.StartObject();
        for (const auto& [key, value] : static_cast<const AttrDictionary&>(*attr)) {
            writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
            writeAttr(writer, value);
        }
        writer.EndObject();
        return;
    }
    case AttrType::List:
        writer.StartArray();
        for (const Attr* item : static_cast<const AttrList&>(*attr))
            writeAttr(writer, item);
        writer.EndArray();
        return;
    case AttrType::Value:
        break;
    default:
        writer.Null();
        return;
    }
    const auto& value = static_cast<const AttrValue&>(*attr);
    switch (value.getValueType()) {
    case AttrValueType::String: {
        const std::string& text = value.getString();
        writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
        return;
    }
    case AttrValueType::Bool:
        writer.Bool(value.toBool());
        return;
    case AttrValueType::Int:
        writer.Int(value.toInt());
        return;
    case AttrValueType::Long:
        writer.Int64(value.toLong());
        return;
    case AttrValueType::Float:
        writeDouble(writer, static_cast<double>(value.toFloat()));
        return;
    case AttrValueType::Double:
        writeDouble(writer, value.toDouble());
        return;
    case AttrValueType::Decimal: {
        const std::string text = value.toDecimal().toString();
        writeNumberText(writer, text.data(), text.size());
        return;
    }
    default:
        writer.Null();
        return;
    }
}

// The JSON text of a container, or the plain text of a value, or nothing.
std::string textOf(const Attr& attr)
{
    switch (attr.getType()) {
    case AttrType::Dictionary:
    case AttrType::List: {
        rapidjson::StringBuffer buffer;
        Writer writer(buffer);
        writeAttr(writer, &attr);
        return std::string(buffer.GetString(), buffer.GetSize());
    }
    case AttrType::Value: {
        std::string text;
        static_cast<const AttrValue&>(attr).toString(text);
        return text;
    }
    default:
        return {};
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
    const std::string text = textOf(attr);
    out = text.empty() ? Data() : Data(text);
    return true;
}

bool JsonAttrSerializer::serialize(const Attr& attr, std::string& out)
{
    error.clear();
    out = textOf(attr);
    return true;
}

} // namespace ostrel
