#pragma once

#include "ostrel/util/AttrValue.h"

#include <string>

namespace ostrel {

// A text value (bytes in no enforced encoding; UTF-8 by convention). Numbers are read
// from the text trimmed of blanks; "true" and "false" (any case) read as 1 and 0.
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

} // namespace ostrel
