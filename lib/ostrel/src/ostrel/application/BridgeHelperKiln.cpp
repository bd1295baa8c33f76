#include "ostrel/application/BridgeHelperKiln.h"

#include "ostrel/assets/BundleRegistry.h"

#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"

namespace ostrel {

void BridgeHelperKiln::init()
{
    BundleRegistry::installFileHooks();
    registerEffectEmitterLoader(kiln::kilnbuilder::NodeLoaderLibrary::getInstance());
}

void BridgeHelperKiln::shutdown() { }

void BridgeHelperKiln::registerEffectEmitterLoader(kiln::kilnbuilder::NodeLoaderLibrary*) { }

} // namespace ostrel
