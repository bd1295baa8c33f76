#pragma once

#include "ostrel/util/AttrValue.h"

namespace ostrel {

// A 32-bit floating-point value.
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

} // namespace ostrel
