#pragma once

#include "kiln/editor-support/kilnbuilder/NodeLoader.h"

namespace kiln::kilnbuilder {

// Loader of "KLLabelBMFont" records: an empty label given a bitmap font and text.
class LabelBMFontLoader : public NodeLoader {
public:
    static LabelBMFontLoader* loader();

protected:
    Node* createNode(Node* parent, KLBReader* reader) override;
    void onHandlePropTypeBlendFunc(
        Node* node, Node* parent, const char* propertyName, BlendFunc blendFunc, KLBReader* reader) override;
    void onHandlePropTypeFntFile(Node* node, Node* parent, const char* propertyName,
        const std::string& fntFile, KLBReader* reader) override;
    void onHandlePropTypeText(Node* node, Node* parent, const char* propertyName, const std::string& text,
        KLBReader* reader) override;
};

} // namespace kiln::kilnbuilder
