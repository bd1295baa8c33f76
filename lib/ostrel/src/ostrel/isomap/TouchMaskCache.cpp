#include "ostrel/isomap/TouchMaskCache.h"

#include "ostrel/assets/IAssetManager.h"
#include "ostrel/util/Data.h"
#include "ostrel/util/Log.h"

#include <vector>

namespace ostrel {

TouchMaskCache::TouchMaskCache(std::shared_ptr<IAssetManager> assetService_, std::string basePath_)
    : assetService(std::move(assetService_))
    , basePath(std::move(basePath_))
{
}

TouchMaskCache::~TouchMaskCache()
{
    // Downloads first: the asset service then calls nothing back.
    for (Petition& download : downloads)
        download.cancel();
    requests.cancelAll(false);
}

Petition TouchMaskCache::requestMask(const std::string& fileName, uint32_t key, uint32_t width,
    uint32_t height, float scale, Callback callback)
{
    const auto found = masks.find(key);
    if (found != masks.end()) {
        ++found->second->refCount;
        if (callback)
            callback(key, found->second.get());
        Petition done;
        done.finish();
        return done;
    }

    Petition petition = requests.create();
    petition.markRunning();
    if (!assetService) {
        OSTREL_LOG_WARNING("Touch mask: no asset service for \"%s\"", fileName.c_str());
        if (callback)
            callback(key, nullptr);
        petition.finish();
        return petition;
    }
    // The asset service calls nothing back for a cancelled download, and the cache cancels
    // its downloads when it goes, so the callbacks only run while the cache lives. A
    // request its caller cancelled ends without loading.
    auto onSuccess = [this, petition, fileName, key, width, height, scale, callback](
                         Petition& download, const std::string& path) mutable {
        if (download.isCancelled() || !petition.isPending()) {
            petition.finish();
            return;
        }
        TouchMask* mask = loadMask(path, key, width, height, scale);
        if (mask == nullptr)
            OSTREL_LOG_WARNING("Touch mask: \"%s\" gives no mask", fileName.c_str());
        if (callback)
            callback(key, mask);
        petition.finish();
    };
    auto onFailure = [petition, fileName, key, callback](Petition& download) mutable {
        if (download.isCancelled() || !petition.isPending()) {
            petition.finish();
            return;
        }
        OSTREL_LOG_WARNING("Touch mask: \"%s\" could not be downloaded", fileName.c_str());
        if (callback)
            callback(key, nullptr);
        petition.finish();
    };
    std::erase_if(downloads, [](const Petition& download) { return download.isOver(); });
    Petition download = assetService->download(basePath + fileName, onSuccess, onFailure, 1, false, true);
    if (!download.isOver())
        downloads.push_back(download);
    return petition;
}

TouchMask* TouchMaskCache::loadMask(
    const std::string& localPath, uint32_t key, uint32_t width, uint32_t height, float scale)
{
    const auto found = masks.find(key);
    if (found != masks.end()) {
        ++found->second->refCount;
        return found->second.get();
    }
    Data file;
    if (!file.readFromFile(localPath) || file.isEmpty())
        return nullptr;
    std::unique_ptr<TouchMask> mask
        = TouchMask::fromBytes(file.getBytes(), file.getSize(), width, height, scale);
    if (!mask)
        return nullptr;
    mask->refCount = 1;
    TouchMask* stored = mask.get();
    masks.emplace(key, std::move(mask));
    return stored;
}

TouchMask* TouchMaskCache::getMask(uint32_t key) const
{
    const auto found = masks.find(key);
    return found == masks.end() ? nullptr : found->second.get();
}

bool TouchMaskCache::releaseMask(uint32_t key)
{
    const auto found = masks.find(key);
    if (found == masks.end())
        return false;
    if (--found->second->refCount <= 0)
        masks.erase(found);
    return true;
}

} // namespace ostrel
