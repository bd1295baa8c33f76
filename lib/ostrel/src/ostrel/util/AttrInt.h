#pragma once

#include "ostrel/util/AttrValue.h"

namespace ostrel {

// A 32-bit signed integer value.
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

} // namespace ostrel
