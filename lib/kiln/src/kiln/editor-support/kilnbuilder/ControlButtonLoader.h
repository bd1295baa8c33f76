#pragma once

#include "kiln/editor-support/kilnbuilder/ControlLoader.h"

namespace kiln::kilnbuilder {

// Loader of "KLControlButton" records: per-state titles, title fonts, sizes and colours and
// backgrounds ("|1" normal, "|2" highlighted, "|3" disabled), the zoom switch, the label
// anchor and the preferred size. Other strings go to the base ("positionContainer" too).
class ControlButtonLoader : public ControlLoader {
public:
    static ControlButtonLoader* loader();

protected:
    Node* createNode(Node* parent, KLBReader* reader) override;
    void onHandlePropTypeCheck(
        Node* node, Node* parent, const char* propertyName, bool check, KLBReader* reader) override;
    void onHandlePropTypeString(Node* node, Node* parent, const char* propertyName, const std::string& value,
        KLBReader* reader) override;
    void onHandlePropTypeFontTTF(Node* node, Node* parent, const char* propertyName,
        const std::string& fontTTF, KLBReader* reader) override;
    void onHandlePropTypeFloatScale(
        Node* node, Node* parent, const char* propertyName, float value, KLBReader* reader) override;
    void onHandlePropTypeColor3(
        Node* node, Node* parent, const char* propertyName, Color3B color, KLBReader* reader) override;
    void onHandlePropTypeSpriteFrame(
        Node* node, Node* parent, const char* propertyName, Ref* spriteFrame, KLBReader* reader) override;
    void onHandlePropTypePoint(
        Node* node, Node* parent, const char* propertyName, Vec2 point, KLBReader* reader) override;
    void onHandlePropTypeSize(
        Node* node, Node* parent, const char* propertyName, Size size, KLBReader* reader) override;
};

} // namespace kiln::kilnbuilder
