#include "kiln/extensions/KLClippingNodeLoader.h"

#include "kiln/2d/ClippingNode.h"
#include "kiln/2d/DrawNode.h"

#include <string_view>

namespace kiln::extension {

KLClippingNodeLoader* KLClippingNodeLoader::loader()
{
    auto* loader = new KLClippingNodeLoader();
    loader->autorelease();
    return loader;
}

void KLClippingNodeLoader::applyRectangleStencil(ClippingNode* node, const Size& size)
{
    if (!node) {
        return;
    }
    node->setContentSize(size);
    DrawNode* stencil = DrawNode::create(2.0f);
    const Vec2 corners[4]
        = { Vec2(0, 0), Vec2(size.width, 0), Vec2(size.width, size.height), Vec2(0, size.height) };
    const Color4F colour(1, 1, 1, 0);
    stencil->drawPolygon(corners, 4, colour, 0, colour);
    node->setStencil(stencil);
}

Node* KLClippingNodeLoader::createNode(Node*, kilnbuilder::KLBReader*)
{
    return ClippingNode::create();
}

void KLClippingNodeLoader::onHandlePropTypeSize(
    Node* node, Node* parent, const char* propertyName, Size size, kilnbuilder::KLBReader* reader)
{
    if (std::string_view(propertyName) == "contentSize") {
        applyRectangleStencil(static_cast<ClippingNode*>(node), size);
    } else {
        NodeLoader::onHandlePropTypeSize(node, parent, propertyName, size, reader);
    }
}

} // namespace kiln::extension
