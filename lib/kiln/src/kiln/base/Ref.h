#pragma once

#include <cstdint>

namespace kiln {

// Base of every engine object: an intrusive reference count that starts at 1.
// `release` destroys the object when the count reaches 0; `autorelease` hands one
// release to the current autorelease pool, which is drained after every frame.
// Main thread only: the count is not atomic and nothing here takes a lock.
class Ref {
public:
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();

    int32_t getReferenceCount() const { return _referenceCount; }
    uint32_t getObjectId() const { return _id; }

protected:
    Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    int32_t _referenceCount = 1;
    uint32_t _id = 0;
};

// Two-phase creation shared by every `create`: allocate, run the initialiser, and on
// success hand the object to the autorelease pool; on failure destroy it and return null.
template <typename T, typename Init> T* createAutoreleased(T* object, Init&& init)
{
    if (object && init(object)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

} // namespace kiln
