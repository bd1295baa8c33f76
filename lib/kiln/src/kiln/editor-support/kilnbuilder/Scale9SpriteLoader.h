#pragma once

#include "kiln/editor-support/kilnbuilder/NodeLoader.h"

namespace kiln::kilnbuilder {

// Loader of "KLScale9Sprite" records: a nine-slice sprite anchored at its lower left
// corner. Its size comes from "preferedSize"; "contentSize" is ignored.
class Scale9SpriteLoader : public NodeLoader {
public:
    static Scale9SpriteLoader* loader();

protected:
    Node* createNode(Node* parent, KLBReader* reader) override;
    void onHandlePropTypeSpriteFrame(
        Node* node, Node* parent, const char* propertyName, Ref* spriteFrame, KLBReader* reader) override;
    void onHandlePropTypeFloat(
        Node* node, Node* parent, const char* propertyName, float value, KLBReader* reader) override;
    void onHandlePropTypeSize(
        Node* node, Node* parent, const char* propertyName, Size size, KLBReader* reader) override;
    void onHandlePropTypeBlendFunc(
        Node* node, Node* parent, const char* propertyName, BlendFunc blendFunc, KLBReader* reader) override;
};

} // namespace kiln::kilnbuilder
