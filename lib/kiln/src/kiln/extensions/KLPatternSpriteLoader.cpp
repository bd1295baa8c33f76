#include "kiln/extensions/KLPatternSpriteLoader.h"

#include "kiln/extensions/KLPatternSprite.h"

namespace kiln::extension {

KLPatternSpriteLoader* KLPatternSpriteLoader::loader()
{
    auto* loader = new KLPatternSpriteLoader();
    loader->autorelease();
    return loader;
}

Node* KLPatternSpriteLoader::createNode(Node* /*parent*/, kilnbuilder::KLBReader* /*reader*/)
{
    return KLPatternSprite::create();
}

} // namespace kiln::extension
