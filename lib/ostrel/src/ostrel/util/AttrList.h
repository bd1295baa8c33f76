#pragma once

#include "ostrel/util/Attr.h"
#include "ostrel/util/AttrPool.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

// A list of attributes. A slot may be absent (null) where an index beyond the end was
// set or where a viewed dictionary's numeric keys leave gaps; `get` reads an absent
// slot as the shared empty attribute.
//
// A list owns its items unless it is the list view of a dictionary (then the dictionary
// owns them). `asDictionary` builds, once, a dictionary view keyed "0", "1", ...; changes
// are passed on between the two (one level of linking). The shared empty list ignores
// every change (and asserts in debug builds).
class AttrList final : public Attr {
public:
    using Items = std::vector<Attr*, detail::AttrAllocator<Attr*>>;
    using const_iterator = Items::const_iterator;

    AttrList();
    AttrList(const AttrList& other);
    AttrList(AttrList&& other) noexcept;
    AttrList(const char* const* begin, const char* const* end);
    AttrList(const std::string* begin, const std::string* end);
    // One float value per element.
    AttrList(const float* begin, const float* end);
    ~AttrList() override;

    AttrList& operator=(const AttrList& other);
    AttrList& operator=(AttrList&& other) noexcept;

    void assign(const Attr& other) override;
    const AttrDictionary& asDictionary() const override;
    AttrDictionary& asDictionary() override;
    const AttrList& asList() const override { return *this; }
    AttrList& asList() override { return *this; }
    std::string toString() const override;
    uint32_t hash() const override;
    using Attr::toString;

    // The item, or the shared empty attribute (also for an absent slot).
    const Attr& get(size_t index) const;
    Attr& get(size_t index);
    const AttrValue& getValue(size_t index) const;
    AttrValue& getValue(size_t index);
    const AttrDictionary& getDictionary(size_t index) const;
    AttrDictionary& getDictionary(size_t index);
    const AttrList& getList(size_t index) const;
    AttrList& getList(size_t index);

    size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }
    // Raw slots in order; absent slots are null.
    const_iterator begin() const { return _items.begin(); }
    const_iterator end() const { return _items.end(); }

    // Appending; the list takes ownership of a pointer.
    void push(Attr* value);
    void push(const std::string& value);
    void push(const char* value);
    void push(int32_t value);
    void push(int64_t value);
    void push(float value);
    void push(bool value);
    // Integers that are to be stored as longs.
    void pushLong(int32_t value) { push(static_cast<int64_t>(value)); }
    void pushLong(uint32_t value) { push(static_cast<int64_t>(value)); }

    // Replaces the item at `index` (deleting the old one); an index at or beyond the
    // end first grows the list with absent slots.
    void set(size_t index, Attr* value);
    // Removes the item; later items move down. With `deleteValue` false the caller takes
    // the item over.
    bool remove(size_t index, bool deleteValue = true);
    void clear();
    // Appends every item, taking them over.
    void adoptItems(Items&& items);
    // Moves every item out to the caller, who then owns them (a view hands out copies
    // instead). The list is left empty.
    void takeItems(Items& out);

    // The items whose type is Value, in order.
    std::vector<AttrValue*> getValues() const;

    bool isView() const { return _source != nullptr; }

private:
    friend class AttrDictionary;
    friend class Attr;
    struct SharedTag { };
    struct ViewTag { };
    AttrList(SharedTag);
    AttrList(ViewTag, AttrDictionary& source);

    bool ownsItems() const { return _source == nullptr; }
    AttrDictionary* partner() const;
    void destroyItem(Attr* item);
    void appendSlot(Attr* value);
    // Called by the linked dictionary: place `value` for `key`, replacing `old` when this
    // list shows it, else at the key's index, else at the end.
    void linkedPut(const std::string& key, Attr* old, Attr* value);
    // Called by the linked dictionary: remove the slot that shows `value` (for the
    // shared empty attribute: the slot at `index`).
    void linkedRemove(const Attr* value, size_t index);
    // Called by the linked dictionary: empty the slots that show `value`.
    void dropPointer(const Attr* value);
    void takeOver(AttrList& other) noexcept;

    // First, so that it fills the padding after the base's type code (a smaller node).
    bool _inert = false;
    Items _items;
    AttrDictionary* _source = nullptr;
    mutable AttrDictionary* _view = nullptr;
};

// Whether a dictionary key names a list index in views: a key that the C library's
// integer conversion reads as a non-zero number, or exactly "0". Negative numbers and
// indexes from 1,048,576 on count as plain keys (they would make giant lists).
bool attrKeyIndex(const std::string& key, size_t& index);

} // namespace ostrel
