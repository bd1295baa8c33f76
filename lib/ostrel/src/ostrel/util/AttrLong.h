#pragma once

#include "ostrel/util/AttrValue.h"

namespace ostrel {

// A 64-bit signed integer value.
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

} // namespace ostrel
