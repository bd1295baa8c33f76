#include "kiln/extensions/Control.h"

#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/Touch.h"

namespace kiln::extension {

Control* Control::create()
{
    return createAutoreleased(new Control(), [](Control* control) { return control->init(); });
}

Control::~Control()
{
    _dispatchTable.clear();
    // Only this node's listeners: its children keep theirs.
    _eventDispatcher->removeEventListenersForTarget(this, false);
    if (_controlTouchListener) {
        _controlTouchListener->release();
        _controlTouchListener = nullptr;
    }
}

bool Control::init()
{
    if (!Layer::init()) {
        return false;
    }
    _state = State::NORMAL;
    setEnabled(true);
    setSelected(false);
    setHighlighted(false);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->setExclusiveTouch(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    listener->retain();
    _controlTouchListener = listener;
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void Control::setEnabled(bool enabled)
{
    _enabled = enabled;
    _state = enabled ? State::NORMAL : State::DISABLED;
    needsLayout();
}

void Control::setSelected(bool selected)
{
    _selected = selected;
    _state = selected ? State::SELECTED : State::NORMAL;
    needsLayout();
}

void Control::setHighlighted(bool highlighted)
{
    _highlighted = highlighted;
    needsLayout();
}

Vector<Invocation*>& Control::dispatchListforControlEvent(EventType event)
{
    auto& list = _dispatchTable[static_cast<int>(event)];
    if (!list) {
        list = std::make_unique<Vector<Invocation*>>();
    }
    return *list;
}

void Control::sendActionsForControlEvents(EventType events)
{
    retain();
    for (int i = 0; i < kEventCount; ++i) {
        const int bit = 1 << i;
        if ((static_cast<int>(events) & bit) == 0) {
            continue;
        }
        // A handler may add or remove pairs: fire the pairs registered when the event came.
        const Vector<Invocation*> invocations(dispatchListforControlEvent(static_cast<EventType>(bit)));
        for (Invocation* invocation : invocations) {
            invocation->invoke(this);
        }
    }
    release();
}

void Control::addTargetWithActionForControlEvents(
    Ref* target, Handler action, EventType events, const std::string& name)
{
    for (int i = 0; i < kEventCount; ++i) {
        const int bit = 1 << i;
        if (static_cast<int>(events) & bit) {
            addTargetWithActionForControlEvent(target, action, static_cast<EventType>(bit), name);
        }
    }
}

void Control::addTargetWithActionForControlEvent(
    Ref* target, Handler action, EventType event, const std::string& name)
{
    dispatchListforControlEvent(event).pushBack(
        Invocation::create(target, action, static_cast<int>(event), name));
}

void Control::removeTargetWithActionForControlEvents(Ref* target, Handler action, EventType events)
{
    for (int i = 0; i < kEventCount; ++i) {
        const int bit = 1 << i;
        if (static_cast<int>(events) & bit) {
            removeTargetWithActionForControlEvent(target, action, static_cast<EventType>(bit));
        }
    }
}

void Control::removeTargetWithActionForControlEvent(Ref* target, Handler action, EventType event)
{
    Vector<Invocation*>& list = dispatchListforControlEvent(event);
    if (!target && !action) {
        list.clear();
        return;
    }
    for (auto it = list.begin(); it != list.end();) {
        Invocation* invocation = *it;
        const bool targetMatches = !target || invocation->getTarget() == target;
        const bool actionMatches = !action || invocation->getAction() == action;
        if (targetMatches && actionMatches) {
            it = list.erase(it);
        } else {
            ++it;
        }
    }
}

Vec2 Control::getTouchLocation(Touch* touch)
{
    return convertToNodeSpace(touch->getLocation());
}

bool Control::isTouchInside(Touch* touch)
{
    if (!_parent) {
        return false;
    }
    const Vec2 location = _parent->convertToNodeSpace(touch->getLocation());
    const Rect box = getBoundingBox();
    return box.containsPoint(location);
}

void Control::setOpacityModifyRGB(bool modify)
{
    _isOpacityModifyRGB = modify;
    for (Node* child : _children) {
        child->setOpacityModifyRGB(modify);
    }
}

bool Control::onTouchBegan(Touch*, Event*)
{
    return false;
}

void Control::onTouchMoved(Touch*, Event*) { }

void Control::onTouchEnded(Touch*, Event*) { }

void Control::onTouchCancelled(Touch*, Event*) { }

bool Control::hasVisibleParents() const
{
    return hasVisibleAncestors();
}

} // namespace kiln::extension
