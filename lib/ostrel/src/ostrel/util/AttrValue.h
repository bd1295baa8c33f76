#pragma once

#include "ostrel/util/Attr.h"
#include "ostrel/util/Decimal.h"

#include <string>

namespace ostrel {

// A scalar attribute. The bare AttrValue holds nothing (value type None): its getters
// give 0, false, 0.0 and "" and its setters change nothing. The subclasses below hold
// one value each and convert it on request by the fixed rules of each kind (for
// example a long's toBool looks at its low 32 bits only, and a bool's text is "1").
class AttrValue : public Attr {
public:
    AttrValue()
        : AttrValue(AttrValueType::None)
    {
    }
    AttrValue(const AttrValue&) = default;

    void assign(const Attr& other) override;
    const AttrValue& asValue() const override { return *this; }
    AttrValue& asValue() override { return *this; }
    std::string toString() const override;
    uint32_t hash() const override;

    virtual int32_t getValueType() const { return _valueType; }
    // The value's own text (see each kind).
    virtual void toString(std::string& out) const;
    // The held string for a string value, the shared empty string otherwise.
    virtual const std::string& getString() const;
    virtual std::string& getString();
    virtual bool toBool() const;
    virtual int32_t toInt() const;
    virtual int64_t toLong() const;
    int64_t toInt64() const { return toLong(); }
    virtual double toDouble() const;
    virtual Decimal toDecimal() const;
    virtual float toFloat() const;

    virtual void setFromString(const std::string& text);
    // Forwards to setInt(1 or 0).
    virtual void setBool(bool value);
    virtual void setInt(int32_t value);
    // Forwards to setInt with the low 32 bits.
    virtual void setLong(int64_t value);
    // Forwards to setFloat with the value rounded to float.
    virtual void setDouble(double value);
    // Does nothing in every kind.
    virtual void setNothing() { }
    virtual void setFloat(float value);

    using Attr::toString;

protected:
    explicit AttrValue(int32_t valueType)
        : Attr(AttrType::Value)
        , _valueType(valueType)
    {
    }

    // FNV-1a of the value type's 4 bytes, exclusive-or the base part.
    uint32_t valueHash() const;

private:
    int32_t _valueType;
};

class AttrString final : public AttrValue {
public:
    AttrString()
        : AttrValue(AttrValueType::String)
    {
    }
    explicit AttrString(std::string value)
        : AttrValue(AttrValueType::String)
        , value(std::move(value))
    {
    }
    explicit AttrString(const char* value)
        : AttrValue(AttrValueType::String)
        , value(value ? value : "")
    {
    }
    AttrString(const AttrString&) = default;

    void toString(std::string& out) const override { out = value; }
    const std::string& getString() const override { return value; }
    std::string& getString() override { return value; }
    bool toBool() const override;
    int32_t toInt() const override;
    int64_t toLong() const override;
    double toDouble() const override;
    Decimal toDecimal() const override;
    float toFloat() const override;
    void setFromString(const std::string& text) override { value = text; }
    void setInt(int32_t v) override;
    void setLong(int64_t v) override;
    void setDouble(double v) override;
    void setFloat(float v) override;
    uint32_t hash() const override;

    std::string value;
};

class AttrBool final : public AttrValue {
public:
    explicit AttrBool(bool value = false)
        : AttrValue(AttrValueType::Bool)
        , value(value)
    {
    }
    AttrBool(const AttrBool&) = default;

    void toString(std::string& out) const override { out = value ? "1" : "0"; }
    bool toBool() const override { return value; }
    int32_t toInt() const override { return value ? 1 : 0; }
    int64_t toLong() const override { return value ? 1 : 0; }
    double toDouble() const override { return value ? 1.0 : 0.0; }
    Decimal toDecimal() const override { return Decimal::fromThousandths(value ? 1000 : 0); }
    float toFloat() const override { return value ? 1.0f : 0.0f; }
    void setFromString(const std::string& text) override;
    void setBool(bool v) override { value = v; }
    void setInt(int32_t v) override { value = v != 0; }
    void setFloat(float v) override { value = v != 0.0f; }
    uint32_t hash() const override;

    bool value;
};

class AttrInt final : public AttrValue {
public:
    explicit AttrInt(int32_t value = 0)
        : AttrValue(AttrValueType::Int)
        , value(value)
    {
    }
    AttrInt(const AttrInt&) = default;

    void toString(std::string& out) const override { out = std::to_string(value); }
    bool toBool() const override { return value != 0; }
    int32_t toInt() const override { return value; }
    int64_t toLong() const override { return value; }
    double toDouble() const override { return value; }
    Decimal toDecimal() const override { return Decimal(value); }
    float toFloat() const override { return static_cast<float>(value); }
    void setFromString(const std::string& text) override;
    void setInt(int32_t v) override { value = v; }
    // Setting a float or double leaves an int unchanged.
    void setFloat(float) override { }
    uint32_t hash() const override;

    int32_t value;
};

class AttrLong final : public AttrValue {
public:
    explicit AttrLong(int64_t value = 0)
        : AttrValue(AttrValueType::Long)
        , value(value)
    {
    }
    AttrLong(const AttrLong&) = default;

    void toString(std::string& out) const override { out = std::to_string(value); }
    // Only the low 32 bits count: 4294967296 gives false.
    bool toBool() const override { return toInt() != 0; }
    int32_t toInt() const override { return static_cast<int32_t>(static_cast<uint32_t>(value)); }
    int64_t toLong() const override { return value; }
    double toDouble() const override { return static_cast<double>(value); }
    Decimal toDecimal() const override;
    float toFloat() const override { return static_cast<float>(value); }
    void setFromString(const std::string& text) override;
    void setInt(int32_t v) override { value = v; }
    void setLong(int64_t v) override { value = v; }
    void setDouble(double v) override;
    void setFloat(float v) override;
    uint32_t hash() const override;

    int64_t value;
};

class AttrFloat final : public AttrValue {
public:
    explicit AttrFloat(float value = 0.0f)
        : AttrValue(AttrValueType::Float)
        , value(value)
    {
    }
    AttrFloat(const AttrFloat&) = default;

    // Stream text with 6 significant digits: 0.1f gives "0.1", 1234567.0f "1.23457e+06".
    void toString(std::string& out) const override;
    bool toBool() const override { return toInt() != 0; }
    int32_t toInt() const override;
    int64_t toLong() const override { return toInt(); }
    double toDouble() const override { return value; }
    Decimal toDecimal() const override;
    float toFloat() const override { return value; }
    void setFromString(const std::string& text) override;
    void setInt(int32_t v) override { value = static_cast<float>(v); }
    void setFloat(float v) override { value = v; }
    uint32_t hash() const override;

    float value;
};

class AttrDouble final : public AttrValue {
public:
    explicit AttrDouble(double value = 0.0)
        : AttrValue(AttrValueType::Double)
        , value(value)
    {
    }
    AttrDouble(const AttrDouble&) = default;

    // Stream text with 16 significant digits: 1.0/3 gives "0.3333333333333333".
    void toString(std::string& out) const override;
    bool toBool() const override { return toInt() != 0; }
    int32_t toInt() const override;
    int64_t toLong() const override;
    double toDouble() const override { return value; }
    Decimal toDecimal() const override;
    float toFloat() const override { return static_cast<float>(value); }
    void setFromString(const std::string& text) override;
    void setInt(int32_t v) override { value = v; }
    void setLong(int64_t v) override { value = static_cast<double>(v); }
    void setDouble(double v) override { value = v; }
    void setFloat(float v) override { value = v; }
    uint32_t hash() const override;

    double value;
};

class AttrDecimal final : public AttrValue {
public:
    explicit AttrDecimal(Decimal value = {})
        : AttrValue(AttrValueType::Decimal)
        , value(value)
    {
    }
    AttrDecimal(const AttrDecimal&) = default;

    void toString(std::string& out) const override { out = value.toString(); }
    bool toBool() const override { return toInt() != 0; }
    int32_t toInt() const override { return static_cast<int32_t>(static_cast<uint32_t>(toLong())); }
    int64_t toLong() const override { return value.value / 1000; }
    double toDouble() const override;
    Decimal toDecimal() const override { return value; }
    float toFloat() const override;
    void setFromString(const std::string& text) override { value = Decimal::parse(text.c_str()); }
    void setInt(int32_t v) override { value = Decimal(v); }
    void setLong(int64_t v) override { value = Decimal(v); }
    // Setting a float or double leaves a decimal unchanged.
    void setFloat(float) override { }
    uint32_t hash() const override;

    Decimal value;
};

} // namespace ostrel
