#include "kiln/editor-support/kilnbuilder/SpriteLoader.h"

#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"

#include <string_view>

namespace kiln::kilnbuilder {

SpriteLoader* SpriteLoader::loader()
{
    auto* loader = new SpriteLoader();
    loader->autorelease();
    return loader;
}

Node* SpriteLoader::createNode(Node*, KLBReader*)
{
    return Sprite::create();
}

void SpriteLoader::onHandlePropTypeSpriteFrame(
    Node* node, Node* parent, const char* propertyName, Ref* spriteFrame, KLBReader* reader)
{
    if (std::string_view(propertyName) == "displayFrame") {
        // A missing frame leaves the sprite as it is.
        if (auto* frame = dynamic_cast<SpriteFrame*>(spriteFrame)) {
            static_cast<Sprite*>(node)->setSpriteFrame(frame);
        }
    } else {
        NodeLoader::onHandlePropTypeSpriteFrame(node, parent, propertyName, spriteFrame, reader);
    }
}

void SpriteLoader::onHandlePropTypeFlip(
    Node* node, Node* parent, const char* propertyName, const bool* flip, KLBReader* reader)
{
    if (std::string_view(propertyName) == "flip") {
        static_cast<Sprite*>(node)->setFlippedX(flip[0]);
        static_cast<Sprite*>(node)->setFlippedY(flip[1]);
    } else {
        NodeLoader::onHandlePropTypeFlip(node, parent, propertyName, flip, reader);
    }
}

void SpriteLoader::onHandlePropTypeBlendFunc(
    Node* node, Node* parent, const char* propertyName, BlendFunc blendFunc, KLBReader* reader)
{
    if (std::string_view(propertyName) == "blendFunc") {
        static_cast<Sprite*>(node)->setBlendFunc(blendFunc);
    } else {
        NodeLoader::onHandlePropTypeBlendFunc(node, parent, propertyName, blendFunc, reader);
    }
}

} // namespace kiln::kilnbuilder
