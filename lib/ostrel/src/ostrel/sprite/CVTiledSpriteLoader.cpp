#include "ostrel/sprite/CVTiledSpriteLoader.h"

#include "ostrel/sprite/CVTiledSprite.h"

#include <string_view>

namespace ostrel {

CVTiledSpriteLoader* CVTiledSpriteLoader::loader()
{
    auto* loader = new CVTiledSpriteLoader();
    loader->autorelease();
    return loader;
}

kiln::Node* CVTiledSpriteLoader::createNode(kiln::Node* /*parent*/, kiln::kilnbuilder::KLBReader* /*reader*/)
{
    return CVTiledSprite::create();
}

void CVTiledSpriteLoader::onHandlePropTypeInteger(kiln::Node* node, kiln::Node* parent,
    const char* propertyName, int value, kiln::kilnbuilder::KLBReader* reader)
{
    auto* sprite = dynamic_cast<CVTiledSprite*>(node);
    const std::string_view name(propertyName);
    if (sprite && name == "repetitionsX")
        sprite->setRepetitionsX(value);
    else if (sprite && name == "repetitionsY")
        sprite->setRepetitionsY(value);
    else
        SpriteLoader::onHandlePropTypeInteger(node, parent, propertyName, value, reader);
}

void CVTiledSpriteLoader::onHandlePropTypeFloat(kiln::Node* node, kiln::Node* parent,
    const char* propertyName, float value, kiln::kilnbuilder::KLBReader* reader)
{
    auto* sprite = dynamic_cast<CVTiledSprite*>(node);
    const std::string_view name(propertyName);
    if (sprite && name == "repetitionSpacingX")
        sprite->setSpacing(value, sprite->getSpacing().y);
    else if (sprite && name == "repetitionSpacingY")
        sprite->setSpacing(sprite->getSpacing().x, value);
    else
        SpriteLoader::onHandlePropTypeFloat(node, parent, propertyName, value, reader);
}

void CVTiledSpriteLoader::onHandlePropTypeString(kiln::Node* node, kiln::Node* parent,
    const char* propertyName, const std::string& value, kiln::kilnbuilder::KLBReader* reader)
{
    auto* sprite = dynamic_cast<CVTiledSprite*>(node);
    if (sprite && std::string_view(propertyName) == "mirrorMode") {
        sprite->setMirrorMode(value == "vertical" ? CVTiledSprite::kMirrorVertical
                : value == "horizontal"           ? CVTiledSprite::kMirrorHorizontal
                                                  : CVTiledSprite::kMirrorNone);
        return;
    }
    SpriteLoader::onHandlePropTypeString(node, parent, propertyName, value, reader);
}

} // namespace ostrel
