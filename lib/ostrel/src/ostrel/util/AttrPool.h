#pragma once

#include <cstddef>

// Memory for attribute nodes. A parsed configuration holds hundreds of thousands of
// small nodes, and the C library's allocator spends most of a parse on them; nodes
// come instead from 64 KiB chunks cut into a few block sizes, with a free list per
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

} // namespace ostrel::detail
