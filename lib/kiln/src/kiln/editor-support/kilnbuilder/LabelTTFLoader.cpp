#include "kiln/editor-support/kilnbuilder/LabelTTFLoader.h"

#include "kiln/2d/Label.h"

#include <string_view>

namespace kiln::kilnbuilder {

LabelTTFLoader* LabelTTFLoader::loader()
{
    auto* loader = new LabelTTFLoader();
    loader->autorelease();
    return loader;
}

Node* LabelTTFLoader::createNode(Node*, KLBReader*)
{
    return Label::create();
}

void LabelTTFLoader::onHandlePropTypeBlendFunc(
    Node* node, Node* parent, const char* propertyName, BlendFunc blendFunc, KLBReader* reader)
{
    if (std::string_view(propertyName) == "blendFunc") {
        static_cast<Label*>(node)->setBlendFunc(blendFunc);
    } else {
        NodeLoader::onHandlePropTypeBlendFunc(node, parent, propertyName, blendFunc, reader);
    }
}

void LabelTTFLoader::onHandlePropTypeFontTTF(
    Node* node, Node* parent, const char* propertyName, const std::string& fontTTF, KLBReader* reader)
{
    if (std::string_view(propertyName) == "fontName") {
        static_cast<Label*>(node)->setSystemFontName(fontTTF);
    } else {
        NodeLoader::onHandlePropTypeFontTTF(node, parent, propertyName, fontTTF, reader);
    }
}

void LabelTTFLoader::onHandlePropTypeFloatScale(
    Node* node, Node* parent, const char* propertyName, float value, KLBReader* reader)
{
    if (std::string_view(propertyName) == "fontSize") {
        static_cast<Label*>(node)->setSystemFontSize(value);
    } else {
        NodeLoader::onHandlePropTypeFloatScale(node, parent, propertyName, value, reader);
    }
}

void LabelTTFLoader::onHandlePropTypeIntegerLabeled(
    Node* node, Node* parent, const char* propertyName, int value, KLBReader* reader)
{
    std::string_view name(propertyName);
    if (name == "horizontalAlignment") {
        static_cast<Label*>(node)->setHorizontalAlignment(static_cast<HorizontalTextAlign>(value));
    } else if (name == "verticalAlignment") {
        static_cast<Label*>(node)->setVerticalAlignment(static_cast<VerticalTextAlign>(value));
    } else {
        NodeLoader::onHandlePropTypeIntegerLabeled(node, parent, propertyName, value, reader);
    }
}

void LabelTTFLoader::onHandlePropTypeSize(
    Node* node, Node* parent, const char* propertyName, Size size, KLBReader* reader)
{
    if (std::string_view(propertyName) == "dimensions") {
        static_cast<Label*>(node)->setDimensions(size.width, size.height);
    } else {
        NodeLoader::onHandlePropTypeSize(node, parent, propertyName, size, reader);
    }
}

void LabelTTFLoader::onHandlePropTypeText(
    Node* node, Node* parent, const char* propertyName, const std::string& text, KLBReader* reader)
{
    if (std::string_view(propertyName) == "string") {
        static_cast<Label*>(node)->setString(text);
    } else {
        NodeLoader::onHandlePropTypeText(node, parent, propertyName, text, reader);
    }
}

} // namespace kiln::kilnbuilder
