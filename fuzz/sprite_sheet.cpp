// Feeds arbitrary bytes to the sprite-sheet and animation property-list readers: frame
// records of every format (rectangles, offsets, rotation, polygon data) and animation
// records of both formats. No input may crash, hang or leak.
#include "MemoryFiles.h"
#include "kiln/2d/AnimationCache.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/PoolManager.h"
#include "kiln/renderer/Texture2D.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 16))
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz_support::MemoryFiles files;
    files.files["fuzz.plist"] = text;

    // A texture object without pixels: the frames only keep it and read its size.
    auto* texture = new kiln::Texture2D();
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFileContent(text, texture);
    kiln::AnimationCache::getInstance()->addAnimationsWithFile("fuzz.plist");
    kiln::AnimationCache::destroyInstance();
    kiln::SpriteFrameCache::destroyInstance();
    texture->release();
    kiln::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
