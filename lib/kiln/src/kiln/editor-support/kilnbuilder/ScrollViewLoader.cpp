#include "kiln/editor-support/kilnbuilder/ScrollViewLoader.h"

#include "kiln/extensions/ScrollView.h"

#include <string_view>

namespace kiln::kilnbuilder {

ScrollViewLoader* ScrollViewLoader::loader()
{
    auto* loader = new ScrollViewLoader();
    loader->autorelease();
    return loader;
}

Node* ScrollViewLoader::createNode(Node*, KLBReader*)
{
    return extension::ScrollView::create();
}

void ScrollViewLoader::onHandlePropTypeKLBFile(
    Node* node, Node* parent, const char* propertyName, Node* fileNode, KLBReader* reader)
{
    if (std::string_view(propertyName) == "container") {
        auto* view = static_cast<extension::ScrollView*>(node);
        view->setContainer(fileNode);
        view->updateInset();
    } else {
        NodeLoader::onHandlePropTypeKLBFile(node, parent, propertyName, fileNode, reader);
    }
}

void ScrollViewLoader::onHandlePropTypeCheck(
    Node* node, Node* parent, const char* propertyName, bool check, KLBReader* reader)
{
    std::string_view name(propertyName);
    if (name == "clipsToBounds") {
        static_cast<extension::ScrollView*>(node)->setClippingToBounds(check);
    } else if (name == "bounces") {
        static_cast<extension::ScrollView*>(node)->setBounceable(check);
    } else {
        NodeLoader::onHandlePropTypeCheck(node, parent, propertyName, check, reader);
    }
}

void ScrollViewLoader::onHandlePropTypeFloat(
    Node* node, Node* parent, const char* propertyName, float value, KLBReader* reader)
{
    if (std::string_view(propertyName) == "scale") {
        node->setScale(value);
    } else {
        NodeLoader::onHandlePropTypeFloat(node, parent, propertyName, value, reader);
    }
}

void ScrollViewLoader::onHandlePropTypeIntegerLabeled(
    Node* node, Node* parent, const char* propertyName, int value, KLBReader* reader)
{
    if (std::string_view(propertyName) == "direction") {
        static_cast<extension::ScrollView*>(node)->setDirection(
            static_cast<extension::ScrollView::Direction>(value));
    } else {
        NodeLoader::onHandlePropTypeIntegerLabeled(node, parent, propertyName, value, reader);
    }
}

void ScrollViewLoader::onHandlePropTypeSize(
    Node* node, Node* parent, const char* propertyName, Size size, KLBReader* reader)
{
    if (std::string_view(propertyName) == "contentSize") {
        static_cast<extension::ScrollView*>(node)->setViewSize(size);
    } else {
        NodeLoader::onHandlePropTypeSize(node, parent, propertyName, size, reader);
    }
}

} // namespace kiln::kilnbuilder
