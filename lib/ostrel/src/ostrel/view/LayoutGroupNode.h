#pragma once

// A container that arranges its visible children in a row, a column or a grid, with
// spacing and an alignment of each child in its cell and of the whole block in the
// group's content size (which the layout never changes). Adding or removing a visible
// child lays the children out again; invisible children take no part. Main thread only.

#include "kiln/2d/Node.h"
#include "kiln/editor-support/kilnbuilder/NodeLoader.h"

#include <cstdint>

namespace ostrel {

class LayoutGroupNode : public kiln::Node {
public:
    enum LayoutMode : int32_t { HORIZONTAL = 0, VERTICAL = 1, GRID = 2 };
    enum HorizontalAlignment : int32_t { LEFT = 0, CENTER_H = 1, RIGHT = 2 };
    enum VerticalAlignment : int32_t { TOP = 0, CENTER_V = 1, BOTTOM = 2 };

    static LayoutGroupNode* create();

    // Places the visible children; nothing happens without children.
    void updateLayout();

    // The setters only store; call updateLayout to apply them.
    void setSpacingX(float value) { spacingX = value; }
    void setSpacingY(float value) { spacingY = value; }
    void setLayoutMode(int32_t mode) { layoutMode = mode; }
    void setHorizontalAlignment(int32_t alignment) { horizontalAlignment = alignment; }
    void setVerticalAlignment(int32_t alignment) { verticalAlignment = alignment; }
    float getSpacingX() const { return spacingX; }
    float getSpacingY() const { return spacingY; }
    int32_t getLayoutMode() const { return layoutMode; }
    int32_t getHorizontalAlignment() const { return horizontalAlignment; }
    int32_t getVerticalAlignment() const { return verticalAlignment; }

    using Node::addChild;
    void addChild(kiln::Node* child, float localZOrder, int tag) override;
    void addChild(kiln::Node* child, float localZOrder, const std::string& name) override;
    void removeChild(kiln::Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

protected:
    LayoutGroupNode() = default;

private:
    // The position that puts `child` of scaled size (w, h) where the alignment says inside
    // the cell at `origin` of size (cw, ch).
    kiln::Vec2 alignInCell(kiln::Node* child, const kiln::Vec2& origin, float cw, float ch) const;

    float spacingX = 0.0f;
    float spacingY = 0.0f;
    int32_t layoutMode = HORIZONTAL;
    int32_t horizontalAlignment = LEFT;
    int32_t verticalAlignment = TOP;
};

// Creates LayoutGroupNode: float "spacingX" and "spacingY"; strings "layoutMode"
// ("horizontal", "vertical", anything else grid), "horizontalAlignment" ("left", "right",
// anything else centre) and "verticalAlignment" ("top", "bottom", anything else centre).
// Each sets its field and lays the group out again.
class LayoutGroupNodeLoader : public kiln::kilnbuilder::NodeLoader {
public:
    static LayoutGroupNodeLoader* loader();

protected:
    kiln::Node* createNode(kiln::Node* parent, kiln::kilnbuilder::KLBReader* reader) override;
    void onHandlePropTypeFloat(kiln::Node* node, kiln::Node* parent, const char* name, float value,
        kiln::kilnbuilder::KLBReader* reader) override;
    void onHandlePropTypeString(kiln::Node* node, kiln::Node* parent, const char* name,
        const std::string& value, kiln::kilnbuilder::KLBReader* reader) override;
};

} // namespace ostrel
