#pragma once

#include "kiln/editor-support/kilnbuilder/NodeLoader.h"

namespace kiln::kilnbuilder {

// Loader of "CheckBox" records: a check box given its background and cross frames and
// its selected flag.
class CheckBoxLoader : public NodeLoader {
public:
    static CheckBoxLoader* loader();

protected:
    Node* createNode(Node* parent, KLBReader* reader) override;
    void onHandlePropTypeCheck(
        Node* node, Node* parent, const char* propertyName, bool check, KLBReader* reader) override;
    void onHandlePropTypeSpriteFrame(
        Node* node, Node* parent, const char* propertyName, Ref* spriteFrame, KLBReader* reader) override;
};

} // namespace kiln::kilnbuilder
