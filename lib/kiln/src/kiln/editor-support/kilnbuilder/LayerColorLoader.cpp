#include "kiln/editor-support/kilnbuilder/LayerColorLoader.h"

#include "kiln/2d/LayerColor.h"

#include <string_view>

namespace kiln::kilnbuilder {

LayerColorLoader* LayerColorLoader::loader()
{
    auto* loader = new LayerColorLoader();
    loader->autorelease();
    return loader;
}

Node* LayerColorLoader::createNode(Node*, KLBReader*)
{
    return LayerColor::create();
}

void LayerColorLoader::onHandlePropTypeBlendFunc(
    Node* node, Node* parent, const char* propertyName, BlendFunc blendFunc, KLBReader* reader)
{
    if (std::string_view(propertyName) == "blendFunc") {
        static_cast<LayerColor*>(node)->setBlendFunc(blendFunc);
    } else {
        LayerLoader::onHandlePropTypeBlendFunc(node, parent, propertyName, blendFunc, reader);
    }
}

} // namespace kiln::kilnbuilder
