#include "kiln/editor-support/kilnbuilder/LayerLoader.h"

#include "kiln/2d/Layer.h"

#include <string_view>

namespace kiln::kilnbuilder {

LayerLoader* LayerLoader::loader()
{
    auto* loader = new LayerLoader();
    loader->autorelease();
    return loader;
}

Node* LayerLoader::createNode(Node*, KLBReader*)
{
    return Layer::create();
}

void LayerLoader::onHandlePropTypeCheck(
    Node* node, Node* parent, const char* propertyName, bool check, KLBReader* reader)
{
    std::string_view name(propertyName);
    if (name == "isTouchEnabled") {
        static_cast<Layer*>(node)->setTouchEnabled(check);
    } else if (name == "isAccelerometerEnabled") {
        static_cast<Layer*>(node)->setAccelerometerEnabled(check);
    } else if (name == "isMouseEnabled" || name == "isKeyboardEnabled") {
        // Accepted for older layouts; the desktop layer needs no switch for them.
    } else {
        NodeLoader::onHandlePropTypeCheck(node, parent, propertyName, check, reader);
    }
}

} // namespace kiln::kilnbuilder
