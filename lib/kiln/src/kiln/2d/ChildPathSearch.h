#pragma once

#include <functional>
#include <string>

namespace kiln {

class Node;

// The path search behind Node::enumerateChildren: each path part is an ECMAScript
// pattern that must match a child's whole name. Main thread only.
class ChildPathSearch {
public:
    // One level per "/" from `node`; with `recursive`, the same search from every
    // descendant too (a node's own children before the subtrees below them). Returns
    // true when the callback ended the search. A malformed pattern matches nothing.
    static bool run(const Node* node, const std::string& path, bool recursive,
        const std::function<bool(Node*)>& callback);
};

} // namespace kiln
