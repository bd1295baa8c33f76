#include "kiln/editor-support/kilnbuilder/MenuItemImageLoader.h"

#include "kiln/2d/MenuItem.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"

#include <string_view>

namespace kiln::kilnbuilder {

MenuItemImageLoader* MenuItemImageLoader::loader()
{
    auto* loader = new MenuItemImageLoader();
    loader->autorelease();
    return loader;
}

Node* MenuItemImageLoader::createNode(Node*, KLBReader*)
{
    return MenuItemImage::create();
}

void MenuItemImageLoader::onHandlePropTypeSpriteFrame(
    Node* node, Node* parent, const char* propertyName, Ref* spriteFrame, KLBReader* reader)
{
    std::string_view name(propertyName);
    auto* frame = dynamic_cast<SpriteFrame*>(spriteFrame);
    auto* item = static_cast<MenuItemImage*>(node);
    if (name == "normalSpriteFrame") {
        if (frame) {
            item->setNormalImage(Sprite::createWithSpriteFrame(frame));
        }
    } else if (name == "selectedSpriteFrame") {
        if (frame) {
            item->setSelectedImage(Sprite::createWithSpriteFrame(frame));
        }
    } else if (name == "disabledSpriteFrame") {
        if (frame) {
            item->setDisabledImage(Sprite::createWithSpriteFrame(frame));
        }
    } else {
        MenuItemLoader::onHandlePropTypeSpriteFrame(node, parent, propertyName, spriteFrame, reader);
    }
}

} // namespace kiln::kilnbuilder
