#pragma once

#include "kiln/editor-support/kilnbuilder/LayerLoader.h"

namespace kiln::kilnbuilder {

// Loader of "KLLayerColor" records: a colour layer and its blend function.
class LayerColorLoader : public LayerLoader {
public:
    static LayerColorLoader* loader();

protected:
    Node* createNode(Node* parent, KLBReader* reader) override;
    void onHandlePropTypeBlendFunc(
        Node* node, Node* parent, const char* propertyName, BlendFunc blendFunc, KLBReader* reader) override;
};

} // namespace kiln::kilnbuilder
