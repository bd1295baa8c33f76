#pragma once

#include <cstddef>

// Memory for attribute nodes and the entry arrays of their containers. A parsed
// configuration holds hundreds of thousands of small nodes and arrays, and the C
// library's allocator spends most of a parse on them; they come instead from 64 KiB
// chunks cut into block sizes up to 1 KiB (larger ones are ordinary heap blocks), with a free list per
// thread in front of a shared one (blocks freed on another thread simply join that
// thread's list). Chunks are kept for the life of the process.
//
// In sanitizer builds every node is an ordinary heap block, so that the sanitizers
// still see each one; the pool itself is tested there through the functions below.
namespace ostrel::detail {

// A block of at least `size` bytes, aligned to 8. Throws std::bad_alloc when out of memory.
void* allocateAttrNode(std::size_t size);
void releaseAttrNode(void* node) noexcept;

// The pool underneath, whether or not nodes use it.
void* poolAllocate(std::size_t size);
void poolRelease(void* block) noexcept;

// A standard allocator over the node blocks, for the entry and item arrays of
// dictionaries and lists.
template <class T> struct AttrAllocator {
    using value_type = T;

    AttrAllocator() noexcept = default;
    template <class U> AttrAllocator(const AttrAllocator<U>&) noexcept { }

    T* allocate(std::size_t count) { return static_cast<T*>(allocateAttrNode(count * sizeof(T))); }
    void deallocate(T* pointer, std::size_t) noexcept { releaseAttrNode(pointer); }

    template <class U> bool operator==(const AttrAllocator<U>&) const noexcept { return true; }
};

} // namespace ostrel::detail
