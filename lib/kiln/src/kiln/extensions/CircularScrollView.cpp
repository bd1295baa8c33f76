#include "kiln/extensions/CircularScrollView.h"

#include "kiln/base/Director.h"
#include "kiln/base/Touch.h"

#include <algorithm>
#include <cmath>

namespace kiln::extension {

namespace {

constexpr float kPi = 3.14159265358979323846f;

double nowSeconds()
{
    return std::chrono::duration<double>(Director::now().time_since_epoch()).count();
}

float sign(float value)
{
    return static_cast<float>((value > 0) - (value < 0));
}

} // namespace

CircularScrollView* CircularScrollView::create()
{
    auto* view = new CircularScrollView();
    if (view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool CircularScrollView::init()
{
    KLTouchable::init();
    layoutFrame(Vec2(0, 0), Vec2(1, 1));
    return true;
}

void CircularScrollView::onEnter()
{
    KLTouchable::onEnter();
    scheduleUpdate();
}

void CircularScrollView::onExit()
{
    unscheduleUpdate();
    KLTouchable::onExit();
}

// ---- layout ----

void CircularScrollView::layoutFrame(const Vec2& offset, const Vec2& scale)
{
    const Size visible = Director::getInstance()->getVisibleSize();
    const Size size(visible.width * scale.x, visible.height * scale.y);
    setContentSize(size);
    _center = Vec2(size.width / 2, size.height / 2) + offset;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    for (const Node* node = this; node != nullptr; node = node->getParent()) {
        scaleX *= node->getScaleX();
        scaleY *= node->getScaleY();
    }
    _touchRect = Rect(0, 0, size.width * scaleX, size.height * scaleY);
}

void CircularScrollView::setItems(const std::vector<Node*>& items, const CircularScrollViewConfig& config)
{
    // The items may be children already: keep them alive while the children go.
    for (Node* item : items)
        item->retain();
    _slots.clear();
    _items.clear();
    _itemTags.clear();
    removeAllChildren();
    layoutFrame(config.offset, config.scale);

    const int n = static_cast<int>(items.size());
    _itemCount = n;
    if (n > 0) {
        // The back slots share a quarter turn; with three items or fewer there are none.
        const float step = n > 3 ? (kPi / 2) / static_cast<float>(n - 3) : 0.0f;
        const float fade = std::clamp(1.0f - static_cast<float>(n - 10) / static_cast<float>(n), 0.0f, 1.0f);
        float angle = step / 2 + 5 * kPi / 4;
        int largestZ = 0;
        for (int i = 0; i < n; ++i) {
            Node* item = items[static_cast<size_t>(i)];
            Slot slot;
            slot.position.x = config.offset.x - std::cos(angle) * config.radius * config.scale.x;
            slot.position.y = -std::sin(angle) * config.radius * config.verticalSquash * config.scale.y
                - config.verticalOffset + config.offset.y;
            slot.zOrder
                = static_cast<int>(std::lround(std::fabs(static_cast<float>(n) / 2 - static_cast<float>(i))));
            item->setLocalZOrder(slot.zOrder);
            addChild(item);
            if (i > 1 && i < n - 1) {
                slot.tag = 2;
                slot.scale = fade
                    - slot.position.y * config.scaleFalloff * fade / (config.radius * config.verticalSquash);
                angle += step;
            } else {
                slot.scale = 1.0f;
            }
            _items.push_back(item);
            _slots.push_back(slot);
            _itemTags.push_back(3);
            largestZ = std::max(largestZ, slot.zOrder);
        }
        _slots[0].position = config.frontPosition;
        _slots[0].scale = config.frontScale;
        _slots[0].tag = 0;
        if (n >= 2) {
            _slots[1].position = config.secondPosition;
            _slots[1].scale = config.secondScale;
            _slots[1].tag = 1;
        }
        if (n >= 3) {
            _slots[static_cast<size_t>(n - 1)].position = config.lastPosition;
            _slots[static_cast<size_t>(n - 1)].scale = config.lastScale;
            _slots[static_cast<size_t>(n - 1)].tag = 1;
        }
        _middleZOrder = largestZ / 2;
        _position = 0.0f;
        layoutRing(0.0f);
    } else {
        _middleZOrder = 0;
        _position = 0.0f;
    }
    _sensitivity = config.sensitivity;
    _friction = config.friction;
    _snapSpeed = config.snapSpeed;
    _snapStopSpeed = config.snapStopSpeed;
    _snapFactor = config.snapFactor;
    _flickMaxDuration = config.flickMaxDuration;
    _flickMaxSpeed = config.flickMaxSpeed;
    _tapEnabled = config.tapEnabled;
    _dragEnabled = config.dragEnabled;
    _velocity = n > 0 ? config.initialVelocity : 0.0f;
    _state = _velocity != 0.0f ? COASTING : IDLE;
    for (Node* item : items)
        item->release();
}

void CircularScrollView::layoutRing(float position)
{
    const int n = static_cast<int>(_items.size());
    if (n == 0)
        return;
    if (position < 0)
        position += static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        const float s = static_cast<float>(i) + position;
        const float low = std::floor(s);
        const float t = s - low;
        const int a = ((static_cast<int>(low) % n) + n) % n;
        const int b = ((static_cast<int>(std::ceil(s)) % n) + n) % n;
        const Slot& from = _slots[static_cast<size_t>(a)];
        const Slot& to = _slots[static_cast<size_t>(b)];
        const Slot& nearer = t < 0.5f ? from : to;
        Node* item = _items[static_cast<size_t>(i)];
        item->setPosition(from.position + (to.position - from.position) * t);
        item->setScale(from.scale + (to.scale - from.scale) * t);
        item->setLocalZOrder(nearer.zOrder);
        if (_itemTags[static_cast<size_t>(i)] != nearer.tag) {
            _itemTags[static_cast<size_t>(i)] = nearer.tag;
            if (_onItemSlotChanged)
                _onItemSlotChanged(item, nearer.tag);
        }
    }
}

float CircularScrollView::wrap(float position) const
{
    const float n = static_cast<float>(_items.size());
    if (n <= 0)
        return 0.0f;
    position = std::fmod(position, n);
    return position < 0 ? position + n : position;
}

// ---- touches ----

float CircularScrollView::touchAngle(const Vec2& point) const
{
    const int n = std::max(1, static_cast<int>(_items.size()));
    const float third = static_cast<float>(1080 / n); // three items' share of the circle
    const float a = std::atan2(point.y - _center.y, point.x - _center.x) * 180.0f / kPi;
    float b = 0.0f;
    if (a > 0) {
        b = 90 - (360 - third) / 180 * (90 - a);
        if (b > 180)
            b -= 360;
    } else {
        b = (a + 90) * third / 180 - 90;
    }
    return b < 0 ? b + 360 : b;
}

float CircularScrollView::shortAngle(float from, float to)
{
    float step = to - from;
    const float around = 360 - std::max(from, to) + std::min(from, to);
    if (std::fabs(step) > around)
        step = -sign(step) * around;
    return step;
}

bool CircularScrollView::onTouchBegan(Touch* touch, Event* /*event*/)
{
    if (_items.empty() || !_touchRect.containsPoint(touch->getLocation()))
        return false;
    if (_tapEnabled)
        _tapPending = true;
    if (!_dragEnabled)
        return _tapEnabled;
    const float n = static_cast<float>(_items.size());
    _touchStartTime = nowSeconds();
    _startAngle = _lastAngle = touchAngle(touch->getLocation());
    _startPosition = _dragBasePosition = _position;
    _angleOffset = 360 - (n - _position) * 360 / n;
    return true;
}

void CircularScrollView::onTouchMoved(Touch* touch, Event* /*event*/)
{
    _tapPending = false;
    if (!_dragEnabled || _items.empty())
        return;
    const float n = static_cast<float>(_items.size());
    _state = DRAGGING;
    _dragBasePosition = _position < 0 ? _position + n : _position;
    const float angle = touchAngle(touch->getLocation());
    const float step = shortAngle(_lastAngle, angle);
    _previousAngle = _lastAngle;
    _lastAngle = angle;
    _position = std::fmod(n * step / 360 * _sensitivity + _dragBasePosition, n);
    layoutRing(_position);
}

void CircularScrollView::onTouchEnded(Touch* touch, Event* /*event*/)
{
    if (_items.empty())
        return;
    if (_tapPending) {
        _tapPending = false;
        for (size_t i = 0; i < _items.size(); ++i) {
            Node* item = _items[i];
            Rect box = item->getBoundingBox();
            box.origin = convertToWorldSpace(box.origin);
            if (box.containsPoint(touch->getLocation())) {
                if (_onItemTapped)
                    _onItemTapped(item, _itemTags[i]);
                selectItem(item);
                return;
            }
        }
        return;
    }
    if (!_dragEnabled)
        return;
    if (_onAutoScrollStarted)
        _onAutoScrollStarted();
    const float n = static_cast<float>(_items.size());
    const float angle = shortAngle(_startAngle, _lastAngle);
    // A release in the instant of the press has no measurable time; count a millisecond.
    const double elapsed = std::max(nowSeconds() - _touchStartTime, 1e-3);
    _velocity = static_cast<float>(std::fmod(n * angle / 360, n) * _sensitivity / elapsed);
    if (elapsed < _flickMaxDuration && std::fabs(_velocity) < _flickMaxSpeed) {
        _targetPosition = wrap(std::round(_position) + sign(_velocity));
        _state = SNAPPING;
    } else {
        _state = COASTING;
    }
}

void CircularScrollView::selectItem(Node* item)
{
    const auto found = std::find(_items.begin(), _items.end(), item);
    if (found == _items.end())
        return;
    if (_onAutoScrollStarted)
        _onAutoScrollStarted();
    const int n = static_cast<int>(_items.size());
    const int index = static_cast<int>(found - _items.begin());
    _targetPosition = static_cast<float>((n - index) % n);
    _state = SNAPPING;
}

// ---- frame ----

void CircularScrollView::update(float delta)
{
    KLTouchable::update(delta);
    if (_items.empty() || _state == IDLE || _state == DRAGGING)
        return;
    const float n = static_cast<float>(_items.size());
    if (_state == COASTING) {
        _velocity -= _velocity * _friction * delta;
        const float next = _velocity > 0 ? std::ceil(_position) : std::floor(_position);
        if (std::fabs(_velocity) < _snapSpeed && std::fabs(next - _position) < 1.0f) {
            _targetPosition = wrap(next);
            _state = SNAPPING;
        }
    } else if (_state == SNAPPING) {
        float distance = _targetPosition - _position;
        if (distance > n / 2)
            distance -= n;
        else if (distance < -n / 2)
            distance += n;
        _velocity = distance * _snapFactor;
        if (std::fabs(_velocity) < _snapStopSpeed) {
            _velocity = 0.0f;
            _state = IDLE;
            _position = _targetPosition;
            return;
        }
    }
    _position = wrap(_position + delta * _velocity);
    layoutRing(_position);
}

Node* CircularScrollView::getFirstZeroStateItem() const
{
    const size_t count = std::min(_items.size(), _itemTags.size());
    for (size_t i = 0; i < count; ++i) {
        if (_itemTags[i] == 0)
            return _items[i];
    }
    return nullptr;
}

} // namespace kiln::extension
