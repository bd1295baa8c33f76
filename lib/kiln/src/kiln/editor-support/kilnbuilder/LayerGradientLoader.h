#pragma once

#include "kiln/editor-support/kilnbuilder/LayerColorLoader.h"

namespace kiln::kilnbuilder {

// Loader of "KLLayerGradient" records: start and end colours and opacities, and the vector.
class LayerGradientLoader : public LayerColorLoader {
public:
    static LayerGradientLoader* loader();

protected:
    Node* createNode(Node* parent, KLBReader* reader) override;
    void onHandlePropTypeByte(
        Node* node, Node* parent, const char* propertyName, unsigned char value, KLBReader* reader) override;
    void onHandlePropTypeColor3(
        Node* node, Node* parent, const char* propertyName, Color3B color, KLBReader* reader) override;
    void onHandlePropTypePoint(
        Node* node, Node* parent, const char* propertyName, Vec2 point, KLBReader* reader) override;
};

} // namespace kiln::kilnbuilder
