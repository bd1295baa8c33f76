// Feeds arbitrary bytes to the character-map reader as its property list ("itemWidth",
// "itemHeight", "firstChar", "textureFilename"). No input may crash, hang or leak; the
// texture named cannot be loaded here, so only the description is read.
#include "MemoryFiles.h"
#include "kiln/2d/FontCharMap.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/Director.h"
#include "kiln/base/PoolManager.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 16))
        return 0;
    fuzz_support::MemoryFiles files;
    files.files["fuzz.plist"] = std::string(reinterpret_cast<const char*>(data), size);
    kiln::FontCharMap::create("fuzz.plist");
    kiln::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
