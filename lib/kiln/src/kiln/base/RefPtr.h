#pragma once

#include "kiln/base/Ref.h"

#include <utility>

namespace kiln {

// Holder of one retained engine object. Assigning a new pointer retains it and
// releases the old one (assigning the same pointer does nothing); `reset` releases
// and clears. Main thread only.
template <class T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object)
        : _ptr(object)
    {
        if (_ptr) {
            _ptr->retain();
        }
    }
    RefPtr(const RefPtr& other)
        : RefPtr(other._ptr)
    {
    }
    RefPtr(RefPtr&& other) noexcept
        : _ptr(std::exchange(other._ptr, nullptr))
    {
    }
    ~RefPtr() { reset(); }

    RefPtr& operator=(T* object)
    {
        if (object != _ptr) {
            if (object) {
                object->retain();
            }
            T* old = std::exchange(_ptr, object);
            if (old) {
                old->release();
            }
        }
        return *this;
    }
    RefPtr& operator=(const RefPtr& other) { return *this = other._ptr; }
    RefPtr& operator=(RefPtr&& other) noexcept
    {
        if (this != &other) {
            T* old = std::exchange(_ptr, std::exchange(other._ptr, nullptr));
            if (old) {
                old->release();
            }
        }
        return *this;
    }

    void reset()
    {
        T* old = std::exchange(_ptr, nullptr);
        if (old) {
            old->release();
        }
    }

    T* get() const { return _ptr; }
    T* operator->() const { return _ptr; }
    T& operator*() const { return *_ptr; }
    explicit operator bool() const { return _ptr != nullptr; }
    bool operator==(const T* other) const { return _ptr == other; }

private:
    T* _ptr = nullptr;
};

} // namespace kiln
