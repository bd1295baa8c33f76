#pragma once

#include "kiln/2d/Layer.h"
#include "kiln/math/Rect.h"
#include "kiln/math/Vec2.h"

#include <chrono>
#include <functional>
#include <vector>

namespace kiln {

class EventListenerMouse;
class EventListenerTouchAllAtOnce;

namespace extension {

// A layer that pans and zooms its whole content: its own position is the pan and its own
// scale the zoom. One finger pans (with a short inertia after a quick release), two
// fingers pinch and pan, the mouse wheel zooms about the pointer; the position is kept
// inside an optional rectangle of allowed content, and taps and double taps are reported.
// Times are taken from the director's clock. Main thread only.
class KLLayerPanZoom : public Layer {
public:
    using TouchCallback = std::function<void(Touch*)>;

    static constexpr float kInertiaWindow = 0.1f; // seconds from the last move to a throw
    static constexpr float kWheelStep = 0.01f; // scale per wheel unit

    static KLLayerPanZoom* create();

    ~KLLayerPanZoom() override;

    bool init() override;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    using Layer::setScale;
    void setScale(float scale) override;
    using Layer::setPosition;
    void setPosition(float x, float y) override;
    void onEnter() override;
    void onExit() override;
    void update(float delta) override;
    void onTouchesBegan(const std::vector<Touch*>& touches, Event* event) override;
    void onTouchesMoved(const std::vector<Touch*>& touches, Event* event) override;
    void onTouchesEnded(const std::vector<Touch*>& touches, Event* event) override;
    void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event) override;
    virtual void onDoubleTapped() { }
    virtual void onPositionUpdated() { }
    virtual void onMouseScroll(float amount, const Vec2& location);

    void setMinScale(float scale) { _minScale = scale; }
    float getMinScale() const { return _minScale; }
    void setMaxScale(float scale) { _maxScale = scale; }
    float getMaxScale() const { return _maxScale; }
    void setZoomAboutScreenCentre(bool enabled) { _zoomAboutScreenCentre = enabled; }
    void setPanZoomEnabled(bool enabled) { _panZoomEnabled = enabled; }
    bool isPanZoomEnabled() const { return _panZoomEnabled; }
    void setTapDetectionEnabled(bool enabled) { _tapDetectionEnabled = enabled; }
    void setSingleTouchPanLocked(bool locked) { _singleTouchPanLocked = locked; }
    void setCentreWhenSmaller(bool centre) { _centreWhenSmaller = centre; }
    void setBoundsFrameIsVisibleArea(bool visibleArea) { _boundsFrameIsVisibleArea = visibleArea; }
    void setInertiaFactor(float factor) { _inertiaFactor = factor; }
    void setOnTap(TouchCallback callback) { _onTap = std::move(callback); }
    void setOnDoubleTap(TouchCallback callback) { _onDoubleTap = std::move(callback); }
    void setOnPositionChanged(std::function<void()> callback) { _onPositionChanged = std::move(callback); }

    // Stores the rectangle of allowed content (layer space), zooms out to the minimum
    // scale and re-applies the position so that it is clamped.
    void setPanBoundsRect(const Rect& bounds);
    const Rect& getPanBoundsRect() const { return _panBoundsRect; }
    void moveBy(const Vec2& delta);
    // Sets the scale (clamped) and moves so that the world point stays where it is.
    void zoomAbout(float scale, const Vec2& worldPoint);

    bool isInertiaActive() const { return _inertiaActive; }
    bool isTouching() const { return _touching; }

protected:
    KLLayerPanZoom();

    using TimePoint = std::chrono::steady_clock::time_point;

    TouchCallback _onTap;
    TouchCallback _onDoubleTap;
    std::function<void()> _onPositionChanged;
    Vec2 _panDistance;
    float _inertiaDuration = 0.5f;
    TimePoint _lastTapTime;
    int _lastTapTouchId = -1;
    double _doubleTapInterval = 0.3;
    bool _tapDetectionEnabled = true;
    float _minScale = 0.5f;
    float _maxScale = 2.0f;
    bool _touchMoved = false;
    bool _panZoomEnabled = true;
    bool _singleTouchPanLocked = false;
    bool _inertiaActive = false;
    Vec2 _inertiaMove;
    Vec2 _moveSamples[5];
    int _moveSampleIndex = 0;
    TimePoint _lastMoveTime;
    float _inertiaElapsed = 0.0f;
    float _inertiaFactor = 1.0f;
    bool _zoomAboutScreenCentre = true;
    bool _boundsFrameIsVisibleArea = true;
    bool _centreWhenSmaller = false;
    Rect _panBoundsRect;
    EventListenerMouse* _mouseListener = nullptr;
    EventListenerTouchAllAtOnce* _touchListener = nullptr;
    bool _touching = false;

private:
    void scaleAboutVisibleCentre(float scaleX, float scaleY);
};

} // namespace extension
} // namespace kiln
