#include "ostrel/application/FrameworkNodeLoaders.h"

#include "ostrel/application/BridgeHelperKiln.h"
#include "ostrel/button/CVButtonLoaderFromDeprecatedCVButton.h"
#include "ostrel/label/CVLabelLoaderFromDeprecatedCVLabel.h"
#include "ostrel/richtext/CVRichTextLoader.h"
#include "ostrel/sprite/CVTiledSpriteLoader.h"
#include "ostrel/sprite/KLCorvaneLoginUserSpriteLoader.h"
#include "ostrel/view/CVSafeArea.h"
#include "ostrel/view/CVViewComponentLoader.h"
#include "ostrel/view/KLDownloadedSprite.h"

#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"
#include "kiln/extensions/CVActivityIndicatorLoader.h"
#include "kiln/extensions/KLBackgroundSpriteLoader.h"
#include "kiln/extensions/KLClippingNodeLoader.h"
#include "kiln/extensions/KLPatternSpriteLoader.h"
#include "kiln/extensions/KLTouchableNodeWithDelayLoader.h"

namespace ostrel {

void registerFrameworkNodeLoaders()
{
    using namespace kiln::extension;
    kiln::kilnbuilder::NodeLoaderLibrary* library = kiln::kilnbuilder::NodeLoaderLibrary::getInstance();

    // Older label nodes of both names share one loader: margins clipped, line spacing 1.
    CVLabelLoaderFromDeprecatedCVLabel* label = CVLabelLoaderFromDeprecatedCVLabel::loader(1, 1.0f);
    library->registerNodeLoader("BVLabel", label);
    library->registerNodeLoader("CVLabel", label);
    library->registerNodeLoader("CVButton", CVButtonLoaderFromDeprecatedCVButton::loader());
    library->registerNodeLoader("CVRichText", CVRichTextLoader::loader());
    // One clipping loader serves both names; older layouts spell it "ClipingNode".
    KLClippingNodeLoader* clipping = KLClippingNodeLoader::loader();
    library->registerNodeLoader("KLClippingNode", clipping);
    library->registerNodeLoader("ClipingNode", clipping);
    library->registerNodeLoader("CVSafeArea", CVSafeAreaLoader::loader());
    // The two background names each get their own loader object.
    library->registerNodeLoader("CVBackgroundSprite", KLBackgroundSpriteLoader::loader());
    library->registerNodeLoader("KLBackgroundSprite", KLBackgroundSpriteLoader::loader());
    library->registerNodeLoader("KLDownloadedSprite", KLDownloadedSpriteLoader::loader());
    library->registerNodeLoader("KLPatternSprite", KLPatternSpriteLoader::loader());
    library->registerNodeLoader("KLCorvaneLoginUserSprite", KLCorvaneLoginUserSpriteLoader::loader());
    library->registerNodeLoader("CVTiledSprite", CVTiledSpriteLoader::loader());
    library->registerNodeLoader("KLTouchableNode", KLTouchableNodeWithDelayLoader::loader());
    library->registerNodeLoader("CVActivityIndicator", CVActivityIndicatorLoader::loader());
    BridgeHelperKiln::registerEffectEmitterLoader(library);
    // The view-component registry's node types come last and never replace a name
    // registered above (its copy checks getNodeLoader first).
    registerViewComponentLoaders();
}

} // namespace ostrel
