#include "ostrel/application/FrameworkNodeLoaders.h"

#include "ostrel/application/BridgeHelperKiln.h"
#include "ostrel/view/CVSafeArea.h"
#include "ostrel/view/CVViewComponentLoader.h"
#include "ostrel/view/KLDownloadedSprite.h"

#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"
#include "kiln/extensions/CVActivityIndicatorLoader.h"
#include "kiln/extensions/KLClippingNodeLoader.h"
#include "kiln/extensions/KLTouchableNodeWithDelayLoader.h"

namespace ostrel {

void registerFrameworkNodeLoaders()
{
    using namespace kiln::extension;
    kiln::kilnbuilder::NodeLoaderLibrary* library = kiln::kilnbuilder::NodeLoaderLibrary::getInstance();

    // One clipping loader serves both names; older layouts spell it "ClipingNode".
    KLClippingNodeLoader* clipping = KLClippingNodeLoader::loader();
    library->registerNodeLoader("KLClippingNode", clipping);
    library->registerNodeLoader("ClipingNode", clipping);
    library->registerNodeLoader("CVSafeArea", CVSafeAreaLoader::loader());
    // "CVBackgroundSprite" and "KLBackgroundSprite": two KLBackgroundSpriteLoader objects,
    // with the decorative sprites.
    library->registerNodeLoader("KLDownloadedSprite", KLDownloadedSpriteLoader::loader());
    // "KLPatternSprite": KLPatternSpriteLoader, with the decorative sprites.
    // "KLCorvaneLoginUserSprite": KLCorvaneLoginUserSpriteLoader, with the decorative
    // sprites.
    library->registerNodeLoader("KLTouchableNode", KLTouchableNodeWithDelayLoader::loader());
    library->registerNodeLoader("CVActivityIndicator", CVActivityIndicatorLoader::loader());
    BridgeHelperKiln::registerEffectEmitterLoader(library);
    // The view-component registry's node types come last and never replace a name
    // registered above (its copy checks getNodeLoader first).
    registerViewComponentLoaders();
}

} // namespace ostrel
