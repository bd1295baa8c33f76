#pragma once

#include "kiln/editor-support/kilnbuilder/NodeLoader.h"

namespace kiln::kilnbuilder {

// Loader of "KLScrollView" records: the view size, clipping, bouncing, direction and a
// container read from a sub-file (a missing one leaves the default container).
class ScrollViewLoader : public NodeLoader {
public:
    static ScrollViewLoader* loader();

protected:
    Node* createNode(Node* parent, KLBReader* reader) override;
    void onHandlePropTypeKLBFile(
        Node* node, Node* parent, const char* propertyName, Node* fileNode, KLBReader* reader) override;
    void onHandlePropTypeCheck(
        Node* node, Node* parent, const char* propertyName, bool check, KLBReader* reader) override;
    void onHandlePropTypeFloat(
        Node* node, Node* parent, const char* propertyName, float value, KLBReader* reader) override;
    void onHandlePropTypeIntegerLabeled(
        Node* node, Node* parent, const char* propertyName, int value, KLBReader* reader) override;
    void onHandlePropTypeSize(
        Node* node, Node* parent, const char* propertyName, Size size, KLBReader* reader) override;
};

} // namespace kiln::kilnbuilder
