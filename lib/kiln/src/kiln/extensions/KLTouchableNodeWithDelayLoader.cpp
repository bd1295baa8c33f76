#include "kiln/extensions/KLTouchableNodeWithDelayLoader.h"

#include "kiln/extensions/KLTouchableNodeWithDelay.h"

namespace kiln::extension {

KLTouchableNodeWithDelayLoader* KLTouchableNodeWithDelayLoader::loader()
{
    auto* loader = new KLTouchableNodeWithDelayLoader();
    loader->autorelease();
    return loader;
}

Node* KLTouchableNodeWithDelayLoader::createNode(Node* /*parent*/, kilnbuilder::KLBReader* /*reader*/)
{
    return KLTouchableNodeWithDelay::create();
}

} // namespace kiln::extension
