#pragma once

#include "kiln/base/Clonable.h"
#include "kiln/base/Ref.h"

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace kiln {

class DataVisitor;

// One entry of a __Dictionary: the key (text or integer) and the retained object.
class DictElement {
public:
    // Longest key text kept; a longer key keeps its last MAX_KEY_LEN characters.
    static constexpr size_t MAX_KEY_LEN = 256;

    const std::string& getStrKey() const { return _strKey; }
    int32_t getIntKey() const { return _intKey; }
    Ref* getObject() const { return _object; }

private:
    friend class __Dictionary;
    std::string _strKey;
    int32_t _intKey = 0;
    Ref* _object = nullptr;
};

// Older keyed container of engine objects, used by the skeleton parsers for the
// objects they read. Keys are either all texts or all integers: the first insertion
// fixes the kind, and keys of the other kind are refused afterwards. Entries iterate
// in insertion order. Objects are retained while their entry exists. Main thread only.
class __Dictionary : public Ref, public Clonable {
public:
    enum class DictType : int32_t { UNDECIDED = 0, STRING_KEY = 1, INT_KEY = 2 };

    __Dictionary();
    ~__Dictionary() override;

    // A new empty dictionary, autoreleased.
    static __Dictionary* create();

    DictType getType() const { return _dictType; }
    size_t count() const { return _elements.size(); }

    // The object under the key, or null (also while the key kind is undecided or of the
    // other kind).
    Ref* objectForKey(const std::string& key) const;
    Ref* objectForKey(int32_t key) const;

    // Stores the object under the key. The same object under the same key changes
    // nothing; another object replaces the old one, which stays alive until the new
    // entry is in place. A null object, or a key of the other kind, stores nothing.
    void setObject(Ref* object, const std::string& key);
    void setObject(Ref* object, int32_t key);

    // Retains the object and appends an entry without looking for an existing one.
    // Kept for callers that know the key is new; an existing key is replaced instead,
    // so a key never has two entries.
    void setObjectUnSafe(Ref* object, const std::string& key);
    void setObjectUnSafe(Ref* object, int32_t key);

    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(int32_t key);
    // Unlinks the entry, releases its object and frees the entry.
    void removeObjectForElement(DictElement* element);
    void removeAllObjects();

    // The entries in insertion order; valid until the dictionary changes.
    std::vector<DictElement*> getElements() const;
    std::vector<std::string> allKeys() const;

    // A new autoreleased dictionary of the same key kind holding clones of the elements
    // that can be cloned (see legacy::cloneElement); other elements are left out.
    __Dictionary* clone() const override;

    virtual void acceptVisitor(DataVisitor& visitor);

    // The stored form of a text key: a longer key keeps its last MAX_KEY_LEN characters.
    static std::string normaliseKey(const std::string& key);

private:
    using ElementList = std::list<DictElement>;

    bool fixType(DictType type);
    DictElement* findString(const std::string& key) const;
    DictElement* findInt(int32_t key) const;
    void append(Ref* object, const std::string& key, int32_t intKey);
    void replace(DictElement* element, Ref* object);

    ElementList _elements;
    std::unordered_map<std::string, ElementList::iterator> _byString;
    std::unordered_map<int32_t, ElementList::iterator> _byInt;
    DictType _dictType = DictType::UNDECIDED;
};

} // namespace kiln
