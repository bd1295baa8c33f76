#include "kiln/extensions/KLBackgroundSpriteLoader.h"

#include "kiln/extensions/KLBackgroundSprite.h"

namespace kiln::extension {

KLBackgroundSpriteLoader* KLBackgroundSpriteLoader::loader()
{
    auto* loader = new KLBackgroundSpriteLoader();
    loader->autorelease();
    return loader;
}

Node* KLBackgroundSpriteLoader::createNode(Node* /*parent*/, kilnbuilder::KLBReader* /*reader*/)
{
    return KLBackgroundSprite::create();
}

} // namespace kiln::extension
