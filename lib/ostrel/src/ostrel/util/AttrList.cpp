#include "ostrel/util/AttrList.h"

#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrValue.h"

#include <cassert>
#include <cerrno>
#include <cstdlib>

namespace ostrel {

// With its pool header the node takes a 64-byte block.
static_assert(sizeof(void*) != 8 || sizeof(AttrList) <= 56);

namespace {

constexpr size_t kMaxViewIndex = size_t { 1 } << 20;

// Writing into the shared empty list would corrupt every later lookup in the process;
// such writes are dropped.
void refuseSharedWrite()
{
    assert(!"write into the shared empty list");
}

bool isShared(const Attr* value)
{
    return value && value->getType() == AttrType::Empty;
}

} // namespace

bool attrKeyIndex(const std::string& key, size_t& index)
{
    if (key == "0") {
        index = 0;
        return true;
    }
    const long long number = std::strtoll(key.c_str(), nullptr, 10);
    if (number <= 0 || static_cast<unsigned long long>(number) >= kMaxViewIndex)
        return false;
    index = static_cast<size_t>(number);
    return true;
}

AttrList::AttrList()
    : Attr(AttrType::List)
{
}

AttrList::AttrList(SharedTag)
    : Attr(AttrType::List)
    , _inert(true)
{
}

AttrList::AttrList(ViewTag, AttrDictionary& source)
    : Attr(AttrType::List)
    , _source(&source)
{
    for (const auto& [key, value] : source._entries) {
        size_t index;
        if (attrKeyIndex(key, index)) {
            if (index >= _items.size())
                _items.resize(index + 1, nullptr);
            _items[index] = value;
        } else {
            _items.push_back(value);
        }
    }
}

AttrList::AttrList(const AttrList& other)
    : Attr(AttrType::List)
{
    _items.reserve(other._items.size());
    for (const Attr* item : other._items)
        _items.push_back(item ? clone(*item) : nullptr);
}

AttrList::AttrList(AttrList&& other) noexcept
    : Attr(AttrType::List)
{
    *this = std::move(other);
}

AttrList::AttrList(const char* const* begin, const char* const* end)
    : Attr(AttrType::List)
{
    for (; begin != end; ++begin)
        _items.push_back(new AttrString(*begin));
}

AttrList::AttrList(const std::string* begin, const std::string* end)
    : Attr(AttrType::List)
{
    for (; begin != end; ++begin)
        _items.push_back(new AttrString(*begin));
}

AttrList::AttrList(const float* begin, const float* end)
    : Attr(AttrType::List)
{
    for (; begin != end; ++begin)
        _items.push_back(new AttrFloat(*begin));
}

AttrList::~AttrList()
{
    if (ownsItems()) {
        for (Attr* item : _items)
            delete item;
    }
    if (_view) {
        _view->_entries.clear();
        _view->_source = nullptr;
        delete _view;
    }
}

AttrList& AttrList::operator=(const AttrList& other)
{
    if (this == &other)
        return *this;
    // Copy first: `other` may live inside this list.
    AttrList copy(other);
    return *this = std::move(copy);
}

AttrList& AttrList::operator=(AttrList&& other) noexcept
{
    if (this == &other)
        return *this;
    if (_inert) {
        refuseSharedWrite();
        return *this;
    }
    if (other.isView() || other._inert) {
        AttrList copy(other);
        return *this = std::move(copy);
    }
    clear();
    if (!partner()) {
        _items = std::move(other._items);
        if (!_view && other._view) {
            _view = other._view;
            _view->_source = this;
            other._view = nullptr;
        }
    } else {
        for (Attr* item : other._items)
            appendSlot(item);
    }
    other._items.clear();
    if (other._view) {
        other._view->_entries.clear();
        other._view->_source = nullptr;
        delete other._view;
        other._view = nullptr;
    }
    return *this;
}

void AttrList::assign(const Attr& other)
{
    const AttrList& source = other.asList();
    if (&source == this)
        return;
    *this = source;
}

const AttrDictionary& AttrList::asDictionary() const
{
    return const_cast<AttrList*>(this)->asDictionary();
}

AttrDictionary& AttrList::asDictionary()
{
    if (_inert)
        return sharedEmptyDictionary();
    if (_source)
        return *_source;
    if (!_view)
        _view = new AttrDictionary(AttrDictionary::ViewTag {}, *this);
    return *_view;
}

std::string AttrList::toString() const
{
    std::string text = "[";
    for (size_t i = 0; i < _items.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += get(i).toString();
    }
    text += "]\n";
    return text;
}

uint32_t AttrList::hash() const
{
    uint32_t h = 0;
    for (size_t i = 0; i < _items.size(); ++i)
        h ^= get(i).hash() + 0x9E3779B9u + (h << 6) + (h >> 2);
    return h ^ baseHash();
}

const Attr& AttrList::get(size_t index) const
{
    if (index >= _items.size() || !_items[index])
        return sharedEmpty();
    return *_items[index];
}

Attr& AttrList::get(size_t index)
{
    if (index >= _items.size() || !_items[index])
        return sharedEmpty();
    return *_items[index];
}

const AttrValue& AttrList::getValue(size_t index) const
{
    return get(index).asValue();
}

AttrValue& AttrList::getValue(size_t index)
{
    return get(index).asValue();
}

const AttrDictionary& AttrList::getDictionary(size_t index) const
{
    return get(index).asDictionary();
}

AttrDictionary& AttrList::getDictionary(size_t index)
{
    return get(index).asDictionary();
}

const AttrList& AttrList::getList(size_t index) const
{
    return get(index).asList();
}

AttrList& AttrList::getList(size_t index)
{
    return get(index).asList();
}

AttrDictionary* AttrList::partner() const
{
    return _source ? _source : _view;
}

void AttrList::destroyItem(Attr* item)
{
    if (!item || isShared(item))
        return;
    if (AttrDictionary* dictionary = partner())
        dictionary->dropPointer(item);
    delete item;
}

void AttrList::appendSlot(Attr* value)
{
    _items.push_back(value);
    if (value) {
        if (AttrDictionary* dictionary = partner())
            dictionary->linkedPut(std::to_string(_items.size() - 1), value);
    }
}

void AttrList::push(Attr* value)
{
    if (!value)
        value = &sharedEmpty();
    if (_inert) {
        refuseSharedWrite();
        delete value;
        return;
    }
    appendSlot(value);
}

void AttrList::push(const std::string& value)
{
    push(static_cast<Attr*>(new AttrString(value)));
}

void AttrList::push(const char* value)
{
    push(static_cast<Attr*>(new AttrString(value)));
}

void AttrList::push(int32_t value)
{
    push(static_cast<Attr*>(new AttrInt(value)));
}

void AttrList::push(int64_t value)
{
    push(static_cast<Attr*>(new AttrLong(value)));
}

void AttrList::push(float value)
{
    push(static_cast<Attr*>(new AttrFloat(value)));
}

void AttrList::push(bool value)
{
    push(static_cast<Attr*>(new AttrBool(value)));
}

void AttrList::set(size_t index, Attr* value)
{
    if (!value)
        value = &sharedEmpty();
    if (_inert) {
        refuseSharedWrite();
        delete value;
        return;
    }
    if (index >= _items.size())
        _items.resize(index + 1, nullptr);
    Attr* old = _items[index];
    _items[index] = value;
    if (AttrDictionary* dictionary = partner())
        dictionary->linkedPut(std::to_string(index), value);
    if (old && old != value && ownsItems())
        destroyItem(old);
}

void AttrList::linkedPut(const std::string& key, Attr* old, Attr* value)
{
    if (old && !isShared(old)) {
        for (Attr*& slot : _items) {
            if (slot == old) {
                slot = value;
                if (ownsItems())
                    destroyItem(old);
                return;
            }
        }
    }
    size_t index;
    if (attrKeyIndex(key, index)) {
        if (index >= _items.size())
            _items.resize(index + 1, nullptr);
        Attr* displaced = _items[index];
        _items[index] = value;
        if (displaced && displaced != value && ownsItems())
            destroyItem(displaced);
        return;
    }
    _items.push_back(value);
}

void AttrList::linkedRemove(const Attr* value, size_t index)
{
    if (value && !isShared(value)) {
        for (size_t i = 0; i < _items.size(); ++i) {
            if (_items[i] == value) {
                _items.erase(_items.begin() + static_cast<ptrdiff_t>(i));
                return;
            }
        }
        return;
    }
    if (index < _items.size() && _items[index] == value)
        _items.erase(_items.begin() + static_cast<ptrdiff_t>(index));
}

void AttrList::dropPointer(const Attr* value)
{
    for (Attr*& slot : _items) {
        if (slot == value)
            slot = nullptr;
    }
}

bool AttrList::remove(size_t index, bool deleteValue)
{
    if (_inert || index >= _items.size())
        return false;
    Attr* value = _items[index];
    _items.erase(_items.begin() + static_cast<ptrdiff_t>(index));
    if (value) {
        if (AttrDictionary* dictionary = partner())
            dictionary->linkedRemove(value, index);
        if (deleteValue)
            destroyItem(value);
    }
    return true;
}

void AttrList::clear()
{
    if (_inert)
        return;
    if (!partner()) {
        for (Attr* item : _items)
            delete item;
        _items.clear();
        return;
    }
    while (!_items.empty())
        remove(_items.size() - 1, true);
}

void AttrList::adoptItems(Items&& items)
{
    if (_items.empty() && !partner() && !_inert) {
        _items = std::move(items);
        for (Attr*& item : _items) {
            if (!item)
                item = &sharedEmpty();
        }
    } else {
        for (Attr* item : items)
            push(item);
    }
    items.clear();
}

std::vector<AttrValue*> AttrList::getValues() const
{
    std::vector<AttrValue*> values;
    for (Attr* item : _items) {
        if (item && item->getType() == AttrType::Value)
            values.push_back(static_cast<AttrValue*>(item));
    }
    return values;
}

void AttrList::takeItems(Items& out)
{
    out.clear();
    if (_inert)
        return;
    if (isView()) {
        for (const Attr* item : _items)
            out.push_back(item ? clone(*item) : nullptr);
        return;
    }
    out = std::move(_items);
    _items.clear();
    if (_view)
        _view->_entries.clear();
}

} // namespace ostrel
