#pragma once

#include "kiln/editor-support/kilnbuilder/NodeLoader.h"

namespace kiln::kilnbuilder {

// Loader of "KLLayer" records: a layer with its touch and accelerometer switches.
class LayerLoader : public NodeLoader {
public:
    static LayerLoader* loader();

protected:
    Node* createNode(Node* parent, KLBReader* reader) override;
    void onHandlePropTypeCheck(
        Node* node, Node* parent, const char* propertyName, bool check, KLBReader* reader) override;
};

} // namespace kiln::kilnbuilder
