// Feeds arbitrary bytes to the bitmap-font reader as a ".fnt" file, text or binary
// ("BMF"): character, kerning and page records. No input may crash, hang or leak.
#include "MemoryFiles.h"
#include "kiln/2d/BMFontConfiguration.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/PoolManager.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 16))
        return 0;
    fuzz_support::MemoryFiles files;
    files.files["fuzz.fnt"] = std::string(reinterpret_cast<const char*>(data), size);
    if (kiln::BMFontConfiguration* configuration = kiln::BMFontConfiguration::create("fuzz.fnt"))
        configuration->getAtlasName();
    kiln::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
