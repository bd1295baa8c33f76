#pragma once

#include "ostrel/util/Attr.h"
#include "ostrel/util/AttrPool.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ostrel {

// A dictionary of attributes: unique keys in the order they were last set, looked up
// by a linear scan (no index; dictionaries are small or read in order).
//
// A dictionary owns its values unless it is the dictionary view of a list (then the
// list owns them). `asList` builds, once, a list view whose changes are passed on to
// this dictionary and back (one level of linking). The shared empty dictionary
// ignores every change (and asserts in debug builds).
class AttrDictionary final : public Attr {
public:
    using Entry = std::pair<std::string, Attr*>;
    using Entries = std::vector<Entry, detail::AttrAllocator<Entry>>;
    using const_iterator = Entries::const_iterator;

    AttrDictionary();
    AttrDictionary(const AttrDictionary& other);
    AttrDictionary(AttrDictionary&& other) noexcept;
    // Each value stored as a long, in the map's key order.
    explicit AttrDictionary(const std::map<std::string, long long>& values);
    ~AttrDictionary() override;

    AttrDictionary& operator=(const AttrDictionary& other);
    AttrDictionary& operator=(AttrDictionary&& other) noexcept;

    void assign(const Attr& other) override;
    const AttrDictionary& asDictionary() const override { return *this; }
    AttrDictionary& asDictionary() override { return *this; }
    const AttrList& asList() const override;
    AttrList& asList() override;
    std::string toString() const override;
    uint32_t hash() const override;
    using Attr::toString;

    // Reading: the value under the key, or the shared empty attribute.
    const Attr& get(const std::string& key) const;
    const Attr& getAttr(const std::string& key) const { return get(key); }
    Attr& get(const std::string& key);
    bool contains(const std::string& key) const;
    bool hasKey(const std::string& key) const { return contains(key); }
    const AttrValue& getValue(const std::string& key) const;
    AttrValue& getValue(const std::string& key);
    const AttrDictionary& getDictionary(const std::string& key) const;
    AttrDictionary& getDictionary(const std::string& key);
    const AttrList& getList(const std::string& key) const;
    AttrList& getList(const std::string& key);

    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }

    // Every value entry (not containers or empty attributes) as key -> text, sorted by key.
    std::map<std::string, std::string> toStringMap() const;

    // Writing. `set` takes ownership of the value; a key that is set again moves to
    // the end of the order.
    void set(const std::string& key, Attr* value);
    void set(const char* key, Attr* value);
    void setString(const std::string& key, const std::string& value);
    void setString(const std::string& key, const char* value);
    void setInt(const std::string& key, int32_t value);
    void setLong(const std::string& key, int64_t value);
    void setLong(const std::string& key, int32_t value) { setLong(key, static_cast<int64_t>(value)); }
    void setLong(const std::string& key, uint32_t value) { setLong(key, static_cast<int64_t>(value)); }
    void setLong(const char* key, int64_t value);
    void setFloat(const std::string& key, float value);
    void setFloat(const char* key, float value);
    void setBool(const std::string& key, bool value);

    // Dotted paths ("game.basic.level"): missing dictionaries on the way are created,
    // and a component that holds something other than a dictionary is replaced by a
    // new one.
    void setIntAtPath(const std::string& path, int32_t value);
    void setStringAtPath(const std::string& path, const std::string& value);
    void setBoolAtPath(const std::string& path, bool value);

    // Removes the key; with `deleteValue` false the caller takes the value over.
    bool remove(const std::string& key, bool deleteValue = true);
    // Removes every entry, deleting what this dictionary owns.
    void clear();
    // Sets every entry in order, taking the values over: the same result as one `set`
    // per entry (a key given twice keeps its last value, at its last place), in linear
    // time when this dictionary is empty.
    void adoptEntries(Entries&& entries);
    // The same for entries whose keys are known to be distinct (a reader that has
    // checked them); skips the check when this dictionary is empty.
    void adoptDistinctEntries(Entries&& entries);
    // Moves every entry out to the caller, who then owns the values (a view hands out
    // copies instead, since its list owns the values). The dictionary is left empty.
    void takeEntries(Entries& out);

    // Whether this is the dictionary view of a list (which then owns the values).
    bool isView() const { return _source != nullptr; }

private:
    friend class AttrList;
    friend class Attr;
    struct SharedTag { };
    struct ViewTag { };
    AttrDictionary(SharedTag);
    AttrDictionary(ViewTag, AttrList& source);

    bool inert() const { return _inert; }
    bool ownsValues() const { return _source == nullptr; }
    AttrList* partner() const;
    std::ptrdiff_t find(const std::string& key) const;
    // Erases the entry of `key` and answers its value (null when absent); destroys nothing.
    Attr* takeEntry(const std::string& key);
    void destroyValue(Attr* value);
    // Called by the linked list: set `key` to `value` here without passing it back.
    void linkedPut(const std::string& key, Attr* value);
    // Called by the linked list: remove the entry that shows `value` (for the shared
    // empty attribute, which can be shown many times: the entry at `position`).
    void linkedRemove(const Attr* value, size_t position);
    // Called by the linked list: drop every entry that shows `value` (nothing destroyed).
    void dropPointer(const Attr* value);
    template <class Fn> void setAtPath(const std::string& path, Fn&& store);
    void takeOver(AttrDictionary& other) noexcept;

    // First, so that it fills the padding after the base's type code (a smaller node).
    bool _inert = false;
    Entries _entries;
    AttrList* _source = nullptr;
    mutable AttrList* _view = nullptr;
};

} // namespace ostrel
