#pragma once

#include "ostrel/dispatch/Petition.h"
#include "ostrel/dispatch/PetitionRegistry.h"
#include "ostrel/isomap/TouchMask.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ostrel {

class IAssetManager;

// The hit masks of a map's building images, by a 32-bit key per image. Masks are
// loaded from mask files that the asset service downloads when needed (file name =
// base path + the requested name), and shared between their holders: every request for
// a key counts one holder, `releaseMask` drops one, and the mask is freed when none is
// left. The map scene takes a cache as its hit-mask table. Destroying the cache cancels
// the downloads it still waits for; their callbacks are then never called.
// Main thread only (the asset service is asked to call back on the main thread).
class TouchMaskCache {
public:
    // Told the key and the mask, or null when the file was missing, empty or too short.
    using Callback = std::function<void(uint32_t key, TouchMask* mask)>;

    TouchMaskCache(std::shared_ptr<IAssetManager> assetService, std::string basePath);
    ~TouchMaskCache();
    TouchMaskCache(const TouchMaskCache&) = delete;
    TouchMaskCache& operator=(const TouchMaskCache&) = delete;

    // A key already cached gains a holder and is answered at once, with a finished
    // petition. Otherwise the file is asked of the asset service; once it is available
    // (and neither request was cancelled) the mask is loaded and the callback told.
    Petition requestMask(const std::string& fileName, uint32_t key, uint32_t width, uint32_t height,
        float scale, Callback callback);
    // The cached mask of the key (with one more holder), or the file at `localPath`
    // loaded and stored under it with one holder; null when the file gives no mask.
    TouchMask* loadMask(
        const std::string& localPath, uint32_t key, uint32_t width, uint32_t height, float scale);

    // The mask of a key without taking a holder; null when none is cached.
    TouchMask* getMask(uint32_t key) const;
    // Drops one holder of the key's mask and frees the mask when it was the last.
    // False when no mask is cached under the key.
    bool releaseMask(uint32_t key);
    size_t size() const { return masks.size(); }
    const std::string& getBasePath() const { return basePath; }

private:
    std::shared_ptr<IAssetManager> assetService;
    std::unordered_map<uint32_t, std::unique_ptr<TouchMask>> masks;
    PetitionRegistry requests;
    std::vector<Petition> downloads; // the asset service's petitions still running
    std::string basePath;
};

} // namespace ostrel
