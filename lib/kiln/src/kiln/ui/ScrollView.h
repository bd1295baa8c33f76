#pragma once

#include "kiln/ui/Layout.h"

#include <chrono>
#include <deque>
#include <functional>

namespace kiln::ui {

class ScrollViewBar;

enum class ScrollviewEventType {
    SCROLL_TO_TOP = 0,
    SCROLL_TO_BOTTOM = 1,
    SCROLL_TO_LEFT = 2,
    SCROLL_TO_RIGHT = 3,
    SCROLLING = 4,
    BOUNCE_TOP = 5,
    BOUNCE_BOTTOM = 6,
    BOUNCE_LEFT = 7,
    BOUNCE_RIGHT = 8,
    AUTOSCROLL_ENDED = 9,
};
using SEL_ScrollViewEvent = void (Ref::*)(Ref*, ScrollviewEventType);

// The widget set's scrollable container: a clipping layout that moves an inner container
// (holding the user's children) under drags, with inertia after a flick, timed scrolls and
// jumps, and thin indicators that fade when scrolling stops. Drags that start on child
// widgets are taken over once the finger moved 7/160 inch (measured with an injectable
// density). The container never leaves its bounds. Separate from the extension set's
// scroll view. Main thread only.
class ScrollView : public Layout {
public:
    enum class Direction { NONE = 0, VERTICAL = 1, HORIZONTAL = 2, BOTH = 3 };
    enum class EventType {
        SCROLL_TO_TOP = 0,
        SCROLL_TO_BOTTOM = 1,
        SCROLL_TO_LEFT = 2,
        SCROLL_TO_RIGHT = 3,
        SCROLLING = 4,
        BOUNCE_TOP = 5,
        BOUNCE_BOTTOM = 6,
        BOUNCE_LEFT = 7,
        BOUNCE_RIGHT = 8,
        CONTAINER_MOVED = 9,
        AUTOSCROLL_ENDED = 10,
    };
    using ccScrollViewCallback = std::function<void(Ref*, EventType)>;

    static constexpr float kChildFocusCancelOffsetInInch = 7.0f / 160.0f;
    static constexpr float kTouchTotalTimeThreshold = 0.5f;

    static ScrollView* create();

    bool init() override;
    std::string getDescription() const override { return "ScrollView"; }

    // ---- container ----
    virtual void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    Layout* getInnerContainer() const { return _innerContainer; }
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;
    // Screen density used for the child-drag threshold (0: the monitor's).
    void setDotsPerInch(float dpi) { _dotsPerInch = dpi; }

    // ---- timed scrolls and jumps ----
    virtual void stopAutoScroll();
    virtual void scrollToBottom(float time, bool attenuated);
    virtual void scrollToTop(float time, bool attenuated);
    virtual void scrollToLeft(float time, bool attenuated);
    virtual void scrollToRight(float time, bool attenuated);
    // The corner scrolls and jumps, and those to a percent on both axes, only act on a view
    // scrolling both ways.
    virtual void scrollToTopLeft(float time, bool attenuated);
    virtual void scrollToTopRight(float time, bool attenuated);
    virtual void scrollToBottomLeft(float time, bool attenuated);
    virtual void scrollToBottomRight(float time, bool attenuated);
    // Percent 0 shows the top (left) of the content, 100 its bottom (right).
    virtual void scrollToPercentVertical(float percent, float time, bool attenuated);
    virtual void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    virtual void scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated);
    virtual void jumpToBottom();
    virtual void jumpToTop();
    virtual void jumpToLeft();
    virtual void jumpToRight();
    virtual void jumpToTopLeft();
    virtual void jumpToTopRight();
    virtual void jumpToBottomLeft();
    virtual void jumpToBottomRight();
    virtual void jumpToPercentVertical(float percent);
    virtual void jumpToPercentHorizontal(float percent);
    virtual void jumpToPercentBothDirection(const Vec2& percent);
    bool isAutoScrolling() const { return _autoScrolling; }

    // ---- events ----
    void addEventListenerScrollView(Ref* target, SEL_ScrollViewEvent selector);
    virtual void addEventListener(const ccScrollViewCallback& callback) { _eventCallback = callback; }

    // ---- scroll bars ----
    void setScrollBarEnabled(bool enabled);
    bool isScrollBarEnabled() const { return _scrollBarEnabled; }
    ScrollViewBar* getVerticalScrollBar() const { return _verticalScrollBar; }
    // Bar settings go to whichever bars exist; the getters read the vertical bar, else the
    // horizontal one, else give the bars' defaults.
    void setScrollBarPositionFromCorner(const Vec2& positionFromCorner);
    void setScrollBarPositionFromCornerForVertical(const Vec2& positionFromCorner);
    Vec2 getScrollBarPositionFromCornerForVertical() const;
    void setScrollBarPositionFromCornerForHorizontal(const Vec2& positionFromCorner);
    Vec2 getScrollBarPositionFromCornerForHorizontal() const;
    void setScrollBarWidth(float width);
    float getScrollBarWidth() const;
    void setScrollBarColor(const Color3B& color);
    Color3B getScrollBarColor() const;
    void setScrollBarOpacity(uint8_t opacity);
    uint8_t getScrollBarOpacity() const;
    void setScrollBarAutoHideEnabled(bool enabled);
    bool isScrollBarAutoHideEnabled() const;
    void setScrollBarAutoHideTime(float seconds);
    float getScrollBarAutoHideTime() const;
    ScrollViewBar* getHorizontalScrollBar() const { return _horizontalScrollBar; }

    // ---- children live in the inner container ----
    void addChild(Node* child) override;
    void addChild(Node* child, float localZOrder) override;
    void addChild(Node* child, float localZOrder, int tag) override;
    void addChild(Node* child, float localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    Vector<Node*>& getChildren() override;
    const Vector<Node*>& getChildren() const override;
    int getChildrenCount() const override;
    Node* getChildByTag(int tag) const override;
    Node* getChildByName(const std::string& name) const override;
    void setLayoutType(Type type) override;
    Type getLayoutType() const override;
    void doLayout() override { _doLayoutDirty = false; }

    // ---- touches ----
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

    // A line-laid view lets its inner container choose; others use the widget's rule.
    Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;

    void onEnter() override;
    void update(float delta) override;

    // How far the container would be out of bounds after moving by `addition`.
    virtual Vec2 getHowMuchOutOfBoundary(const Vec2& addition = Vec2::ZERO);

protected:
    ScrollView();

    void initRenderer() override;
    void onSizeChanged() override;
    Widget* createCloneInstance() override { return ScrollView::create(); }
    void copySpecialProperties(Widget* model) override;

    virtual void initScrollBar();
    virtual void removeScrollBar();
    virtual void moveInnerContainer(const Vec2& delta, bool canStartBounceBack);
    virtual void startAttenuatingAutoScroll(const Vec2& deltaMove, const Vec2& initialVelocity);
    virtual bool scrollChildren(const Vec2& delta);
    virtual void handlePressLogic(Touch* touch);
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);
    virtual float getAutoScrollStopEpsilon() const { return 1.1920929e-7f; }

    void startAutoScroll(const Vec2& deltaMove, float timeInSec, bool attenuated);
    void startAutoScrollToDestination(const Vec2& destination, float timeInSec, bool attenuated);
    void jumpToDestination(const Vec2& destination);
    Vec2 percentDestination(const Vec2& percent) const;
    ScrollViewBar* anyScrollBar() const;
    void forEachScrollBar(const std::function<void(ScrollViewBar*)>& action) const;
    void processAutoScrolling(float delta);
    void gatherTouchMove(const Vec2& delta);
    Vec2 calculateTouchMoveVelocity() const;
    bool isOutOfBoundary() const;
    float inchesBetween(const Vec2& a, const Vec2& b) const;
    void updateScrollBars(const Vec2& outOfBoundary);
    void dispatchEvent(int oldCode, EventType type);

    Layout* _innerContainer = nullptr;
    Direction _direction = Direction::VERTICAL;
    float _topBoundary = 0.0f;
    float _bottomBoundary = 0.0f;
    float _leftBoundary = 0.0f;
    float _rightBoundary = 0.0f;
    bool _bePressed = false;
    float _childFocusCancelOffsetInInch = kChildFocusCancelOffsetInInch;
    float _dotsPerInch = 0.0f;
    std::deque<Vec2> _touchMoveDisplacements;
    std::deque<float> _touchMoveTimeDeltas;
    std::chrono::steady_clock::time_point _touchMovePreviousTimestamp;
    float _touchTotalTimeThreshold = kTouchTotalTimeThreshold;
    bool _autoScrolling = false;
    bool _autoScrollAttenuate = true;
    Vec2 _autoScrollStartPosition;
    Vec2 _autoScrollTargetDelta;
    float _autoScrollTotalTime = 0.0f;
    float _autoScrollAccumulatedTime = 0.0f;
    bool _autoScrollCurrentlyOutOfBoundary = false;
    bool _autoScrollBraking = false;
    Vec2 _autoScrollBrakingStartPosition;
    bool _inertiaScrollEnabled = true;
    bool _bounceEnabled = false;
    Vec2 _outOfBoundaryAmount;
    bool _outOfBoundaryAmountDirty = true;
    bool _scrollBarEnabled = true;
    ScrollViewBar* _verticalScrollBar = nullptr;
    ScrollViewBar* _horizontalScrollBar = nullptr;
    Ref* _scrollViewEventListener = nullptr;
    SEL_ScrollViewEvent _scrollViewEventSelector = nullptr;
    ccScrollViewCallback _eventCallback;
    bool _isInterceptingChildTouch = false;
};

} // namespace kiln::ui
