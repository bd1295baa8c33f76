#pragma once

#include "ostrel/util/AttrValue.h"
#include "ostrel/util/Decimal.h"

namespace ostrel {

// A fixed-point value in thousandths (Decimal).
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
