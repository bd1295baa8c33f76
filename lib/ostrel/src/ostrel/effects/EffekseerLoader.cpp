#include "ostrel/effects/EffekseerLoader.h"

#include "ostrel/assets/AssetPathFormatter.h"
#include "ostrel/effects/EffekseerHolder.h"
#include "ostrel/efk/EffectEmitter.h"

namespace ostrel {

EffekseerLoader::EffekseerLoader(int32_t sourceKind)
    : _assetPathFormatter(AssetPathFormatter::shared())
    , _sourceKind(sourceKind)
{
}

EffekseerLoader::~EffekseerLoader() = default;

EffekseerFileLoader::EffekseerFileLoader()
    : EffekseerLoader(AssetPath)
{
}

void EffekseerFileLoader::loadEffect(const std::string& path, efk::EffectEmitter* emitter)
{
    if (emitter)
        emitter->setEffect(EffekseerHolder::instance().getEffect(path));
}

Petition EffekseerFileLoader::preloadEffect(const std::string& path)
{
    EffekseerHolder::instance().getEffect(path);
    Petition done;
    done.finish();
    return done;
}

bool EffekseerFileLoader::isEffectLoaded(const std::string& path)
{
    return EffekseerHolder::instance().hasEffect(path);
}

} // namespace ostrel
