#pragma once

#include "kiln/editor-support/kilnbuilder/NodeLoader.h"

namespace kiln::kilnbuilder {

// Loader of "KLBFile" records: a placeholder holding the sub-file's root, which the reader
// then puts in the placeholder's place.
class KLBFileLoader : public NodeLoader {
public:
    static KLBFileLoader* loader();

protected:
    Node* createNode(Node* parent, KLBReader* reader) override;
    void onHandlePropTypeKLBFile(
        Node* node, Node* parent, const char* propertyName, Node* fileNode, KLBReader* reader) override;
};

} // namespace kiln::kilnbuilder
