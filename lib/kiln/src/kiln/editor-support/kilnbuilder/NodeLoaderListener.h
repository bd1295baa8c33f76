#pragma once

// Told by the layout reader when a node record is complete (its children read, bound
// and told). Main thread only.

namespace kiln {
class Node;
}

namespace kiln::kilnbuilder {

class NodeLoader;

class NodeLoaderListener {
public:
    virtual ~NodeLoaderListener() { }
    virtual void onNodeLoaded(Node* node, NodeLoader* nodeLoader) = 0;
};

} // namespace kiln::kilnbuilder
