#include "ostrel/efk/Effect.h"

#include "ostrel/util/Log.h"

#include "kiln/platform/FileUtils.h"

namespace efk {

Effect* Effect::create(const std::string& path, float magnification)
{
    const kiln::Data bytes = kiln::FileUtils::getInstance()->getDataFromFile(path);
    if (bytes.isNull()) {
        OSTREL_LOG_WARNING("[efk] cannot read effect %s", path.c_str());
        return nullptr;
    }
    Effect* effect = createWithData(bytes.getBytes(), static_cast<size_t>(bytes.getSize()), magnification);
    if (!effect)
        OSTREL_LOG_WARNING("[efk] cannot load effect %s", path.c_str());
    return effect;
}

Effect* Effect::createWithData(const uint8_t* bytes, size_t size, float magnification)
{
    EffectData data;
    std::string error;
    if (!parseEffectData(bytes, size, data, error)) {
        OSTREL_LOG_WARNING("[efk] %s", error.c_str());
        return nullptr;
    }
    auto* effect = new Effect();
    effect->_data = data;
    effect->_magnification = magnification;
    effect->autorelease();
    return effect;
}

} // namespace efk
