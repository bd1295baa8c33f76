#pragma once

// Binds named layout nodes to members of the code that owns a layout, and takes the
// custom properties that no loader knows. Called by the layout reader on the main thread.

#include "kiln/base/Value.h"

#include <string>

namespace kiln {
class Node;
class Ref;
} // namespace kiln

namespace kiln::kilnbuilder {

class KLBMemberVariableAssigner {
public:
    virtual ~KLBMemberVariableAssigner() { }
    // Returns whether the node was bound.
    virtual bool onAssignKLBMemberVariable(Ref* target, const char* memberVariableName, Node* node) = 0;
    // Returns whether the value was taken.
    virtual bool onAssignKLBCustomProperty(
        Ref* /*target*/, const char* /*memberVariableName*/, const Value& /*value*/)
    {
        return false;
    }
};

} // namespace kiln::kilnbuilder
