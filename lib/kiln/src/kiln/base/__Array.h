#pragma once

#include "kiln/base/Clonable.h"
#include "kiln/base/Ref.h"
#include "kiln/base/RefArray.h"

#include <cstddef>
#include <memory>

namespace kiln {

class DataVisitor;

// Older ordered container of engine objects, kept for code that stores objects by
// index (recursive actions, skeleton parsers); newer code uses Vector or Value.
// Elements are retained while they are in the array. Construct, then call `init`
// (or use `create`). Main thread only.
class __Array : public Ref, public Clonable {
public:
    __Array();
    ~__Array() override;

    // A new initialised array, autoreleased.
    static __Array* create();

    // Creates the storage with room for 7 elements; always true.
    bool init();

    // Appends the object, retaining it; the capacity doubles when the array is full.
    // A null object, or an array that was never initialised, stores nothing.
    void addObject(Ref* object);
    // Removes the first element that is the object (pointer comparison), releasing it
    // when `releaseObject` is set. An object that is not in the array changes nothing.
    void removeObject(Ref* object, bool releaseObject = true);

    size_t count() const { return _data ? _data->count() : 0; }
    size_t capacity() const { return _data ? _data->capacity() : 0; }
    Ref* getObjectAtIndex(size_t index) const { return _data ? _data->at(index) : nullptr; }
    bool containsObject(const Ref* object) const { return _data && _data->indexOf(object) != RefArray::npos; }

    // A new autoreleased array holding clones of the elements, in order up to the first
    // null element; elements that cannot be cloned are left out.
    __Array* clone() const override;

    virtual void acceptVisitor(DataVisitor& visitor);

private:
    std::unique_ptr<RefArray> _data;
};

namespace legacy {
// The autoreleased clone of a container element: through `Clonable` when it is one,
// through the action's own clone when it is an action; null for anything else.
Ref* cloneElement(const Ref* object);
} // namespace legacy

} // namespace kiln
