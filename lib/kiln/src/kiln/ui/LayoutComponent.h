#pragma once

#include "kiln/2d/Component.h"
#include "kiln/math/Vec2.h"

namespace kiln::ui {

// A node component named "__ui_layout" that sizes its node as a fraction of the parent's
// size and then refreshes the same component on the node's children. Edges, position
// percentages and stretching keep their fixed defaults (none, off). Main thread only.
class LayoutComponent : public Component {
public:
    enum class HorizontalEdge { NONE = 0, LEFT = 1, RIGHT = 2, CENTER = 3 };
    enum class VerticalEdge { NONE = 0, BOTTOM = 1, TOP = 2, CENTER = 3 };

    static constexpr const char* COMPONENT_NAME = "__ui_layout";

    static LayoutComponent* create();
    // The node's component, added when it has none.
    static LayoutComponent* bindLayoutComponent(Node* node);

    bool init() override;

    void setUsingPercentContentSize(bool using_);
    bool getUsingPercentContentSize() const { return _usingPercentWidth && _usingPercentHeight; }
    void setPercentContentSize(const Vec2& percent);
    Vec2 getPercentContentSize() const { return Vec2(_percentWidth, _percentHeight); }
    void setPercentWidth(float percent);
    float getPercentWidth() const { return _percentWidth; }
    void setPercentHeight(float percent);
    float getPercentHeight() const { return _percentHeight; }
    void setActiveEnabled(bool enabled) { _actived = enabled; }

    float getLeftMargin() const { return _leftMargin; }
    float getRightMargin() const { return _rightMargin; }
    float getBottomMargin() const { return _bottomMargin; }
    float getTopMargin() const { return _topMargin; }

    // Sizes the node from its parent, then refreshes the components of its children (of
    // every page's children for a page view).
    void refreshLayout();

protected:
    LayoutComponent() = default;

    void refreshHorizontalMargin();
    void refreshVerticalMargin();
    static void refreshChildren(Node* node);

    HorizontalEdge _horizontalEdge = HorizontalEdge::NONE;
    VerticalEdge _verticalEdge = VerticalEdge::NONE;
    float _leftMargin = 0.0f;
    float _rightMargin = 0.0f;
    float _bottomMargin = 0.0f;
    float _topMargin = 0.0f;
    bool _usingPercentWidth = false;
    float _percentWidth = 0.0f;
    bool _usingPercentHeight = false;
    float _percentHeight = 0.0f;
    bool _actived = true;
};

} // namespace kiln::ui
