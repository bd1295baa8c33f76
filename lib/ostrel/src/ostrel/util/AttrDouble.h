#pragma once

#include "ostrel/util/AttrValue.h"

namespace ostrel {

// A 64-bit floating-point value.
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

} // namespace ostrel
