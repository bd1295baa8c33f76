#include "ostrel/util/AttrValue.h"

#include "ostrel/util/AttrValueRules.h"

namespace ostrel {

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

} // namespace ostrel
