#pragma once

#include "kiln/2d/TrueTypeFontDescription.h"
#include "kiln/math/Vec2.h"

#include <string>

namespace kiln {

class FontAtlas;
class Texture2D;

// Shares font atlases between labels: the same font description always yields the
// same atlas. Every successful get hands the caller one reference, which it gives
// back with `releaseFontAtlas`; the last release drops the atlas from the pool. The
// pool holds no reference of its own.
// Main thread only.
class FontAtlasPool {
public:
    // Keys: "%.2f %d %s" (size, outline, full path), or "df %.2f %d %s" for distance
    // fields without an outline.
    static FontAtlas* getFontAtlasTTF(const TrueTypeFontSpec& spec);
    // Key "%.2f %.2f %s" (image offset x, y, full path of the .fnt).
    static FontAtlas* getFontAtlasFNT(const std::string& fontFileName, const Vec2& imageOffset = Vec2::ZERO);
    // Key: the description path as given.
    static FontAtlas* getFontAtlasCharMap(const std::string& plistFile);
    // Key "name:%u_%d_%d_%d" (GL name, item width, item height, first character).
    static FontAtlas* getFontAtlasCharMap(
        Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    // Key "%d %d %d %s" (item width, item height, first character, file).
    static FontAtlas* getFontAtlasCharMap(
        const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);

    // Gives back one reference; false (and nothing released) for an atlas the pool
    // does not hold.
    static bool releaseFontAtlas(FontAtlas* atlas);

    // Purges every TrueType atlas (labels rebuild theirs) and forgets all entries.
    static void purgeCachedData();

    // The atlas stored under `key`, or null; no reference is added.
    static FontAtlas* findAtlas(const std::string& key);
    static size_t getAtlasCount();
};

// The name the rest of the engine's documentation uses for the same pool.
using FontAtlasCache = FontAtlasPool;

} // namespace kiln
