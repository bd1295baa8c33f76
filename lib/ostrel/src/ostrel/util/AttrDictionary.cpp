#include "ostrel/util/AttrDictionary.h"

#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/DistinctKeys.h"
#include "ostrel/util/StringUtils.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace ostrel {

// With its pool header the node takes a 64-byte block.
static_assert(sizeof(void*) != 8 || sizeof(AttrDictionary) <= 56);

namespace {

// Writing into the shared empty dictionary would corrupt every later lookup of a
// missing key in the process; such writes are dropped.
void refuseSharedWrite()
{
    assert(!"write into the shared empty dictionary");
}

// Whether a key occurs twice.
bool hasDuplicateKeys(const AttrDictionary::Entries& entries)
{
    std::vector<uint32_t> table;
    return hasRepeatedKey(
        entries.size(), [&entries](size_t i) { return std::string_view(entries[i].first); }, table);
}

} // namespace

AttrDictionary::AttrDictionary()
    : Attr(AttrType::Dictionary)
{
}

AttrDictionary::AttrDictionary(SharedTag)
    : Attr(AttrType::Dictionary)
    , _inert(true)
{
}

AttrDictionary::AttrDictionary(ViewTag, AttrList& source)
    : Attr(AttrType::Dictionary)
    , _source(&source)
{
    _entries.reserve(source._items.size());
    for (size_t i = 0; i < source._items.size(); ++i) {
        if (source._items[i])
            _entries.emplace_back(std::to_string(i), source._items[i]);
    }
}

AttrDictionary::AttrDictionary(const AttrDictionary& other)
    : Attr(AttrType::Dictionary)
{
    _entries.reserve(other._entries.size());
    for (const auto& [key, value] : other._entries)
        _entries.emplace_back(key, clone(*value));
}

AttrDictionary::AttrDictionary(AttrDictionary&& other) noexcept
    : Attr(AttrType::Dictionary)
{
    *this = std::move(other);
}

AttrDictionary::AttrDictionary(const std::map<std::string, long long>& values)
    : Attr(AttrType::Dictionary)
{
    _entries.reserve(values.size());
    for (const auto& [key, value] : values)
        _entries.emplace_back(key, new AttrLong(value));
}

AttrDictionary::~AttrDictionary()
{
    if (ownsValues()) {
        for (auto& entry : _entries)
            delete entry.second;
    }
    if (_view) {
        _view->_source = nullptr;
        _view->_items.clear();
        delete _view;
    }
}

AttrDictionary& AttrDictionary::operator=(const AttrDictionary& other)
{
    if (this == &other)
        return *this;
    // Copy first: `other` may live inside this dictionary.
    AttrDictionary copy(other);
    return *this = std::move(copy);
}

AttrDictionary& AttrDictionary::operator=(AttrDictionary&& other) noexcept
{
    if (this == &other)
        return *this;
    if (_inert) {
        refuseSharedWrite();
        return *this;
    }
    if (other.isView() || other._inert) {
        // A view's values belong to its list; take copies and leave the view alone.
        AttrDictionary copy(other);
        return *this = std::move(copy);
    }
    clear();
    if (!partner()) {
        _entries = std::move(other._entries);
        if (!_view && other._view) {
            _view = other._view;
            _view->_source = this;
            other._view = nullptr;
        }
    } else {
        for (auto& [key, value] : other._entries)
            set(key, value);
    }
    other._entries.clear();
    if (other._view) {
        other._view->_items.clear();
        other._view->_source = nullptr;
        delete other._view;
        other._view = nullptr;
    }
    return *this;
}

void AttrDictionary::assign(const Attr& other)
{
    const AttrDictionary& source = other.asDictionary();
    if (&source == this)
        return;
    *this = source;
}

const AttrList& AttrDictionary::asList() const
{
    return const_cast<AttrDictionary*>(this)->asList();
}

AttrList& AttrDictionary::asList()
{
    if (_inert)
        return sharedEmptyList();
    if (_source)
        return *_source;
    if (!_view)
        _view = new AttrList(AttrList::ViewTag {}, *this);
    return *_view;
}

std::string AttrDictionary::toString() const
{
    std::string text;
    for (const auto& [key, value] : _entries) {
        text += '[';
        text += key;
        text += "] = ";
        text += value->toString();
        text += '\n';
    }
    return text;
}

uint32_t AttrDictionary::hash() const
{
    uint32_t h = 0;
    for (const auto& [key, value] : _entries) {
        h ^= fnv1a(key.data(), key.size()) + 0x9E3779B9u + (h << 6) + (h >> 2);
        h ^= value->hash() + 0x9E3779B9u + (h << 6) + (h >> 2);
    }
    return h ^ baseHash();
}

ptrdiff_t AttrDictionary::find(const std::string& key) const
{
    for (size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i].first == key)
            return static_cast<ptrdiff_t>(i);
    }
    return -1;
}

const Attr& AttrDictionary::get(const std::string& key) const
{
    const ptrdiff_t index = find(key);
    return index < 0 ? sharedEmpty() : *_entries[static_cast<size_t>(index)].second;
}

Attr& AttrDictionary::get(const std::string& key)
{
    const ptrdiff_t index = find(key);
    return index < 0 ? sharedEmpty() : *_entries[static_cast<size_t>(index)].second;
}

bool AttrDictionary::contains(const std::string& key) const
{
    return find(key) >= 0;
}

const AttrValue& AttrDictionary::getValue(const std::string& key) const
{
    return get(key).asValue();
}

AttrValue& AttrDictionary::getValue(const std::string& key)
{
    return get(key).asValue();
}

const AttrDictionary& AttrDictionary::getDictionary(const std::string& key) const
{
    return get(key).asDictionary();
}

AttrDictionary& AttrDictionary::getDictionary(const std::string& key)
{
    return get(key).asDictionary();
}

const AttrList& AttrDictionary::getList(const std::string& key) const
{
    return get(key).asList();
}

AttrList& AttrDictionary::getList(const std::string& key)
{
    return get(key).asList();
}

std::map<std::string, std::string> AttrDictionary::toStringMap() const
{
    std::map<std::string, std::string> result;
    for (const auto& [key, value] : _entries) {
        if (value->getType() == AttrType::Value)
            static_cast<const AttrValue*>(value)->toString(result[key]);
    }
    return result;
}

AttrList* AttrDictionary::partner() const
{
    return _source ? _source : _view;
}

Attr* AttrDictionary::takeEntry(const std::string& key)
{
    const ptrdiff_t index = find(key);
    if (index < 0)
        return nullptr;
    Attr* value = _entries[static_cast<size_t>(index)].second;
    _entries.erase(_entries.begin() + index);
    return value;
}

void AttrDictionary::destroyValue(Attr* value)
{
    if (!value || value->getType() == AttrType::Empty)
        return;
    if (AttrList* list = partner())
        list->dropPointer(value);
    delete value;
}

void AttrDictionary::set(const std::string& key, Attr* value)
{
    if (!value)
        value = &sharedEmpty();
    if (_inert) {
        refuseSharedWrite();
        delete value;
        return;
    }
    Attr* old = takeEntry(key);
    _entries.emplace_back(key, value);
    if (AttrList* list = partner())
        list->linkedPut(key, old, value);
    // The owner destroys a replaced value exactly once; a view's list has done so.
    if (old && old != value && ownsValues())
        destroyValue(old);
}

void AttrDictionary::set(const char* key, Attr* value)
{
    set(std::string(key ? key : ""), value);
}

void AttrDictionary::linkedPut(const std::string& key, Attr* value)
{
    Attr* old = takeEntry(key);
    _entries.emplace_back(key, value);
    if (old && old != value && ownsValues())
        destroyValue(old);
}

void AttrDictionary::linkedRemove(const Attr* value, size_t position)
{
    if (value && value->getType() != AttrType::Empty) {
        dropPointer(value);
        return;
    }
    if (position < _entries.size() && _entries[position].second == value)
        _entries.erase(_entries.begin() + static_cast<ptrdiff_t>(position));
}

void AttrDictionary::dropPointer(const Attr* value)
{
    for (size_t i = 0; i < _entries.size();) {
        if (_entries[i].second == value)
            _entries.erase(_entries.begin() + static_cast<ptrdiff_t>(i));
        else
            ++i;
    }
}

void AttrDictionary::setString(const std::string& key, const std::string& value)
{
    set(key, new AttrString(value));
}

void AttrDictionary::setString(const std::string& key, const char* value)
{
    set(key, new AttrString(value));
}

void AttrDictionary::setInt(const std::string& key, int32_t value)
{
    set(key, new AttrInt(value));
}

void AttrDictionary::setLong(const std::string& key, int64_t value)
{
    set(key, new AttrLong(value));
}

void AttrDictionary::setLong(const char* key, int64_t value)
{
    set(key, new AttrLong(value));
}

void AttrDictionary::setFloat(const std::string& key, float value)
{
    set(key, new AttrFloat(value));
}

void AttrDictionary::setFloat(const char* key, float value)
{
    set(key, new AttrFloat(value));
}

void AttrDictionary::setBool(const std::string& key, bool value)
{
    set(key, new AttrBool(value));
}

template <class Fn> void AttrDictionary::setAtPath(const std::string& path, Fn&& store)
{
    const std::vector<std::string> parts = split(path, '.');
    if (parts.size() <= 1) {
        store(*this, path);
        return;
    }
    AttrDictionary* current = this;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        Attr& child = current->get(parts[i]);
        if (child.getType() == AttrType::Dictionary) {
            current = &static_cast<AttrDictionary&>(child);
            continue;
        }
        // Missing, or holding something else: a new dictionary takes the place.
        auto* created = new AttrDictionary();
        current->set(parts[i], created);
        current = created;
    }
    store(*current, parts.back());
}

void AttrDictionary::setIntAtPath(const std::string& path, int32_t value)
{
    setAtPath(path, [value](AttrDictionary& d, const std::string& key) { d.setInt(key, value); });
}

void AttrDictionary::setStringAtPath(const std::string& path, const std::string& value)
{
    setAtPath(path, [&value](AttrDictionary& d, const std::string& key) { d.setString(key, value); });
}

void AttrDictionary::setBoolAtPath(const std::string& path, bool value)
{
    setAtPath(path, [value](AttrDictionary& d, const std::string& key) { d.setBool(key, value); });
}

bool AttrDictionary::remove(const std::string& key, bool deleteValue)
{
    if (_inert)
        return false;
    const ptrdiff_t position = find(key);
    if (position < 0)
        return false;
    size_t index = static_cast<size_t>(position);
    attrKeyIndex(key, index);
    Attr* value = _entries[static_cast<size_t>(position)].second;
    _entries.erase(_entries.begin() + position);
    if (AttrList* list = partner())
        list->linkedRemove(value, index);
    if (deleteValue)
        destroyValue(value);
    return true;
}

void AttrDictionary::clear()
{
    if (_inert)
        return;
    if (!partner()) {
        for (auto& entry : _entries)
            delete entry.second;
        _entries.clear();
        return;
    }
    while (!_entries.empty())
        remove(_entries.back().first, true);
}

void AttrDictionary::adoptEntries(Entries&& entries)
{
    if (!_entries.empty() || partner() || _inert) {
        for (auto& [key, value] : entries)
            set(key, value);
        entries.clear();
        return;
    }
    for (auto& entry : entries) {
        if (!entry.second)
            entry.second = &sharedEmpty();
    }
    const bool duplicates = hasDuplicateKeys(entries);
    if (duplicates) {
        // A name given twice keeps its last value, at the place of its last occurrence.
        std::unordered_map<std::string_view, size_t> last;
        for (size_t i = 0; i < entries.size(); ++i)
            last[entries[i].first] = i;
        std::vector<bool> keep(entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
            keep[i] = last[entries[i].first] == i;
        Entries kept;
        kept.reserve(last.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            if (keep[i])
                kept.push_back(std::move(entries[i]));
            else
                delete entries[i].second;
        }
        entries = std::move(kept);
    }
    _entries = std::move(entries);
    entries.clear();
}

void AttrDictionary::adoptDistinctEntries(Entries&& entries)
{
    if (!_entries.empty() || partner() || _inert) {
        adoptEntries(std::move(entries));
        return;
    }
    for (auto& entry : entries) {
        if (!entry.second)
            entry.second = &sharedEmpty();
    }
    _entries = std::move(entries);
    entries.clear();
}

void AttrDictionary::takeEntries(Entries& out)
{
    out.clear();
    if (_inert)
        return;
    if (isView()) {
        for (const auto& [key, value] : _entries)
            out.emplace_back(key, clone(*value));
        return;
    }
    out = std::move(_entries);
    _entries.clear();
    if (_view)
        _view->_items.clear();
}

} // namespace ostrel
