#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace ostrel {

// A pool of fixed-size blocks carved from one array. Allocation takes a free block
// while any is left and falls back to the heap otherwise (counted); freeing returns a
// pool block to the free stack and a heap block to the heap. With `withMutex` it may be
// shared between threads; without, one thread at a time.
class Pool {
public:
    Pool(size_t blockSize, size_t blockCount, bool withMutex);
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool();

    // A block of at least `bytes` (heap memory when larger than a block or exhausted).
    void* allocate(size_t bytes);
    void free(void* block, size_t bytes);
    bool contains(const void* pointer) const;

    size_t getBlockSize() const { return blockSize; }
    size_t getBlockCount() const { return blockCount; }
    size_t freeBlocks() const;
    // Blocks currently handed out from the heap because the pool was exhausted.
    size_t heapBlocks() const;

private:
    const size_t blockSize;
    const size_t blockCount;
    size_t heapCount = 0;
    std::unique_ptr<std::recursive_mutex> mutex;
    std::unique_ptr<std::byte[]> storage;
    std::vector<void*> freeList;
};

// Allocator through which allocate_shared takes the object and its reference count in
// one block of a shared pool. The pool lives as long as any block it handed out.
template <typename T> class SharedPooledAllocator {
public:
    using value_type = T;

    explicit SharedPooledAllocator(std::shared_ptr<Pool> pool_)
        : pool(std::move(pool_))
    {
    }
    template <typename U>
    SharedPooledAllocator(const SharedPooledAllocator<U>& other)
        : pool(other.pool)
    {
    }

    T* allocate(size_t n) { return static_cast<T*>(pool->allocate(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { pool->free(p, n * sizeof(T)); }

    template <typename U> bool operator==(const SharedPooledAllocator<U>& other) const
    {
        return pool == other.pool;
    }

    std::shared_ptr<Pool> pool;
};

} // namespace ostrel
