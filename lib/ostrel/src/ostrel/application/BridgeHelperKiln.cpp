#include "ostrel/application/BridgeHelperKiln.h"

#include "ostrel/assets/BundleRegistry.h"
#include "ostrel/effects/EffekseerEmitterNodeLoader.h"
#include "ostrel/effects/EffekseerHolder.h"
#include "ostrel/effects/EffekseerLoaderRegistry.h"

#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"

namespace ostrel {

void BridgeHelperKiln::init()
{
    BundleRegistry::installFileHooks();
    EffekseerHolder::instance().init();
    EffekseerLoaderRegistry::instance().init();
    registerEffectEmitterLoader(kiln::kilnbuilder::NodeLoaderLibrary::getInstance());
}

void BridgeHelperKiln::shutdown()
{
    EffekseerLoaderRegistry::instance().clear();
    EffekseerHolder::instance().cleanup();
}

void BridgeHelperKiln::registerEffectEmitterLoader(kiln::kilnbuilder::NodeLoaderLibrary* library)
{
    if (library)
        library->registerNodeLoader(
            "EffekseerEmitter", EffekseerLoaderDetail::EffekseerEmitterNodeLoader::loader());
}

} // namespace ostrel
