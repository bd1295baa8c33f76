#pragma once

#include "kiln/2d/ProtectedNode.h"

namespace kiln {

class Sprite;

namespace ui {

class ScrollView;

// The thin indicator of a widget scroll view: a rounded bar whose length shows the visible
// share of the content and whose place shows the scroll position. It shows while scrolling
// and fades out shortly after the last movement once no finger is down. Main thread only.
class ScrollViewBar : public ProtectedNode {
public:
    enum class Direction { VERTICAL = 1, HORIZONTAL = 2 };

    static ScrollViewBar* create(ScrollView* parent, Direction direction);

    bool init() override;
    void onEnter() override;
    void update(float delta) override;

    // The opacity shown while visible; the displayed one follows scrolling.
    void setOpacity(uint8_t opacity) override { _opacity = opacity; }
    uint8_t getOpacity() const override { return _opacity; }

    // Places and sizes the bar for the container's position and how far it is pulled out of
    // bounds.
    void onScrolled(const Vec2& outOfBoundary);
    void onTouchBegan();
    void onTouchEnded();

    void setAutoHideEnabled(bool enabled);
    bool isAutoHideEnabled() const { return _autoHideEnabled; }
    void setAutoHideTime(float seconds) { _autoHideTime = seconds; }
    float getAutoHideTime() const { return _autoHideTime; }
    void setWidth(float width);
    float getWidth() const;
    // Distance of the bar from the view's corner: (across, along) for the vertical bar,
    // (along, across) for the horizontal one.
    void setPositionFromCorner(const Vec2& positionFromCorner);
    Vec2 getPositionFromCorner() const;
    // Length along the scroll direction (the body plus both half circles).
    float getLength() const;
    Sprite* getBody() const { return _body; }

private:
    ScrollViewBar(ScrollView* parent, Direction direction)
        : _parent(parent)
        , _direction(direction)
    {
    }

    void setLength(float length);

    ScrollView* _parent; // not owned
    Direction _direction;
    Sprite* _upperHalfCircle = nullptr;
    Sprite* _lowerHalfCircle = nullptr;
    Sprite* _body = nullptr;
    uint8_t _opacity = 102;
    float _marginFromBoundary = 20.0f;
    float _marginForLength = 20.0f;
    bool _touching = false;
    bool _autoHideEnabled = true;
    float _autoHideTime = 0.2f;
    float _autoHideRemainingTime = 0.0f;
};

} // namespace ui
} // namespace kiln
