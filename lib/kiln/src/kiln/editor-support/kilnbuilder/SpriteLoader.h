#pragma once

#include "kiln/editor-support/kilnbuilder/NodeLoader.h"

namespace kiln::kilnbuilder {

// Loader of "KLSprite" records: frame, flip and blend function.
class SpriteLoader : public NodeLoader {
public:
    static SpriteLoader* loader();

protected:
    Node* createNode(Node* parent, KLBReader* reader) override;
    void onHandlePropTypeSpriteFrame(
        Node* node, Node* parent, const char* propertyName, Ref* spriteFrame, KLBReader* reader) override;
    void onHandlePropTypeFlip(
        Node* node, Node* parent, const char* propertyName, const bool* flip, KLBReader* reader) override;
    void onHandlePropTypeBlendFunc(
        Node* node, Node* parent, const char* propertyName, BlendFunc blendFunc, KLBReader* reader) override;
};

} // namespace kiln::kilnbuilder
