#pragma once

#include "kiln/editor-support/kilnbuilder/NodeLoader.h"

namespace kiln::kilnbuilder {

// Loader of "KLLabelTTF" records: an empty label given a system font, size, alignment,
// dimensions and text.
class LabelTTFLoader : public NodeLoader {
public:
    static LabelTTFLoader* loader();

protected:
    Node* createNode(Node* parent, KLBReader* reader) override;
    void onHandlePropTypeBlendFunc(
        Node* node, Node* parent, const char* propertyName, BlendFunc blendFunc, KLBReader* reader) override;
    void onHandlePropTypeFontTTF(Node* node, Node* parent, const char* propertyName,
        const std::string& fontTTF, KLBReader* reader) override;
    void onHandlePropTypeFloatScale(
        Node* node, Node* parent, const char* propertyName, float value, KLBReader* reader) override;
    void onHandlePropTypeIntegerLabeled(
        Node* node, Node* parent, const char* propertyName, int value, KLBReader* reader) override;
    void onHandlePropTypeSize(
        Node* node, Node* parent, const char* propertyName, Size size, KLBReader* reader) override;
    void onHandlePropTypeText(Node* node, Node* parent, const char* propertyName, const std::string& text,
        KLBReader* reader) override;
};

} // namespace kiln::kilnbuilder
