#include "kiln/base/RefArray.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace kiln {

RefArray::RefArray(size_t capacity)
    : _capacity(capacity == 0 ? 7 : capacity)
{
    _elements = static_cast<Ref**>(std::calloc(_capacity, sizeof(Ref*)));
    if (!_elements) {
        throw std::bad_alloc();
    }
}

RefArray::~RefArray()
{
    clear();
    std::free(_elements);
}

void RefArray::grow()
{
    size_t capacity = _capacity * 2;
    auto* grown = static_cast<Ref**>(std::realloc(_elements, capacity * sizeof(Ref*)));
    if (!grown) {
        throw std::bad_alloc();
    }
    _elements = grown;
    _capacity = capacity;
}

void RefArray::append(Ref* object)
{
    if (_count == _capacity) {
        grow();
    }
    object->retain();
    _elements[_count++] = object;
}

size_t RefArray::indexOf(const Ref* object) const
{
    for (size_t i = 0; i < _count; ++i) {
        if (_elements[i] == object) {
            return i;
        }
    }
    return npos;
}

void RefArray::removeAt(size_t index, bool releaseObject)
{
    if (index >= _count) {
        return;
    }
    Ref* object = _elements[index];
    std::memmove(_elements + index, _elements + index + 1, (_count - index - 1) * sizeof(Ref*));
    --_count;
    if (releaseObject && object) {
        object->release();
    }
}

void RefArray::clear()
{
    // Released back to front so that an element freed by its release can not be reached
    // through the array any more.
    while (_count > 0) {
        Ref* object = _elements[--_count];
        if (object) {
            object->release();
        }
    }
}

} // namespace kiln
