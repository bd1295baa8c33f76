#pragma once

#include "kiln/editor-support/kilnbuilder/NodeLoader.h"

namespace kiln::extension {

// Layout loader of KLTouchableNodeWithDelay: creates the node; it has no properties of
// its own (the owner sets the delay and callbacks after loading).
class KLTouchableNodeWithDelayLoader : public kilnbuilder::NodeLoader {
public:
    static KLTouchableNodeWithDelayLoader* loader();

protected:
    Node* createNode(Node* parent, kilnbuilder::KLBReader* reader) override;
};

} // namespace kiln::extension
