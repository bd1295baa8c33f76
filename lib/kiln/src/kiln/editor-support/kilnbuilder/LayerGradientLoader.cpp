#include "kiln/editor-support/kilnbuilder/LayerGradientLoader.h"

#include "kiln/2d/LayerGradient.h"

#include <string_view>

namespace kiln::kilnbuilder {

LayerGradientLoader* LayerGradientLoader::loader()
{
    auto* loader = new LayerGradientLoader();
    loader->autorelease();
    return loader;
}

Node* LayerGradientLoader::createNode(Node*, KLBReader*)
{
    return LayerGradient::create();
}

void LayerGradientLoader::onHandlePropTypeByte(
    Node* node, Node* parent, const char* propertyName, unsigned char value, KLBReader* reader)
{
    std::string_view name(propertyName);
    if (name == "startOpacity") {
        static_cast<LayerGradient*>(node)->setStartOpacity(value);
    } else if (name == "endOpacity") {
        static_cast<LayerGradient*>(node)->setEndOpacity(value);
    } else {
        LayerColorLoader::onHandlePropTypeByte(node, parent, propertyName, value, reader);
    }
}

void LayerGradientLoader::onHandlePropTypeColor3(
    Node* node, Node* parent, const char* propertyName, Color3B color, KLBReader* reader)
{
    std::string_view name(propertyName);
    if (name == "startColor") {
        static_cast<LayerGradient*>(node)->setStartColor(color);
    } else if (name == "endColor") {
        static_cast<LayerGradient*>(node)->setEndColor(color);
    } else {
        LayerColorLoader::onHandlePropTypeColor3(node, parent, propertyName, color, reader);
    }
}

void LayerGradientLoader::onHandlePropTypePoint(
    Node* node, Node* parent, const char* propertyName, Vec2 point, KLBReader* reader)
{
    if (std::string_view(propertyName) == "vector") {
        static_cast<LayerGradient*>(node)->setVector(point);
    } else {
        LayerColorLoader::onHandlePropTypePoint(node, parent, propertyName, point, reader);
    }
}

} // namespace kiln::kilnbuilder
