#include "kiln/base/__Dictionary.h"

#include "kiln/base/DataVisitor.h"
#include "kiln/base/__Array.h"

namespace kiln {

__Dictionary::__Dictionary() = default;

__Dictionary::~__Dictionary()
{
    removeAllObjects();
}

__Dictionary* __Dictionary::create()
{
    auto* dictionary = new __Dictionary();
    dictionary->autorelease();
    return dictionary;
}

std::string __Dictionary::normaliseKey(const std::string& key)
{
    if (key.size() <= DictElement::MAX_KEY_LEN) {
        return key;
    }
    return key.substr(key.size() - DictElement::MAX_KEY_LEN);
}

bool __Dictionary::fixType(DictType type)
{
    if (_dictType == DictType::UNDECIDED) {
        _dictType = type;
    }
    return _dictType == type;
}

DictElement* __Dictionary::findString(const std::string& key) const
{
    if (_dictType != DictType::STRING_KEY) {
        return nullptr;
    }
    auto found = _byString.find(normaliseKey(key));
    return found == _byString.end() ? nullptr : &*found->second;
}

DictElement* __Dictionary::findInt(int32_t key) const
{
    if (_dictType != DictType::INT_KEY) {
        return nullptr;
    }
    auto found = _byInt.find(key);
    return found == _byInt.end() ? nullptr : &*found->second;
}

Ref* __Dictionary::objectForKey(const std::string& key) const
{
    DictElement* element = findString(key);
    return element ? element->_object : nullptr;
}

Ref* __Dictionary::objectForKey(int32_t key) const
{
    DictElement* element = findInt(key);
    return element ? element->_object : nullptr;
}

void __Dictionary::append(Ref* object, const std::string& key, int32_t intKey)
{
    object->retain();
    _elements.emplace_back();
    auto it = std::prev(_elements.end());
    it->_strKey = key;
    it->_intKey = intKey;
    it->_object = object;
    if (_dictType == DictType::STRING_KEY) {
        _byString[key] = it;
    } else {
        _byInt[intKey] = it;
    }
}

void __Dictionary::replace(DictElement* element, Ref* object)
{
    if (element->_object == object) {
        return;
    }
    // The old object may be held only by this entry: keep it alive until the new entry
    // is in place, so that whatever its destruction triggers sees a consistent table.
    Ref* old = element->_object;
    old->retain();
    std::string key = element->_strKey;
    int32_t intKey = element->_intKey;
    removeObjectForElement(element);
    append(object, key, intKey);
    old->release();
}

void __Dictionary::setObject(Ref* object, const std::string& key)
{
    if (!object || !fixType(DictType::STRING_KEY)) {
        return;
    }
    if (DictElement* element = findString(key)) {
        replace(element, object);
        return;
    }
    append(object, normaliseKey(key), 0);
}

void __Dictionary::setObject(Ref* object, int32_t key)
{
    if (!object || !fixType(DictType::INT_KEY)) {
        return;
    }
    if (DictElement* element = findInt(key)) {
        replace(element, object);
        return;
    }
    append(object, std::string(), key);
}

void __Dictionary::setObjectUnSafe(Ref* object, const std::string& key)
{
    setObject(object, key);
}

void __Dictionary::setObjectUnSafe(Ref* object, int32_t key)
{
    setObject(object, key);
}

void __Dictionary::removeObjectForKey(const std::string& key)
{
    if (DictElement* element = findString(key)) {
        removeObjectForElement(element);
    }
}

void __Dictionary::removeObjectForKey(int32_t key)
{
    if (DictElement* element = findInt(key)) {
        removeObjectForElement(element);
    }
}

void __Dictionary::removeObjectForElement(DictElement* element)
{
    if (!element) {
        return;
    }
    ElementList::iterator it;
    if (_dictType == DictType::STRING_KEY) {
        auto found = _byString.find(element->_strKey);
        if (found == _byString.end() || &*found->second != element) {
            return;
        }
        it = found->second;
        _byString.erase(found);
    } else {
        auto found = _byInt.find(element->_intKey);
        if (found == _byInt.end() || &*found->second != element) {
            return;
        }
        it = found->second;
        _byInt.erase(found);
    }
    Ref* object = it->_object;
    _elements.erase(it);
    object->release();
}

void __Dictionary::removeAllObjects()
{
    while (!_elements.empty()) {
        removeObjectForElement(&_elements.front());
    }
}

std::vector<DictElement*> __Dictionary::getElements() const
{
    std::vector<DictElement*> elements;
    elements.reserve(_elements.size());
    for (const DictElement& element : _elements) {
        elements.push_back(const_cast<DictElement*>(&element));
    }
    return elements;
}

std::vector<std::string> __Dictionary::allKeys() const
{
    std::vector<std::string> keys;
    keys.reserve(_elements.size());
    for (const DictElement& element : _elements) {
        keys.push_back(_dictType == DictType::INT_KEY ? std::to_string(element._intKey) : element._strKey);
    }
    return keys;
}

__Dictionary* __Dictionary::clone() const
{
    auto* copy = create();
    copy->_dictType = _dictType;
    for (const DictElement& element : _elements) {
        if (Ref* cloned = legacy::cloneElement(element._object)) {
            copy->append(cloned, element._strKey, element._intKey);
        }
    }
    return copy;
}

void __Dictionary::acceptVisitor(DataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace kiln
