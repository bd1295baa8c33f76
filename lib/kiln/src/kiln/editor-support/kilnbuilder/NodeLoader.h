#pragma once

// Base of every layout node loader: creates the node of one node record, decodes each
// property by its type and hands the value to the handler of that type. The base
// handlers apply the properties every node has; names no handler takes are kept as
// custom properties (numbers, flags, strings) and offered to the node by the reader.
// Positions and sizes are laid out against a reference area (parent, safe area, its
// horizontal or vertical extent, or the whole layout).
// Main thread only. Not re-entrant: the per-node state lives from `loadNode` to the end
// of that node's properties (a sub-file read saves and restores it).

#include "kiln/base/Ref.h"
#include "kiln/base/Value.h"
#include "kiln/editor-support/kilnbuilder/KLBSelectorResolver.h"
#include "kiln/math/BlendFunc.h"
#include "kiln/math/Color.h"
#include "kiln/math/Mat4.h"
#include "kiln/math/Size.h"
#include "kiln/math/Vec2.h"

#include <string>

namespace kiln {
class Node;
class Texture2D;
} // namespace kiln

namespace kiln::kilnbuilder {

class KLBReader;

struct BlockData {
    SEL_MenuHandler selMenuHandler = nullptr;
    Ref* target = nullptr;
    std::string selectorName;
};

struct BlockControlData {
    SEL_ControlHandler selControlHandler = nullptr;
    Ref* target = nullptr;
    int controlEvents = 0;
    std::string selectorName;
};

class NodeLoader : public Ref {
public:
    // The last position or size read for the node being loaded, with its reference area.
    struct ContainerRecord {
        int type = 0;
        float x = 0;
        float y = 0;
        int referenceArea = 0;
    };

    static NodeLoader* loader();
    ~NodeLoader() override;

    virtual Node* loadNode(Node* parent, KLBReader* reader);
    virtual void parseProperties(Node* node, Node* parent, KLBReader* reader);
    virtual ValueMap& getCustomProperties() { return _customProperties; }

    // 0 parent, 1 safe, 2 safeX, 3 safeY, 4 visible; any other text 0.
    static int parseReferenceArea(const std::string& name);
    // Lays a stored position or size out against its container and reference area.
    static Vec2 layoutPosition(const ContainerRecord& record, Node* parent, KLBReader* reader);
    static Size layoutSize(const ContainerRecord& record, Node* parent, KLBReader* reader);
    // The matrix that brings a position or size given relative to reference area `area`
    // into the parent's space: the identity for area 0; otherwise the inverse of the
    // reader's accumulated transform (without a reader, the parent's world-to-node
    // transform; with neither, the identity), moved by the director's safe-area origin
    // for "safe" (1), by its x only for "safeX" (2, which also drops the y translation
    // and y scale) and by its y only for "safeY" (3, dropping the x translation and x
    // scale); "visible" (4) and other codes add nothing.
    static Mat4 getReferenceAreaTransform(int area, Node* parent, KLBReader* reader);
    // A position of the given type (0-10) inside a container of the given size.
    static Vec2 positionInContainer(int type, float x, float y, const Size& container);

    const ContainerRecord& getPositionRecord() const { return _position; }
    const ContainerRecord& getSizeRecord() const { return _size; }

protected:
    virtual Node* createNode(Node* parent, KLBReader* reader);

    virtual Vec2 parsePropTypePosition(Node* node, Node* parent, KLBReader* reader, const char* propertyName);
    virtual Vec2 parsePropTypePoint(Node* node, Node* parent, KLBReader* reader);
    virtual Vec2 parsePropTypePointLock(Node* node, Node* parent, KLBReader* reader);
    virtual Size parsePropTypeSize(Node* node, Node* parent, KLBReader* reader);
    virtual Vec2 parsePropTypeScaleLock(
        Node* node, Node* parent, KLBReader* reader, const char* propertyName);
    virtual float parsePropTypeFloat(Node* node, Node* parent, KLBReader* reader);
    virtual float parsePropTypeDegrees(Node* node, Node* parent, KLBReader* reader, const char* propertyName);
    virtual float parsePropTypeFloatScale(Node* node, Node* parent, KLBReader* reader);
    virtual int parsePropTypeInteger(Node* node, Node* parent, KLBReader* reader);
    virtual int parsePropTypeIntegerLabeled(Node* node, Node* parent, KLBReader* reader);
    virtual Vec2 parsePropTypeFloatVar(Node* node, Node* parent, KLBReader* reader);
    virtual bool parsePropTypeCheck(Node* node, Node* parent, KLBReader* reader, const char* propertyName);
    virtual Ref* parsePropTypeSpriteFrame(
        Node* node, Node* parent, KLBReader* reader, const char* propertyName);
    virtual Ref* parsePropTypeAnimation(Node* node, Node* parent, KLBReader* reader);
    virtual Texture2D* parsePropTypeTexture(Node* node, Node* parent, KLBReader* reader);
    virtual unsigned char parsePropTypeByte(
        Node* node, Node* parent, KLBReader* reader, const char* propertyName);
    virtual Color3B parsePropTypeColor3(
        Node* node, Node* parent, KLBReader* reader, const char* propertyName);
    virtual void parsePropTypeColor4FVar(Node* node, Node* parent, KLBReader* reader, Color4F out[2]);
    virtual void parsePropTypeFlip(Node* node, Node* parent, KLBReader* reader, bool out[2]);
    virtual BlendFunc parsePropTypeBlendFunc(Node* node, Node* parent, KLBReader* reader);
    virtual std::string parsePropTypeFntFile(Node* node, Node* parent, KLBReader* reader);
    virtual std::string parsePropTypeString(Node* node, Node* parent, KLBReader* reader);
    virtual std::string parsePropTypeText(Node* node, Node* parent, KLBReader* reader);
    virtual std::string parsePropTypeFontTTF(Node* node, Node* parent, KLBReader* reader);
    virtual BlockData* parsePropTypeBlock(Node* node, Node* parent, KLBReader* reader);
    virtual BlockControlData* parsePropTypeBlockControl(Node* node, Node* parent, KLBReader* reader);
    virtual Node* parsePropTypeKLBFile(Node* node, Node* parent, KLBReader* reader);
    virtual Vec2 parsePropTypeFloatXY(Node* node, Node* parent, KLBReader* reader);

    virtual void onHandlePropTypePosition(
        Node* node, Node* parent, const char* propertyName, Vec2 position, KLBReader* reader);
    virtual void onHandlePropTypePoint(
        Node* node, Node* parent, const char* propertyName, Vec2 point, KLBReader* reader);
    virtual void onHandlePropTypePointLock(
        Node* node, Node* parent, const char* propertyName, Vec2 pointLock, KLBReader* reader);
    virtual void onHandlePropTypeSize(
        Node* node, Node* parent, const char* propertyName, Size size, KLBReader* reader);
    virtual void onHandlePropTypeScaleLock(
        Node* node, Node* parent, const char* propertyName, Vec2 scaleLock, KLBReader* reader);
    virtual void onHandlePropTypeFloat(
        Node* node, Node* parent, const char* propertyName, float value, KLBReader* reader);
    virtual void onHandlePropTypeDegrees(
        Node* node, Node* parent, const char* propertyName, float degrees, KLBReader* reader);
    virtual void onHandlePropTypeFloatScale(
        Node* node, Node* parent, const char* propertyName, float value, KLBReader* reader);
    virtual void onHandlePropTypeInteger(
        Node* node, Node* parent, const char* propertyName, int value, KLBReader* reader);
    virtual void onHandlePropTypeIntegerLabeled(
        Node* node, Node* parent, const char* propertyName, int value, KLBReader* reader);
    virtual void onHandlePropTypeFloatVar(
        Node* node, Node* parent, const char* propertyName, Vec2 floatVar, KLBReader* reader);
    virtual void onHandlePropTypeFloatXY(
        Node* node, Node* parent, const char* propertyName, Vec2 xy, KLBReader* reader);
    virtual void onHandlePropTypeCheck(
        Node* node, Node* parent, const char* propertyName, bool check, KLBReader* reader);
    virtual void onHandlePropTypeSpriteFrame(
        Node* node, Node* parent, const char* propertyName, Ref* spriteFrame, KLBReader* reader);
    virtual void onHandlePropTypeAnimation(
        Node* node, Node* parent, const char* propertyName, Ref* animation, KLBReader* reader);
    virtual void onHandlePropTypeTexture(
        Node* node, Node* parent, const char* propertyName, Texture2D* texture, KLBReader* reader);
    virtual void onHandlePropTypeByte(
        Node* node, Node* parent, const char* propertyName, unsigned char value, KLBReader* reader);
    virtual void onHandlePropTypeColor3(
        Node* node, Node* parent, const char* propertyName, Color3B color, KLBReader* reader);
    virtual void onHandlePropTypeColor4FVar(
        Node* node, Node* parent, const char* propertyName, const Color4F* colorVar, KLBReader* reader);
    virtual void onHandlePropTypeFlip(
        Node* node, Node* parent, const char* propertyName, const bool* flip, KLBReader* reader);
    virtual void onHandlePropTypeBlendFunc(
        Node* node, Node* parent, const char* propertyName, BlendFunc blendFunc, KLBReader* reader);
    virtual void onHandlePropTypeFntFile(
        Node* node, Node* parent, const char* propertyName, const std::string& fntFile, KLBReader* reader);
    virtual void onHandlePropTypeString(
        Node* node, Node* parent, const char* propertyName, const std::string& value, KLBReader* reader);
    virtual void onHandlePropTypeText(
        Node* node, Node* parent, const char* propertyName, const std::string& text, KLBReader* reader);
    virtual void onHandlePropTypeFontTTF(
        Node* node, Node* parent, const char* propertyName, const std::string& fontTTF, KLBReader* reader);
    virtual void onHandlePropTypeBlock(
        Node* node, Node* parent, const char* propertyName, BlockData* blockData, KLBReader* reader);
    virtual void onHandlePropTypeBlockControl(Node* node, Node* parent, const char* propertyName,
        BlockControlData* blockControlData, KLBReader* reader);
    virtual void onHandlePropTypeKLBFile(
        Node* node, Node* parent, const char* propertyName, Node* fileNode, KLBReader* reader);

    ValueMap _customProperties;
    ContainerRecord _position;
    ContainerRecord _size;

private:
    bool isAnimated(KLBReader* reader, const char* propertyName) const;
    // Target and selector name of a callback property; null target when none results.
    Ref* callbackTarget(
        Node* node, KLBReader* reader, const std::string& selectorName, int targetType, int controlEvents);
};

} // namespace kiln::kilnbuilder
