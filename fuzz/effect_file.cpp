// Feeds arbitrary bytes to the effect file reader, and plays what it accepts for a
// moment on a manager. Any crash, leak or sanitizer report is a bug.
#include "ostrel/efk/Effect.h"
#include "ostrel/efk/EffectData.h"
#include "ostrel/efk/EffectManager.h"

#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/PoolManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    efk::EffectData data;
    std::string error;
    if (efk::parseEffectData(bytes, size, data, error)) {
        // What is accepted is written back unchanged.
        if (efk::serializeEffectData(data) != std::string(reinterpret_cast<const char*>(bytes), size))
            __builtin_trap();
        efk::Effect* effect = efk::Effect::createWithData(bytes, size);
        efk::EffectManager* manager = efk::EffectManager::create(kiln::Size(320, 240));
        manager->retain();
        const efk::EffectManager::Handle handle = manager->play(effect, kiln::Vec3(), 3);
        manager->setSpeed(handle, 2.0f);
        manager->update(1.0f / 60.0f);
        manager->release();
    }
    kiln::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
