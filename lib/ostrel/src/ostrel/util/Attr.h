#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

namespace ostrel {

class AttrEmpty;
class AttrValue;
class AttrDictionary;
class AttrList;

// The kind codes of Attr::getType.
struct AttrType {
    enum : int32_t { Empty = 0, Value = 1, Dictionary = 2, List = 3 };
};

// The kind codes of AttrValue::getValueType (0 and 1 are not used).
struct AttrValueType {
    enum : int32_t { String = 2, Bool = 3, Int = 4, Long = 5, Float = 6, Double = 7, Decimal = 8, None = 9 };
};

// The attribute tree: a JSON-shaped tree of dictionaries, lists and scalar values that
// carries configuration, user data, requests and stored settings. Reading never fails:
// a missing or mistyped child reads as one of the shared empty objects below, whose
// conversions give 0, false or "".
//
// A tree is used by one thread at a time and takes no locks; the shared objects are
// only read. Deleting an empty attribute (type 0) is harmless: there is only the shared
// one, and the class-level delete never frees it.
class Attr {
public:
    virtual ~Attr();

    virtual int32_t getType() const { return _type; }
    // The same code without a virtual call, for loops over whole trees.
    int32_t kind() const { return _type; }
    // Replaces this object's content from another attribute, converting between kinds.
    virtual void assign(const Attr& other) = 0;
    // This object when it is a value, else the shared none value.
    virtual const AttrValue& asValue() const;
    virtual AttrValue& asValue();
    // This object when it is a dictionary, a list's dictionary view, else the shared
    // empty dictionary.
    virtual const AttrDictionary& asDictionary() const;
    virtual AttrDictionary& asDictionary();
    // This object when it is a list, a dictionary's list view, else the shared empty list.
    virtual const AttrList& asList() const;
    virtual AttrList& asList();
    // Debug text: a value's text, "NULL" for the empty attribute, "[key] = value\n" per
    // dictionary entry, "[a, b]\n" for a list.
    virtual std::string toString() const;
    // FNV-1a based hash; a dictionary's hash depends on its entry order.
    virtual uint32_t hash() const;

    // A new attribute owned by the caller (the shared empty attribute for an empty one).
    static Attr* clone(const Attr& other);

    // Kinds must match exactly (an int 1 is not a long 1); dictionaries compare
    // regardless of entry order.
    bool operator==(const Attr& other) const;
    bool operator!=(const Attr& other) const { return !(*this == other); }

    // Attribute nodes come from a small-block pool (AttrPool.h). Only attributes that
    // are not of type 0 are destroyed and freed.
    static void* operator new(std::size_t size);
    void operator delete(Attr* attr, std::destroying_delete_t);
    // Frees the memory of a node whose constructor threw.
    static void operator delete(void* memory) noexcept;

    // The shared objects: one each for the whole process, never freed.
    static AttrEmpty& sharedEmpty();
    static AttrDictionary& sharedEmptyDictionary();
    static AttrList& sharedEmptyList();
    static AttrValue& sharedNone();
    static const std::string& sharedEmptyString();

protected:
    explicit Attr(int32_t type)
        : _type(type)
    {
    }
    Attr(const Attr&) = default;
    Attr& operator=(const Attr&) { return *this; }

    // 32-bit FNV-1a over the 4 little-endian bytes of the type code.
    uint32_t baseHash() const;

private:
    int32_t _type;
};

// The empty attribute (JSON null). Only the shared instance exists.
class AttrEmpty final : public Attr {
public:
    void assign(const Attr&) override { }

private:
    friend class Attr;
    AttrEmpty()
        : Attr(AttrType::Empty)
    {
    }
};

// 32-bit FNV-1a (offset basis 0x811C9DC5, prime 16777619).
uint32_t fnv1a(const void* bytes, size_t length);

} // namespace ostrel
