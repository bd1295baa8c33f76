#include "ostrel/util/AttrPool.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define OSTREL_ATTR_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define OSTREL_ATTR_POOL 0
#endif
#endif
#ifndef OSTREL_ATTR_POOL
#define OSTREL_ATTR_POOL 1
#endif

namespace ostrel::detail {
namespace {

// Each block starts with an 8-byte header holding its size class (0: an ordinary heap
// block); the caller's memory follows it.
constexpr std::size_t kHeader = 8;
constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = 65; // blocks of 16 * class bytes, classes 1 to 64
constexpr std::size_t kChunk = 64 * 1024;
constexpr uint32_t kLocalLimit = 512;

// A free block links to the next one; the first block of a batch also holds the
// batch's length.
struct FreeBlock {
    FreeBlock* next;
    uint64_t count;
};
static_assert(sizeof(FreeBlock) <= kGranule);

constexpr uint32_t kBatch = 256;

// Batches of free blocks per size class, moved between threads whole.
struct Shared {
    std::mutex mutex;
    std::vector<FreeBlock*> batches[kClasses];
};

Shared& shared()
{
    static auto* instance = new Shared();
    return *instance;
}

// A batch of free blocks of `sizeClass` (a new chunk is cut when none is left); null
// when memory is out.
FreeBlock* takeBatch(std::size_t sizeClass, uint32_t& count)
{
    Shared& pool = shared();
    std::lock_guard lock(pool.mutex);
    auto& batches = pool.batches[sizeClass];
    if (batches.empty()) {
        const std::size_t blockSize = sizeClass * kGranule;
        auto* chunk = static_cast<unsigned char*>(std::malloc(kChunk));
        if (!chunk)
            return nullptr;
        const std::size_t blocks = kChunk / blockSize;
        for (std::size_t first = 0; first < blocks; first += kBatch) {
            const std::size_t end = std::min<std::size_t>(first + kBatch, blocks);
            for (std::size_t i = first; i < end; ++i) {
                auto* block = reinterpret_cast<FreeBlock*>(chunk + i * blockSize);
                block->next
                    = i + 1 < end ? reinterpret_cast<FreeBlock*>(chunk + (i + 1) * blockSize) : nullptr;
            }
            auto* head = reinterpret_cast<FreeBlock*>(chunk + first * blockSize);
            head->count = end - first;
            batches.push_back(head);
        }
    }
    FreeBlock* head = batches.back();
    batches.pop_back();
    count = static_cast<uint32_t>(head->count);
    return head;
}

void giveBatch(std::size_t sizeClass, FreeBlock* head, uint32_t count)
{
    head->count = count;
    Shared& pool = shared();
    std::lock_guard lock(pool.mutex);
    pool.batches[sizeClass].push_back(head);
}

// The per-thread free lists. Plain data, so that reaching them costs no
// initialisation check; the first block that enters them registers `CacheReturn`,
// whose destructor hands them back when the thread ends.
struct LocalCache {
    FreeBlock* heads[kClasses];
    uint32_t counts[kClasses];
    // 0: nothing registered yet, 1: registered, 2: the thread's cache is gone (blocks
    // freed later go to the shared batches).
    int state;
};

thread_local LocalCache localCache {};

struct CacheReturn {
    ~CacheReturn()
    {
        LocalCache& cache = localCache;
        for (std::size_t c = 1; c < kClasses; ++c) {
            if (cache.heads[c])
                giveBatch(c, cache.heads[c], cache.counts[c]);
            cache.heads[c] = nullptr;
            cache.counts[c] = 0;
        }
        cache.state = 2;
    }
    void touch() { }
};

thread_local CacheReturn cacheReturn;

// Makes sure the thread's blocks go back when it ends; false once they have.
[[gnu::noinline]] bool registerCache()
{
    LocalCache& cache = localCache;
    if (cache.state == 0) {
        cache.state = 1;
        cacheReturn.touch();
    }
    return cache.state == 1;
}

} // namespace

namespace {

// The paths that take or give batches, kept out of line so that the common ones stay
// short.
[[gnu::noinline]] void* allocateSlow(std::size_t size, std::size_t sizeClass)
{
    if (sizeClass >= kClasses) {
        auto* block = static_cast<uint64_t*>(std::malloc(size + kHeader));
        if (!block)
            throw std::bad_alloc();
        *block = 0;
        return reinterpret_cast<unsigned char*>(block) + kHeader;
    }
    FreeBlock* block = nullptr;
    LocalCache& cache = localCache;
    if (cache.state == 1 || registerCache()) {
        if (!cache.heads[sizeClass]) {
            uint32_t taken = 0;
            cache.heads[sizeClass] = takeBatch(sizeClass, taken);
            cache.counts[sizeClass] = cache.heads[sizeClass] ? taken : 0;
        }
        block = cache.heads[sizeClass];
        if (block) {
            cache.heads[sizeClass] = block->next;
            --cache.counts[sizeClass];
        }
    } else {
        // This thread is ending: take a batch, keep one block and hand the rest back.
        uint32_t taken = 0;
        block = takeBatch(sizeClass, taken);
        if (block && block->next)
            giveBatch(sizeClass, block->next, taken - 1);
    }
    if (!block)
        throw std::bad_alloc();
    *reinterpret_cast<uint64_t*>(block) = sizeClass;
    return reinterpret_cast<unsigned char*>(block) + kHeader;
}

[[gnu::noinline]] void releaseSlow(FreeBlock* block, uint64_t sizeClass) noexcept
{
    LocalCache& cache = localCache;
    if (cache.state != 1 && !registerCache()) {
        block->next = nullptr;
        giveBatch(sizeClass, block, 1);
        return;
    }
    if (cache.counts[sizeClass] >= kLocalLimit) {
        // Hand the whole list back as one batch, so that a thread that only frees does
        // not hoard blocks.
        giveBatch(sizeClass, cache.heads[sizeClass], cache.counts[sizeClass]);
        cache.heads[sizeClass] = nullptr;
        cache.counts[sizeClass] = 0;
    }
    block->next = cache.heads[sizeClass];
    cache.heads[sizeClass] = block;
    ++cache.counts[sizeClass];
}

} // namespace

void* poolAllocate(std::size_t size)
{
    const std::size_t sizeClass = (size + kHeader + kGranule - 1) / kGranule;
    LocalCache& cache = localCache;
    if (sizeClass < kClasses && cache.state == 1) {
        if (FreeBlock* block = cache.heads[sizeClass]) {
            cache.heads[sizeClass] = block->next;
            --cache.counts[sizeClass];
            *reinterpret_cast<uint64_t*>(block) = sizeClass;
            return reinterpret_cast<unsigned char*>(block) + kHeader;
        }
    }
    return allocateSlow(size, sizeClass);
}

void poolRelease(void* pointer) noexcept
{
    if (!pointer)
        return;
    auto* start = static_cast<unsigned char*>(pointer) - kHeader;
    const uint64_t sizeClass = *reinterpret_cast<uint64_t*>(start);
    if (sizeClass == 0) {
        std::free(start);
        return;
    }
    auto* block = reinterpret_cast<FreeBlock*>(start);
    LocalCache& cache = localCache;
    if (cache.state == 1 && cache.counts[sizeClass] < kLocalLimit) {
        block->next = cache.heads[sizeClass];
        cache.heads[sizeClass] = block;
        ++cache.counts[sizeClass];
        return;
    }
    releaseSlow(block, sizeClass);
}

void* allocateAttrNode(std::size_t size)
{
#if OSTREL_ATTR_POOL
    return poolAllocate(size);
#else
    return ::operator new(size);
#endif
}

void releaseAttrNode(void* node) noexcept
{
#if OSTREL_ATTR_POOL
    poolRelease(node);
#else
    ::operator delete(node);
#endif
}

} // namespace ostrel::detail
