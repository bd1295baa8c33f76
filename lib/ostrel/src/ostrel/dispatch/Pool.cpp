#include "ostrel/dispatch/Pool.h"

namespace ostrel {

namespace {
// Blocks are aligned for any object.
size_t roundUp(size_t size)
{
    const size_t align = alignof(std::max_align_t);
    return (size + align - 1) / align * align;
}
} // namespace

Pool::Pool(size_t blockSize_, size_t blockCount_, bool withMutex)
    : blockSize(roundUp(blockSize_ == 0 ? 1 : blockSize_))
    , blockCount(blockCount_)
{
    if (withMutex)
        mutex = std::make_unique<std::recursive_mutex>();
    if (blockCount > 0)
        storage.reset(new std::byte[blockSize * blockCount]); // new[] aligns for max_align_t
    freeList.reserve(blockCount);
    // Handed out from the start of the storage first.
    for (size_t i = blockCount; i > 0; --i)
        freeList.push_back(storage.get() + (i - 1) * blockSize);
}

Pool::~Pool() = default;

void* Pool::allocate(size_t bytes)
{
    std::unique_lock<std::recursive_mutex> lock;
    if (mutex)
        lock = std::unique_lock(*mutex);
    if (bytes <= blockSize && !freeList.empty()) {
        void* block = freeList.back();
        freeList.pop_back();
        return block;
    }
    ++heapCount;
    return ::operator new(bytes);
}

void Pool::free(void* block, size_t)
{
    if (!block)
        return;
    std::unique_lock<std::recursive_mutex> lock;
    if (mutex)
        lock = std::unique_lock(*mutex);
    if (contains(block)) {
        freeList.push_back(block);
        return;
    }
    --heapCount;
    ::operator delete(block);
}

bool Pool::contains(const void* pointer) const
{
    const auto* p = static_cast<const std::byte*>(pointer);
    return storage && p >= storage.get() && p < storage.get() + blockSize * blockCount;
}

size_t Pool::freeBlocks() const
{
    std::unique_lock<std::recursive_mutex> lock;
    if (mutex)
        lock = std::unique_lock(*mutex);
    return freeList.size();
}

size_t Pool::heapBlocks() const
{
    std::unique_lock<std::recursive_mutex> lock;
    if (mutex)
        lock = std::unique_lock(*mutex);
    return heapCount;
}

} // namespace ostrel
