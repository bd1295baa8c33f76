#pragma once

#include "kiln/editor-support/kilnbuilder/NodeLoader.h"

namespace kiln {

class ClippingNode;

namespace extension {

// Loader of clipping-node records ("KLClippingNode", and "ClipingNode" for older layouts:
// the application registers one object under both names). The node clips to the
// rectangle of its content size.
class KLClippingNodeLoader : public kilnbuilder::NodeLoader {
public:
    static KLClippingNodeLoader* loader();

    // Sets the content size and a new stencil: a draw node (line width 2) holding the
    // filled rectangle (0, 0) to (w, h).
    static void applyRectangleStencil(ClippingNode* node, const Size& size);

protected:
    Node* createNode(Node* parent, kilnbuilder::KLBReader* reader) override;
    void onHandlePropTypeSize(Node* node, Node* parent, const char* propertyName, Size size,
        kilnbuilder::KLBReader* reader) override;
};

} // namespace extension
} // namespace kiln
