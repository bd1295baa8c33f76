#include "kiln/editor-support/kilnbuilder/LabelBMFontLoader.h"

#include "kiln/2d/Label.h"

#include <string_view>

namespace kiln::kilnbuilder {

LabelBMFontLoader* LabelBMFontLoader::loader()
{
    auto* loader = new LabelBMFontLoader();
    loader->autorelease();
    return loader;
}

Node* LabelBMFontLoader::createNode(Node*, KLBReader*)
{
    return Label::create();
}

void LabelBMFontLoader::onHandlePropTypeBlendFunc(
    Node* node, Node* parent, const char* propertyName, BlendFunc blendFunc, KLBReader* reader)
{
    if (std::string_view(propertyName) == "blendFunc") {
        static_cast<Label*>(node)->setBlendFunc(blendFunc);
    } else {
        NodeLoader::onHandlePropTypeBlendFunc(node, parent, propertyName, blendFunc, reader);
    }
}

void LabelBMFontLoader::onHandlePropTypeFntFile(
    Node* node, Node* parent, const char* propertyName, const std::string& fntFile, KLBReader* reader)
{
    if (std::string_view(propertyName) == "fntFile") {
        static_cast<Label*>(node)->setBitmapFontFile(fntFile, Vec2::ZERO, 0);
    } else {
        NodeLoader::onHandlePropTypeFntFile(node, parent, propertyName, fntFile, reader);
    }
}

void LabelBMFontLoader::onHandlePropTypeText(
    Node* node, Node* parent, const char* propertyName, const std::string& text, KLBReader* reader)
{
    if (std::string_view(propertyName) == "string") {
        static_cast<Label*>(node)->setString(text);
    } else {
        NodeLoader::onHandlePropTypeText(node, parent, propertyName, text, reader);
    }
}

} // namespace kiln::kilnbuilder
