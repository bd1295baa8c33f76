#include "ostrel/sprite/KLCorvaneLoginUserSpriteLoader.h"

#include "ostrel/sprite/KLCorvaneLoginUserSprite.h"

#include <string_view>

namespace ostrel {

KLCorvaneLoginUserSpriteLoader* KLCorvaneLoginUserSpriteLoader::loader()
{
    auto* loader = new KLCorvaneLoginUserSpriteLoader();
    loader->autorelease();
    return loader;
}

kiln::Node* KLCorvaneLoginUserSpriteLoader::createNode(
    kiln::Node* /*parent*/, kiln::kilnbuilder::KLBReader* /*reader*/)
{
    return KLCorvaneLoginUserSprite::create();
}

void KLCorvaneLoginUserSpriteLoader::onHandlePropTypeString(kiln::Node* node, kiln::Node* parent,
    const char* propertyName, const std::string& value, kiln::kilnbuilder::KLBReader* reader)
{
    auto* sprite = dynamic_cast<KLCorvaneLoginUserSprite*>(node);
    if (sprite && std::string_view(propertyName) == "userId") {
        sprite->setUserId(value);
        return;
    }
    SpriteLoader::onHandlePropTypeString(node, parent, propertyName, value, reader);
}

} // namespace ostrel
