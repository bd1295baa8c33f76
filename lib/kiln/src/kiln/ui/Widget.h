#pragma once

#include "kiln/2d/ProtectedNode.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace kiln {

class Camera;
class Event;
class EventListenerTouchOneByOne;
class GLProgramState;
class Texture2D;
class Touch;

namespace ui {

class LayoutComponent;
class LayoutParameter;

// What a layout manager asks of the things it places. No widget of this program is given
// a layout parameter, so the default answer is null.
class LayoutParameterProtocol {
public:
    virtual ~LayoutParameterProtocol() = default;
    virtual LayoutParameter* getLayoutParameter() const { return nullptr; }
};

// Base of the engine's widget controls. A protected node with enabled, bright and
// highlighted states, its own exclusive, swallowing one-by-one touch listener hit-tested
// against the widget rectangle, touch and generic event callbacks, keyboard focus that moves
// to a widget when it is released, and a content size that either follows the renderer's
// natural size (ignoreSize) or the size asked for. Flipping works through the sign of the
// stored scale; the scale getters always report the unflipped value.
// Widget draws nothing itself: subclasses add renderers in initRenderer. Main thread only.
class Widget : public ProtectedNode, public LayoutParameterProtocol {
public:
    enum class FocusDirection { LEFT = 0, RIGHT = 1, UP = 2, DOWN = 3 };
    enum class TouchEventType { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };
    enum class TextureResType { LOCAL = 0, PLIST = 1 };
    enum class BrightStyle { NONE = -1, NORMAL = 0, HIGHLIGHT = 1 };

    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetEventCallback = std::function<void(Ref*, int)>;
    using ccWidgetFocusChangedCallback = std::function<void(Widget*, Widget*)>;
    using ccWidgetNextFocusCallback = std::function<Widget*(FocusDirection)>;

    static Widget* create();

    ~Widget() override;

    bool init() override;
    std::string getDescription() const override { return "Widget"; }

    // ---- state ----
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    void setBright(bool bright);
    bool isBright() const { return _bright; }
    void setBrightStyle(BrightStyle style);
    void setHighlighted(bool highlight);
    bool isHighlighted() const { return _highlight; }
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    bool isSwallowTouches() const;
    EventListenerTouchOneByOne* getTouchListener() const { return _touchListener; }
    // Re-applies the widget's own colour and opacity so that replaced renderers take the
    // cascaded values.
    void updateChildrenDisplayedRGBA();

    // ---- callbacks ----
    void addTouchEventListener(const ccWidgetTouchCallback& callback) { _touchEventCallback = callback; }
    virtual void addKLSEventListener(const ccWidgetEventCallback& callback) { _ccEventCallback = callback; }

    // ---- flipping and scale ----
    virtual void setFlippedX(bool flippedX);
    virtual bool isFlippedX() const { return _flippedX; }
    virtual void setFlippedY(bool flippedY);
    virtual bool isFlippedY() const { return _flippedY; }
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setScale(float scaleX, float scaleY) override;
    float getScaleX() const override;
    float getScaleY() const override;
    float getScale() const override { return getScaleX(); }

    // ---- size ----
    void setContentSize(const Size& contentSize) override;
    virtual void setSize(const Size& size) { setContentSize(size); }
    virtual void setSizePercent(const Vec2& percent);
    virtual Size getLayoutSize() { return getContentSize(); }
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    const Size& getCustomSize() const { return _customSize; }
    virtual Node* getVirtualRenderer() { return this; }
    virtual Size getVirtualRendererSize() const { return getContentSize(); }
    void updateSizeAndPosition();
    void updateSizeAndPosition(const Size& parentSize);

    // Boundaries in the parent's space.
    float getLeftBoundary() const;
    float getBottomBoundary() const;
    float getRightBoundary() const;
    float getTopBoundary() const;

    // ---- touches ----
    // Whether the screen point (GL coordinates) lies in the widget rectangle, seen through
    // the camera (none: plain world-to-node conversion). `nodePoint` receives the hit point.
    virtual bool hitTest(const Vec2& point, const Camera* camera, Vec3* nodePoint) const;
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }
    void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }

    // ---- focus ----
    bool isFocused() const { return _focused; }
    void setFocused(bool focused);
    bool isFocusEnabled() const { return _focusEnabled; }
    void requestFocus();
    virtual Widget* findNextFocusedWidget(FocusDirection direction, Widget* current);
    void dispatchFocusEvent(Widget* widgetLoseFocus, Widget* widgetGetFocus);
    static Widget* getCurrentFocusedWidget() { return _focusedWidget; }
    ccWidgetFocusChangedCallback onFocusChanged;
    ccWidgetNextFocusCallback onNextFocusedWidget;

    // ---- layout parameters: one per kind, the last stored one is current ----
    void setLayoutParameter(LayoutParameter* parameter);
    LayoutParameter* getLayoutParameter() const override;
    // The node's "__ui_layout" component, added when it has none.
    LayoutComponent* getOrCreateLayoutComponent();

    // ---- hierarchy and cloning ----
    // The parent when it is a widget.
    Widget* getWidgetParent() const;
    Widget* clone();

    // ---- shader program states for the normal and the disabled (grey) look ----
    static GLProgramState* getNormalGLProgramState(Texture2D* texture);
    static GLProgramState* getGrayGLProgramState(Texture2D* texture);

    // ---- node overrides ----
    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;

protected:
    Widget() = default;

    virtual void onSizeChanged();
    virtual void initRenderer() { }
    virtual void onPressStateChangedToNormal() { }
    virtual void onPressStateChangedToPressed() { }
    virtual void onPressStateChangedToDisabled() { }
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();
    virtual void adaptRenderers() { }
    virtual Widget* createCloneInstance() { return Widget::create(); }
    virtual void copySpecialProperties(Widget*) { }
    virtual void copyClonedWidgetChildren(Widget* model);
    void copyProperties(Widget* model);

    void pushDownEvent();
    void moveEvent();
    void onFocusChange(Widget* widgetLostFocus, Widget* widgetGetFocus);
    void updateContentSizeWithTextureSize(const Size& size);
    bool isAncestorsEnabled() const;
    bool isClippingParentContainsPoint(const Vec2& point, const Camera* camera) const;
    bool isAncestorsVisible() const;
    void propagateTouchEvent(TouchEventType event, Touch* touch);

    bool _unifySize = false;
    bool _enabled = true;
    bool _bright = true;
    bool _touchEnabled = false;
    bool _highlight = false;
    bool _ignoreSize = false;
    BrightStyle _brightStyle = BrightStyle::NONE;
    Size _customSize;
    bool _hitted = false;
    const Camera* _hittedByCamera = nullptr;
    EventListenerTouchOneByOne* _touchListener = nullptr;
    Vec2 _touchBeganPosition;
    Vec2 _touchMovePosition;
    Vec2 _touchEndPosition;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _focused = false;
    bool _focusEnabled = true;
    bool _propagateTouchEvents = true;
    ccWidgetTouchCallback _touchEventCallback;
    ccWidgetEventCallback _ccEventCallback;
    // Retained layout parameters keyed by their kind, and the kind in use (0: none).
    std::map<int, LayoutParameter*> _layoutParameterDictionary;
    int _layoutParameterType = 0;

private:
    static Widget* _focusedWidget;
};

} // namespace ui
} // namespace kiln
