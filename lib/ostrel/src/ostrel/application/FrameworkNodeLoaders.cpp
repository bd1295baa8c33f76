#include "ostrel/application/FrameworkNodeLoaders.h"

#include "ostrel/application/BridgeHelperKiln.h"

#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"
#include "kiln/extensions/CVActivityIndicatorLoader.h"
#include "kiln/extensions/KLClippingNodeLoader.h"
#include "kiln/extensions/KLTouchableNodeWithDelayLoader.h"

namespace ostrel {

void registerFrameworkNodeLoaders(kiln::kilnbuilder::NodeLoaderLibrary* library)
{
    using namespace kiln::extension;
    if (!library)
        library = kiln::kilnbuilder::NodeLoaderLibrary::getInstance();

    // One clipping loader serves both names; older layouts spell it "ClipingNode".
    KLClippingNodeLoader* clipping = KLClippingNodeLoader::loader();
    library->registerNodeLoader("KLClippingNode", clipping);
    library->registerNodeLoader("ClipingNode", clipping);
    // "CVSafeArea": CVSafeAreaLoader, with the layout-bound views.
    // "CVBackgroundSprite" and "KLBackgroundSprite": two KLBackgroundSpriteLoader objects,
    // with the decorative sprites.
    // "KLDownloadedSprite": KLDownloadedSpriteLoader, with the layout-bound views.
    // "KLPatternSprite": KLPatternSpriteLoader, with the decorative sprites.
    // "KLCorvaneLoginUserSprite": KLCorvaneLoginUserSpriteLoader, with the decorative
    // sprites.
    library->registerNodeLoader("KLTouchableNode", KLTouchableNodeWithDelayLoader::loader());
    library->registerNodeLoader("CVActivityIndicator", CVActivityIndicatorLoader::loader());
    BridgeHelperKiln::registerEffectEmitterLoader(library);
    // The view-component registry's node types come last and never replace a name
    // registered above (its copy checks getNodeLoader first).
}

} // namespace ostrel
