#pragma once

#include "kiln/base/Value.h"

#include <string>

namespace ostrel::skeleton {

class FlashAtlasInfo;

// The outcome of reading a property-list atlas. The atlas (one reference, owned by the
// holder of the result) names its frames after the sprite frames that the loader then
// puts into the engine's sprite-frame cache from `dictionary`.
struct FlashPlistAtlasResult {
    FlashPlistAtlasResult() = default;
    ~FlashPlistAtlasResult();
    FlashPlistAtlasResult(FlashPlistAtlasResult&& other) noexcept;
    FlashPlistAtlasResult& operator=(FlashPlistAtlasResult&& other) noexcept;
    FlashPlistAtlasResult(const FlashPlistAtlasResult&) = delete;
    FlashPlistAtlasResult& operator=(const FlashPlistAtlasResult&) = delete;

    bool ok = false;
    FlashAtlasInfo* atlas = nullptr;
    std::string plistPath;
    kiln::ValueMap dictionary;
};

// Reads a sprite-sheet property list ("frames", "metadata", "scales") as a Flash atlas.
// Touches no GL and autoreleases nothing, so loader threads may call it.
// A file that cannot be found, or a list without a "frames" dictionary, gives no atlas.
FlashPlistAtlasResult readFlashPlistAtlas(const std::string& filename);
// The same over a loaded dictionary; `path` names the atlas and locates its texture.
FlashPlistAtlasResult flashAtlasFromPlist(const std::string& path, kiln::ValueMap dictionary);

} // namespace ostrel::skeleton
