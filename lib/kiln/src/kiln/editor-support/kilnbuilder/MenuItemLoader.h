#pragma once

#include "kiln/editor-support/kilnbuilder/NodeLoader.h"

namespace kiln::kilnbuilder {

// Base of the menu-item loaders: binds the block to the item's callback and sets the
// enabled flag. Registers no node of its own.
class MenuItemLoader : public NodeLoader {
public:
    static MenuItemLoader* loader();

protected:
    void onHandlePropTypeBlock(
        Node* node, Node* parent, const char* propertyName, BlockData* blockData, KLBReader* reader) override;
    void onHandlePropTypeCheck(
        Node* node, Node* parent, const char* propertyName, bool check, KLBReader* reader) override;
};

} // namespace kiln::kilnbuilder
