#include "ostrel/util/Attr.h"

#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrPool.h"
#include "ostrel/util/AttrValue.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace ostrel {

Attr::~Attr() = default;

void* Attr::operator new(std::size_t size)
{
    return detail::allocateAttrNode(size);
}

void Attr::operator delete(void* memory) noexcept
{
    detail::releaseAttrNode(memory);
}

void Attr::operator delete(Attr* attr, std::destroying_delete_t)
{
    if (!attr || attr->_type == AttrType::Empty)
        return;
    attr->~Attr();
    detail::releaseAttrNode(attr);
}

AttrEmpty& Attr::sharedEmpty()
{
    static AttrEmpty* instance = new AttrEmpty();
    return *instance;
}

AttrDictionary& Attr::sharedEmptyDictionary()
{
    static AttrDictionary* instance = new AttrDictionary(AttrDictionary::SharedTag {});
    return *instance;
}

AttrList& Attr::sharedEmptyList()
{
    static AttrList* instance = new AttrList(AttrList::SharedTag {});
    return *instance;
}

AttrValue& Attr::sharedNone()
{
    static AttrValue* instance = new AttrValue();
    return *instance;
}

const std::string& Attr::sharedEmptyString()
{
    static const std::string* instance = new std::string();
    return *instance;
}

const AttrValue& Attr::asValue() const
{
    return sharedNone();
}

AttrValue& Attr::asValue()
{
    return sharedNone();
}

const AttrDictionary& Attr::asDictionary() const
{
    return sharedEmptyDictionary();
}

AttrDictionary& Attr::asDictionary()
{
    return sharedEmptyDictionary();
}

const AttrList& Attr::asList() const
{
    return sharedEmptyList();
}

AttrList& Attr::asList()
{
    return sharedEmptyList();
}

std::string Attr::toString() const
{
    return _type == AttrType::Empty ? "NULL" : "";
}

uint32_t fnv1a(const void* bytes, size_t length)
{
    uint32_t hash = 0x811C9DC5u;
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < length; ++i) {
        hash ^= p[i];
        hash *= 16777619u;
    }
    return hash;
}

uint32_t Attr::baseHash() const
{
    const uint32_t code = static_cast<uint32_t>(_type);
    const unsigned char bytes[4] = { static_cast<unsigned char>(code), static_cast<unsigned char>(code >> 8),
        static_cast<unsigned char>(code >> 16), static_cast<unsigned char>(code >> 24) };
    return fnv1a(bytes, sizeof bytes);
}

uint32_t Attr::hash() const
{
    return baseHash();
}

Attr* Attr::clone(const Attr& other)
{
    switch (other.getType()) {
    case AttrType::Value: {
        const auto& value = static_cast<const AttrValue&>(other);
        switch (value.getValueType()) {
        case AttrValueType::String:
            return new AttrString(static_cast<const AttrString&>(value));
        case AttrValueType::Bool:
            return new AttrBool(static_cast<const AttrBool&>(value));
        case AttrValueType::Int:
            return new AttrInt(static_cast<const AttrInt&>(value));
        case AttrValueType::Long:
            return new AttrLong(static_cast<const AttrLong&>(value));
        case AttrValueType::Float:
            return new AttrFloat(static_cast<const AttrFloat&>(value));
        case AttrValueType::Double:
            return new AttrDouble(static_cast<const AttrDouble&>(value));
        case AttrValueType::Decimal:
            return new AttrDecimal(static_cast<const AttrDecimal&>(value));
        default:
            return new AttrValue(value);
        }
    }
    case AttrType::Dictionary:
        return new AttrDictionary(static_cast<const AttrDictionary&>(other));
    case AttrType::List:
        return new AttrList(static_cast<const AttrList&>(other));
    default:
        return &sharedEmpty();
    }
}

namespace {

bool valuesEqual(const AttrValue& a, const AttrValue& b)
{
    if (a.getValueType() != b.getValueType())
        return false;
    switch (a.getValueType()) {
    case AttrValueType::String:
        return a.getString() == b.getString();
    case AttrValueType::Bool:
        return a.toBool() == b.toBool();
    case AttrValueType::Int:
        return a.toInt() == b.toInt();
    case AttrValueType::Long:
        return a.toLong() == b.toLong();
    case AttrValueType::Decimal:
        return a.toDecimal() == b.toDecimal();
    case AttrValueType::Float:
        return std::fabs(a.toFloat() - b.toFloat()) < std::numeric_limits<float>::epsilon();
    case AttrValueType::Double:
        return std::fabs(a.toDouble() - b.toDouble()) < std::numeric_limits<double>::epsilon();
    default:
        return true;
    }
}

} // namespace

bool Attr::operator==(const Attr& other) const
{
    if (this == &other)
        return true;
    if (getType() != other.getType())
        return false;
    switch (getType()) {
    case AttrType::Value:
        return valuesEqual(static_cast<const AttrValue&>(*this), static_cast<const AttrValue&>(other));
    case AttrType::Dictionary: {
        const auto& left = static_cast<const AttrDictionary&>(*this);
        const auto& right = static_cast<const AttrDictionary&>(other);
        if (left.size() != right.size())
            return false;
        for (const auto& [key, value] : right) {
            if (left.get(key) != right.get(key))
                return false;
        }
        return true;
    }
    case AttrType::List: {
        const auto& left = static_cast<const AttrList&>(*this);
        const auto& right = static_cast<const AttrList&>(other);
        if (left.size() != right.size())
            return false;
        for (size_t i = 0; i < left.size(); ++i) {
            if (left.get(i) != right.get(i))
                return false;
        }
        return true;
    }
    default:
        return true;
    }
}

} // namespace ostrel
