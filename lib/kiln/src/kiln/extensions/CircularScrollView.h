#pragma once

#include "kiln/2d/KLTouchable.h"
#include "kiln/math/Rect.h"
#include "kiln/math/Vec2.h"

#include <functional>
#include <vector>

namespace kiln::extension {

// Layout and tuning of a carousel, with the values a new one uses.
struct CircularScrollViewConfig {
    Vec2 offset { 0, 0 };
    Vec2 scale { 1, 1 };
    Vec2 frontPosition { 0, -90 };
    Vec2 secondPosition { 150, -70 };
    Vec2 lastPosition { -150, -70 };
    float frontScale = 1.75f;
    float secondScale = 1.2f;
    float lastScale = 1.2f;
    float radius = 290.0f;
    float verticalSquash = 0.8f;
    float verticalOffset = 160.0f;
    float scaleFalloff = 1.3f;
    float sensitivity = 0.5f;
    float friction = 3.0f;
    float snapSpeed = 2.0f;
    float snapStopSpeed = 0.1f;
    float initialVelocity = 0.0f;
    float snapFactor = 5.0f;
    float flickMaxDuration = 0.3f;
    float flickMaxSpeed = 2.0f;
    bool tapEnabled = true;
    bool dragEnabled = true;
};

// A carousel: its items sit on a ring of slots (a front slot, its two neighbours, and the
// others along the back of an ellipse); dragging turns the ring, a release coasts with
// friction or snaps one item in the flick's direction, and a tap brings the tapped item
// to the front. Ring positions are in items (0 to the item count); at position p item i
// sits at slot i + p. Each item's slot tag (0 front, 1 a neighbour, 2 the back) is
// reported when it changes. The items are children of the view. Main thread only.
class CircularScrollView : public KLTouchable {
public:
    enum State : int { IDLE = 0, DRAGGING = 1, COASTING = 2, SNAPPING = 3 };

    static CircularScrollView* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float delta) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;

    // Replaces the items and lays them out on a new ring at position 0.
    void setItems(const std::vector<Node*>& items, const CircularScrollViewConfig& config = {});
    // Starts snapping the item to the front slot; nothing for a node that is no item.
    void selectItem(Node* item);
    int getMiddleZOrder() const { return _middleZOrder; }

    void setOnItemSlotChanged(std::function<void(Node*, int)> callback)
    {
        _onItemSlotChanged = std::move(callback);
    }
    void setOnItemTapped(std::function<void(Node*, int)> callback) { _onItemTapped = std::move(callback); }
    void setOnAutoScrollStarted(std::function<void()> callback)
    {
        _onAutoScrollStarted = std::move(callback);
    }

    int getState() const { return _state; }
    float getRingPosition() const { return _position; }
    float getTargetPosition() const { return _targetPosition; }
    float getVelocity() const { return _velocity; }
    const std::vector<Node*>& getItems() const { return _items; }
    const std::vector<int>& getItemTags() const { return _itemTags; }
    // The first item, in item order, whose slot tag is 0 (the front slot); null when the
    // carousel has no items or none is in front (during a turn).
    Node* getFirstZeroStateItem() const;
    const Rect& getTouchRect() const { return _touchRect; }

protected:
    struct Slot {
        Vec2 position;
        int zOrder = 0;
        float scale = 1.0f;
        int tag = 2;
    };

    CircularScrollView() = default;

    // Content size, ring centre and touch area for a layout of this offset and scale.
    void layoutFrame(const Vec2& offset, const Vec2& scale);
    void layoutRing(float position);
    // The touch's angle on the ring, in degrees, warped so that the lower half of the
    // circle spans three items.
    float touchAngle(const Vec2& point) const;
    // The signed step from one angle to another, the short way round.
    static float shortAngle(float from, float to);
    float wrap(float position) const;

    bool _tapPending = false;
    std::vector<Slot> _slots;
    std::vector<Node*> _items;
    std::vector<int> _itemTags;
    int _itemCount = 0;
    std::function<void(Node*, int)> _onItemSlotChanged;
    std::function<void(Node*, int)> _onItemTapped;
    std::function<void()> _onAutoScrollStarted;
    Rect _touchRect;
    Vec2 _center;
    int _state = IDLE;
    double _touchStartTime = 0.0;
    float _startAngle = 0.0f;
    float _previousAngle = 0.0f;
    float _lastAngle = 0.0f;
    float _angleOffset = 0.0f;
    float _rotation = 0.0f;
    float _startPosition = 0.0f;
    float _position = 0.0f;
    float _targetPosition = 0.0f;
    float _dragBasePosition = 0.0f;
    float _velocity = 0.0f;
    int _middleZOrder = 0;
    float _sensitivity = 0.5f;
    float _friction = 3.0f;
    float _snapSpeed = 2.0f;
    float _snapStopSpeed = 0.1f;
    float _snapFactor = 5.0f;
    float _flickMaxDuration = 0.3f;
    float _flickMaxSpeed = 2.0f;
    bool _tapEnabled = true;
    bool _dragEnabled = true;
};

} // namespace kiln::extension
