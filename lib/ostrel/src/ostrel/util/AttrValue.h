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

} // namespace ostrel

// The value kinds, so that one include brings the whole family.
#include "ostrel/util/AttrBool.h"
#include "ostrel/util/AttrDecimal.h"
#include "ostrel/util/AttrDouble.h"
#include "ostrel/util/AttrFloat.h"
#include "ostrel/util/AttrInt.h"
#include "ostrel/util/AttrLong.h"
#include "ostrel/util/AttrString.h"
