#pragma once

#include "kiln/2d/ActionTween.h"
#include "kiln/2d/Layer.h"
#include "kiln/renderer/CustomCommand.h"

#include <functional>
#include <vector>

namespace kiln {

class EventListenerMouse;
class EventListenerTouchOneByOne;

namespace extension {

class ScrollView;

// What a scroll view tells its owner. The did-scroll callback lets an owner bind one of its
// methods without deriving; overriding scrollViewDidScroll replaces it.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view)
    {
        if (didScrollCallback) {
            didScrollCallback(view);
        }
    }
    virtual void scrollViewDidZoom(ScrollView*) { }

    std::function<void(ScrollView*)> didScrollCallback;
};

// The layer-based scroll view: a fixed view size that clips (with the scissor) a larger
// container node and moves it under drags, pinches and the mouse wheel, with deceleration
// after a fling, bouncing at the edges, content insets, alignment of content smaller than
// the view and animated offsets. The container's position is the content offset. A drag
// starts only after the finger moved 7/160 inch, measured with a density that can be given
// (default: the primary monitor's). Main thread only.
class ScrollView : public Layer, public ActionTweenDelegate {
public:
    enum class Direction { NONE = -1, HORIZONTAL = 0, VERTICAL = 1, BOTH = 2 };

    static constexpr float kMoveInch = 7.0f / 160.0f;
    static constexpr float kBounceDamping = 0.35f;
    static constexpr float kWheelStep = 15.0f;

    static ScrollView* create();
    static ScrollView* create(const Size& size, Node* container = nullptr);

    ~ScrollView() override;

    bool init() override;
    virtual bool initWithViewSize(const Size& size, Node* container = nullptr);

    // ---- content offset ----
    void setContentOffset(const Vec2& offset, bool animated = false);
    Vec2 getContentOffset() const;
    void setContentOffsetInDuration(const Vec2& offset, float duration, bool eased = false,
        const std::function<void()>& completion = nullptr);
    Vec2 offsetForFraction(const Vec2& fraction, bool aligned) const;
    Vec2 maxContainerOffset() const { return offsetForFraction(Vec2(0, 0), true); }
    Vec2 minContainerOffset() const { return offsetForFraction(Vec2(1, 1), true); }
    Vec2 getOffsetForLeftEdge() const;
    Vec2 getOffsetForRightEdge() const;
    Vec2 getOffsetForTopEdge() const;
    void relocateContainer(bool animated);
    void stopAllScrolling();

    // ---- zoom ----
    void setZoomScale(float scale);
    void setZoomScale(float scale, bool animated);
    float getZoomScale() const;
    void setMinScale(float scale) { _minScale = scale; }
    void setMaxScale(float scale) { _maxScale = scale; }
    void updateTweenAction(float value, const std::string& key) override;

    // ---- settings ----
    void setViewSize(const Size& size);
    const Size& getViewSize() const { return _viewSize; }
    void setContainer(Node* container);
    Node* getContainer() const { return _container; }
    virtual void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    void setHorizontalAlignment(int alignment) { _horizontalAlignment = alignment; }
    void setVerticalAlignment(int alignment) { _verticalAlignment = alignment; }
    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return _delegate; }
    void setBounceable(bool bounceable) { _bounceable = bounceable; }
    bool isBounceable() const { return _bounceable; }
    void setDecelerationBounceable(bool bounceable) { _decelerationBounceable = bounceable; }
    void setClippingToBounds(bool clipping) { _clippingToBounds = clipping; }
    bool isClippingToBounds() const { return _clippingToBounds; }
    void setScrollEnabled(bool enabled) { _scrollEnabled = enabled; }
    void setScrollWhenContentFits(bool scroll) { _scrollWhenContentFits = scroll; }
    void setEaseRate(float rate) { _easeRate = rate; }
    void setAnimationDuration(float seconds) { _animationDuration = seconds; }
    void setTouchEnabled(bool enabled);
    bool isDragging() const { return _dragging; }
    bool isTouchMoved() const { return _touchMoved; }
    // Dots per inch for the drag threshold; 0 uses the primary monitor's.
    void setDotsPerInch(float dpi) { _dotsPerInch = dpi; }

    // ---- insets ----
    // Border widths in this order: left, right, top, bottom.
    void setInsets(float left, float right, float top, float bottom);
    void setLeftInset(float inset) { _leftInset = inset; }
    void setBottomInset(float inset) { _bottomInset = inset; }
    // Insets that leave only this rectangle (view space) for the content.
    void setVisibleRect(const Rect& rect);
    void setVisibleWorldRect(const Rect& rect);
    Size getInsetViewSize() const;
    bool isContentFitting() const;
    void updateInset();
    Rect getViewRect();

    // ---- node overrides: the content size is the container's ----
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const override;
    using Layer::addChild;
    void addChild(Node* child, float localZOrder, int tag) override;
    void addChild(Node* child, float localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    virtual void onMouseScroll(float scrollY, const Vec2& location, Event* event);

protected:
    ScrollView() = default;

    void deaccelerateScrolling(float dt);
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll();
    float pointsToInches(float points) const;
    bool hasVisibleParents() const;
    void onBeforeDraw();
    void onAfterDraw();
    // The last step of visit: queues the command that runs onAfterDraw.
    void afterDraw(Renderer* renderer);

    ScrollViewDelegate* _delegate = nullptr;
    Direction _direction = Direction::BOTH;
    int _horizontalAlignment = 0;
    int _verticalAlignment = 0;
    bool _dragging = false;
    Node* _container = nullptr;
    bool _touchMoved = false;
    Vec2 _maxInset;
    Vec2 _minInset;
    float _leftInset = 0.0f;
    float _topInset = 0.0f;
    float _rightInset = 0.0f;
    float _bottomInset = 0.0f;
    bool _bounceable = false;
    bool _decelerationBounceable = false;
    bool _clippingToBounds = false;
    bool _scrollEnabled = true;
    bool _scrollWhenContentFits = false;
    float _easeRate = 4.0f;
    Vec2 _scrollDistance;
    Vec2 _touchPoint;
    float _touchLength = 0.0f;
    std::vector<Touch*> _touches;
    Size _viewSize;
    float _minScale = 0.0f;
    float _maxScale = 0.0f;
    Rect _parentScissorRect;
    bool _scissorRestored = false;
    float _animationDuration = 0.15f;
    float _dotsPerInch = 0.0f;
    EventListenerTouchOneByOne* _touchListener = nullptr;
    EventListenerMouse* _mouseListener = nullptr;
    CustomCommand _beforeDrawCommand;
    CustomCommand _afterDrawCommand;
};

} // namespace extension
} // namespace kiln
