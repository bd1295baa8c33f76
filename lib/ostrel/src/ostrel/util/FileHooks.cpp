#include "ostrel/util/FileHooks.h"

#include <atomic>

namespace ostrel {
namespace {

std::shared_ptr<IFileLookupCache>& cacheSlot()
{
    static auto* slot = new std::shared_ptr<IFileLookupCache>(std::make_shared<IFileLookupCache>());
    return *slot;
}

std::shared_ptr<IBundleIndex>& indexSlot()
{
    static auto* slot = new std::shared_ptr<IBundleIndex>(std::make_shared<IBundleIndex>());
    return *slot;
}

std::atomic<bool> zipCheck { true };

} // namespace

IFileLookupCache& fileLookupCache()
{
    return *cacheSlot();
}

void setFileLookupCache(std::shared_ptr<IFileLookupCache> cache)
{
    cacheSlot() = cache ? std::move(cache) : std::make_shared<IFileLookupCache>();
}

IBundleIndex& bundleIndex()
{
    return *indexSlot();
}

void setBundleIndex(std::shared_ptr<IBundleIndex> index)
{
    indexSlot() = index ? std::move(index) : std::make_shared<IBundleIndex>();
}

bool isZipCheckEnabled()
{
    return zipCheck.load();
}

void setZipCheckEnabled(bool enabled)
{
    zipCheck.store(enabled);
}

} // namespace ostrel
