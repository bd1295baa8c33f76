#pragma once

#include "kiln/editor-support/kilnbuilder/NodeLoader.h"

namespace kiln::kilnbuilder {

// Base of the control loaders: binds the control block to the control's events and sets
// the enabled and selected flags. Registers no node of its own.
class ControlLoader : public NodeLoader {
public:
    static ControlLoader* loader();

protected:
    void onHandlePropTypeBlockControl(Node* node, Node* parent, const char* propertyName,
        BlockControlData* blockControlData, KLBReader* reader) override;
    void onHandlePropTypeCheck(
        Node* node, Node* parent, const char* propertyName, bool check, KLBReader* reader) override;
};

} // namespace kiln::kilnbuilder
