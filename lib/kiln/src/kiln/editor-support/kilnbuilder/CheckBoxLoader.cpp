#include "kiln/editor-support/kilnbuilder/CheckBoxLoader.h"

#include "kiln/2d/SpriteFrame.h"
#include "kiln/ui/CheckBox.h"

#include <string_view>

namespace kiln::kilnbuilder {

CheckBoxLoader* CheckBoxLoader::loader()
{
    auto* loader = new CheckBoxLoader();
    loader->autorelease();
    return loader;
}

Node* CheckBoxLoader::createNode(Node*, KLBReader*)
{
    return ui::CheckBox::create();
}

void CheckBoxLoader::onHandlePropTypeCheck(
    Node* node, Node* parent, const char* propertyName, bool check, KLBReader* reader)
{
    if (std::string_view(propertyName) == "selected") {
        static_cast<ui::CheckBox*>(node)->setSelected(check);
    } else {
        NodeLoader::onHandlePropTypeCheck(node, parent, propertyName, check, reader);
    }
}

void CheckBoxLoader::onHandlePropTypeSpriteFrame(
    Node* node, Node* parent, const char* propertyName, Ref* spriteFrame, KLBReader* reader)
{
    std::string_view name(propertyName);
    auto* frame = dynamic_cast<SpriteFrame*>(spriteFrame);
    if (name == "backgroundFrame") {
        if (frame) {
            static_cast<ui::CheckBox*>(node)->loadTextureBackGround(frame);
        }
    } else if (name == "crossFrame") {
        if (frame) {
            static_cast<ui::CheckBox*>(node)->loadTextureFrontCross(frame);
        }
    } else {
        NodeLoader::onHandlePropTypeSpriteFrame(node, parent, propertyName, spriteFrame, reader);
    }
}

} // namespace kiln::kilnbuilder
