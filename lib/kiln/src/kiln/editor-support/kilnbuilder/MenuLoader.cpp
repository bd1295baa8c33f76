#include "kiln/editor-support/kilnbuilder/MenuLoader.h"

#include "kiln/2d/Menu.h"

#include <string_view>

namespace kiln::kilnbuilder {

MenuLoader* MenuLoader::loader()
{
    auto* loader = new MenuLoader();
    loader->autorelease();
    return loader;
}

Node* MenuLoader::createNode(Node*, KLBReader*)
{
    Menu* menu = Menu::create();
    menu->setContentSize(Size::ZERO);
    return menu;
}

} // namespace kiln::kilnbuilder
