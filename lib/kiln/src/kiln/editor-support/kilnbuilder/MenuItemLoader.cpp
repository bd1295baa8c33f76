#include "kiln/editor-support/kilnbuilder/MenuItemLoader.h"

#include "kiln/2d/MenuItem.h"

#include <string_view>

namespace kiln::kilnbuilder {

MenuItemLoader* MenuItemLoader::loader()
{
    auto* loader = new MenuItemLoader();
    loader->autorelease();
    return loader;
}

void MenuItemLoader::onHandlePropTypeBlock(
    Node* node, Node* parent, const char* propertyName, BlockData* blockData, KLBReader* reader)
{
    if (std::string_view(propertyName) == "block") {
        // An unresolved block binds nothing.
        if (blockData && blockData->target && blockData->selMenuHandler) {
            Ref* target = blockData->target;
            SEL_MenuHandler handler = blockData->selMenuHandler;
            std::string selectorName = blockData->selectorName;
            static_cast<MenuItem*>(node)->setCallback(
                [target, handler, selectorName](
                    MenuItem* sender, const std::string&) { (target->*handler)(sender, selectorName); });
        }
    } else {
        NodeLoader::onHandlePropTypeBlock(node, parent, propertyName, blockData, reader);
    }
}

void MenuItemLoader::onHandlePropTypeCheck(
    Node* node, Node* parent, const char* propertyName, bool check, KLBReader* reader)
{
    if (std::string_view(propertyName) == "isEnabled") {
        static_cast<MenuItem*>(node)->setEnabled(check);
    } else {
        NodeLoader::onHandlePropTypeCheck(node, parent, propertyName, check, reader);
    }
}

} // namespace kiln::kilnbuilder
