#pragma once

#include "kiln/base/Ref.h"

#include <cstddef>

namespace kiln {

// A growable array of retained object pointers: element count, capacity and storage.
// It starts with the capacity asked for (7 when 0 is asked) and doubles whenever an
// append finds it full. The owner decides when elements are released; `clear` and the
// destructor release every element. Not thread safe.
class RefArray {
public:
    explicit RefArray(size_t capacity = 0);
    ~RefArray();
    RefArray(const RefArray&) = delete;
    RefArray& operator=(const RefArray&) = delete;

    size_t count() const { return _count; }
    size_t capacity() const { return _capacity; }
    Ref* at(size_t index) const { return index < _count ? _elements[index] : nullptr; }
    Ref* const* begin() const { return _elements; }
    Ref* const* end() const { return _elements + _count; }

    // Retains and appends the object, doubling the capacity when the array is full.
    void append(Ref* object);
    // Index of the first element that is `object` (pointer comparison), or npos.
    size_t indexOf(const Ref* object) const;
    // Removes the element at `index`, shifting the later ones down; releases it when asked.
    void removeAt(size_t index, bool releaseObject);
    // Releases every element and empties the array (the capacity stays).
    void clear();

    static constexpr size_t npos = static_cast<size_t>(-1);

private:
    void grow();

    size_t _count = 0;
    size_t _capacity = 0;
    Ref** _elements = nullptr;
};

} // namespace kiln
