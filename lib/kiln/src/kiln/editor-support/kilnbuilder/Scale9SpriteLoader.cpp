#include "kiln/editor-support/kilnbuilder/Scale9SpriteLoader.h"

#include "kiln/2d/SpriteFrame.h"
#include "kiln/ui/Scale9Sprite.h"

#include <string_view>

namespace kiln::kilnbuilder {

Scale9SpriteLoader* Scale9SpriteLoader::loader()
{
    auto* loader = new Scale9SpriteLoader();
    loader->autorelease();
    return loader;
}

Node* Scale9SpriteLoader::createNode(Node*, KLBReader*)
{
    auto* sprite = ui::Scale9Sprite::create();
    sprite->setAnchorPoint(Vec2::ZERO);
    return sprite;
}

void Scale9SpriteLoader::onHandlePropTypeSpriteFrame(
    Node* node, Node* parent, const char* propertyName, Ref* spriteFrame, KLBReader* reader)
{
    if (std::string_view(propertyName) == "spriteFrame") {
        if (auto* frame = dynamic_cast<SpriteFrame*>(spriteFrame)) {
            auto* sprite = static_cast<ui::Scale9Sprite*>(node);
            // Keep the borders already read; they are measured on the new frame.
            sprite->setSpriteFrame(frame, sprite->getCapInsets());
        }
    } else {
        NodeLoader::onHandlePropTypeSpriteFrame(node, parent, propertyName, spriteFrame, reader);
    }
}

void Scale9SpriteLoader::onHandlePropTypeFloat(
    Node* node, Node* parent, const char* propertyName, float value, KLBReader* reader)
{
    std::string_view name(propertyName);
    auto* sprite = static_cast<ui::Scale9Sprite*>(node);
    if (name == "insetLeft") {
        sprite->setInsetLeft(value);
    } else if (name == "insetTop") {
        sprite->setInsetTop(value);
    } else if (name == "insetRight") {
        sprite->setInsetRight(value);
    } else if (name == "insetBottom") {
        sprite->setInsetBottom(value);
    } else {
        NodeLoader::onHandlePropTypeFloat(node, parent, propertyName, value, reader);
    }
}

void Scale9SpriteLoader::onHandlePropTypeSize(
    Node* node, Node* parent, const char* propertyName, Size size, KLBReader* reader)
{
    std::string_view name(propertyName);
    if (name == "contentSize") {
        // The preferred size decides; a laid-out "contentSize" has no effect.
    } else if (name == "preferedSize") {
        static_cast<ui::Scale9Sprite*>(node)->setPreferredSize(size);
    } else {
        NodeLoader::onHandlePropTypeSize(node, parent, propertyName, size, reader);
    }
}

void Scale9SpriteLoader::onHandlePropTypeBlendFunc(
    Node* node, Node* parent, const char* propertyName, BlendFunc blendFunc, KLBReader* reader)
{
    if (std::string_view(propertyName) != "blendFunc") {
        NodeLoader::onHandlePropTypeBlendFunc(node, parent, propertyName, blendFunc, reader);
    }
}

} // namespace kiln::kilnbuilder
