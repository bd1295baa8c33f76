#pragma once

#include "kiln/editor-support/kilnbuilder/MenuItemLoader.h"

namespace kiln::kilnbuilder {

// Loader of "KLMenuItemImage" records: the normal, selected and disabled images from frames.
class MenuItemImageLoader : public MenuItemLoader {
public:
    static MenuItemImageLoader* loader();

protected:
    Node* createNode(Node* parent, KLBReader* reader) override;
    void onHandlePropTypeSpriteFrame(
        Node* node, Node* parent, const char* propertyName, Ref* spriteFrame, KLBReader* reader) override;
};

} // namespace kiln::kilnbuilder
