#pragma once

#include "ostrel/util/AttrValue.h"

namespace ostrel {

// A boolean value; its text is "1" or "0".
class AttrBool final : public AttrValue {
public:
    explicit AttrBool(bool value = false)
        : AttrValue(AttrValueType::Bool)
        , value(value)
    {
    }
    AttrBool(const AttrBool&) = default;

    void toString(std::string& out) const override { out.assign(1, value ? '1' : '0'); }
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

} // namespace ostrel
