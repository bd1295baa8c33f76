#include "kiln/2d/FontAtlasPool.h"

#include "kiln/2d/FontAtlas.h"
#include "kiln/2d/FontCharMap.h"
#include "kiln/2d/FontFNT.h"
#include "kiln/2d/FontFreeType.h"
#include "kiln/base/StringUtils.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/Texture2D.h"

#include <unordered_map>
#include <unordered_set>

namespace kiln {
namespace {

std::unordered_map<std::string, FontAtlas*>& atlasMap()
{
    static std::unordered_map<std::string, FontAtlas*> map;
    return map;
}

// Atlases that a purge took out of the pool while someone still held them. Their
// holders give them back through `releaseFontAtlas` like pooled ones, but no new
// request is answered with them.
std::unordered_set<FontAtlas*>& detachedAtlases()
{
    static std::unordered_set<FontAtlas*> set;
    return set;
}

FontAtlas* findAndRetain(const std::string& key)
{
    auto& map = atlasMap();
    auto it = map.find(key);
    if (it == map.end())
        return nullptr;
    it->second->retain();
    return it->second;
}

// Asks `font` (null when it could not be made) for its atlas and pools it under `key`.
FontAtlas* storeAtlasOf(Font* font, const std::string& key)
{
    if (!font)
        return nullptr;
    FontAtlas* atlas = font->createFontAtlas();
    if (atlas)
        atlasMap()[key] = atlas;
    return atlas;
}

} // namespace

FontAtlas* FontAtlasPool::getFontAtlasTTF(const TrueTypeFontSpec& spec)
{
    const std::string realPath = FileUtils::getInstance()->fullPathForFilename(spec.fontFilePath);
    const bool useDistanceField = spec.distanceFieldEnabled && spec.outlineSize <= 0;
    // Keys are built at full length: two long paths that share a prefix are two fonts.
    const std::string key = useDistanceField
        ? StringUtils::format("df %.2f %d %s", spec.fontSize, spec.outlineSize, realPath.c_str())
        : StringUtils::format("%.2f %d %s", spec.fontSize, spec.outlineSize, realPath.c_str());
    if (FontAtlas* atlas = findAndRetain(key))
        return atlas;
    if (realPath.empty())
        return nullptr;
    FontFreeType* font = FontFreeType::create(realPath, spec.fontSize, spec.glyphs, spec.customGlyphs,
        useDistanceField, static_cast<float>(spec.outlineSize), 1.0f, 1.0f);
    return storeAtlasOf(font, key);
}

FontAtlas* FontAtlasPool::getFontAtlasFNT(const std::string& fontFileName, const Vec2& imageOffset)
{
    const std::string realPath = FileUtils::getInstance()->fullPathForFilename(fontFileName);
    const std::string key
        = StringUtils::format("%.2f %.2f %s", imageOffset.x, imageOffset.y, realPath.c_str());
    if (FontAtlas* atlas = findAndRetain(key))
        return atlas;
    if (realPath.empty())
        return nullptr;
    return storeAtlasOf(FontFNT::create(realPath, imageOffset), key);
}

FontAtlas* FontAtlasPool::getFontAtlasCharMap(const std::string& plistFile)
{
    if (FontAtlas* atlas = findAndRetain(plistFile))
        return atlas;
    return storeAtlasOf(FontCharMap::create(plistFile), plistFile);
}

FontAtlas* FontAtlasPool::getFontAtlasCharMap(
    Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    if (!texture)
        return nullptr;
    const std::string key
        = StringUtils::format("name:%u_%d_%d_%d", texture->getName(), itemWidth, itemHeight, startCharMap);
    if (FontAtlas* atlas = findAndRetain(key))
        return atlas;
    return storeAtlasOf(FontCharMap::create(texture, itemWidth, itemHeight, startCharMap), key);
}

FontAtlas* FontAtlasPool::getFontAtlasCharMap(
    const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap)
{
    const std::string key
        = StringUtils::format("%d %d %d %s", itemWidth, itemHeight, startCharMap, charMapFile.c_str());
    if (FontAtlas* atlas = findAndRetain(key))
        return atlas;
    return storeAtlasOf(FontCharMap::create(charMapFile, itemWidth, itemHeight, startCharMap), key);
}

bool FontAtlasPool::releaseFontAtlas(FontAtlas* atlas)
{
    if (!atlas)
        return false;
    auto& map = atlasMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it->second != atlas)
            continue;
        if (atlas->getReferenceCount() == 1)
            map.erase(it);
        atlas->release();
        return true;
    }
    auto& detached = detachedAtlases();
    if (auto it = detached.find(atlas); it != detached.end()) {
        if (atlas->getReferenceCount() == 1)
            detached.erase(it);
        atlas->release();
        return true;
    }
    return false;
}

void FontAtlasPool::purgeCachedData()
{
    // Every atlas leaves the pool before it is purged, so the labels that rebuild
    // their atlas while it is being purged get a new one under the same key; those
    // still holding an old atlas give it back later through `releaseFontAtlas`.
    const auto copy = atlasMap();
    auto& map = atlasMap();
    auto& detached = detachedAtlases();
    for (const auto& [key, atlas] : copy) {
        auto it = map.find(key);
        if (it != map.end() && it->second == atlas)
            map.erase(it);
        detached.insert(atlas);
    }
    // A purge may end the life of an atlas; only those still held are purged.
    for (const auto& [key, atlas] : copy)
        if (detached.count(atlas) != 0)
            atlas->purgeTexturesAtlas();
}

FontAtlas* FontAtlasPool::findAtlas(const std::string& key)
{
    auto& map = atlasMap();
    auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}

size_t FontAtlasPool::getAtlasCount()
{
    return atlasMap().size();
}

} // namespace kiln
