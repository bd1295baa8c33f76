#include "kiln/2d/Layer.h"

#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerAcceleration.h"
#include "kiln/base/EventListenerKeyboard.h"
#include "kiln/base/EventListenerTouch.h"

#include <cstdio>

namespace kiln {

Layer* Layer::create()
{
    return createAutoreleased(new Layer(), [](Layer* layer) { return layer->init(); });
}

Layer::Layer()
{
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Layer::~Layer()
{
    dropListener(_touchListener);
    dropListener(_keyboardListener);
    dropListener(_accelerationListener);
}

std::string Layer::getDescription() const
{
    char text[64];
    std::snprintf(text, sizeof(text), "<Layer | Tag = %d>", _tag);
    return text;
}

bool Layer::init()
{
    setContentSize(_director->getWinSize());
    return true;
}

void Layer::dropListener(EventListener*& listener)
{
    if (!listener)
        return;
    _eventDispatcher->removeEventListener(listener);
    listener->release();
    listener = nullptr;
}

bool Layer::onTouchBegan(Touch* /*touch*/, Event* /*event*/)
{
    return true;
}

void Layer::onTouchMoved(Touch* /*touch*/, Event* /*event*/) { }
void Layer::onTouchEnded(Touch* /*touch*/, Event* /*event*/) { }
void Layer::onTouchCancelled(Touch* /*touch*/, Event* /*event*/) { }
void Layer::onTouchesBegan(const std::vector<Touch*>& /*touches*/, Event* /*event*/) { }
void Layer::onTouchesMoved(const std::vector<Touch*>& /*touches*/, Event* /*event*/) { }
void Layer::onTouchesEnded(const std::vector<Touch*>& /*touches*/, Event* /*event*/) { }
void Layer::onTouchesCancelled(const std::vector<Touch*>& /*touches*/, Event* /*event*/) { }
void Layer::onAcceleration(Acceleration* /*acceleration*/, Event* /*event*/) { }
void Layer::onKeyPressed(EventKeyboard::KeyCode /*keyCode*/, Event* /*event*/) { }
void Layer::onKeyReleased(EventKeyboard::KeyCode /*keyCode*/, Event* /*event*/) { }

void Layer::setTouchEnabled(bool enabled)
{
    if (enabled == _touchEnabled)
        return;
    _touchEnabled = enabled;
    if (!enabled) {
        dropListener(_touchListener);
        return;
    }
    if (_touchListener)
        return;
    // The lambdas call the virtual handlers at call time, so a subclass's overrides apply.
    if (_touchMode == ALL_AT_ONCE) {
        EventListenerTouchAllAtOnce* listener = EventListenerTouchAllAtOnce::create();
        listener->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
        listener->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) { onTouchesMoved(t, e); };
        listener->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
        listener->onTouchesCancelled
            = [this](const std::vector<Touch*>& t, Event* e) { onTouchesCancelled(t, e); };
        _touchListener = listener;
    } else {
        EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(_swallowsTouches);
        listener->setExclusiveTouch(_exclusiveTouch);
        listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        _touchListener = listener;
    }
    _touchListener->retain();
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
}

void Layer::setTouchMode(int32_t mode)
{
    if (mode == _touchMode)
        return;
    _touchMode = mode;
    if (_touchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void Layer::setSwallowsTouches(bool swallowsTouches)
{
    if (swallowsTouches == _swallowsTouches)
        return;
    _swallowsTouches = swallowsTouches;
    if (_touchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void Layer::setExclusiveTouch(bool exclusive)
{
    if (exclusive == _exclusiveTouch)
        return;
    _exclusiveTouch = exclusive;
    if (_touchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void Layer::setKeyboardEnabled(bool enabled)
{
    if (enabled == _keyboardEnabled)
        return;
    _keyboardEnabled = enabled;
    dropListener(_keyboardListener);
    if (!enabled)
        return;
    EventListenerKeyboard* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [this](EventKeyboard::KeyCode key, Event* e) { onKeyPressed(key, e); };
    listener->onKeyReleased = [this](EventKeyboard::KeyCode key, Event* e) { onKeyReleased(key, e); };
    listener->retain();
    _keyboardListener = listener;
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
}

void Layer::setAccelerometerEnabled(bool enabled)
{
    if (enabled == _accelerometerEnabled)
        return;
    _accelerometerEnabled = enabled;
    dropListener(_accelerationListener);
    if (!enabled)
        return;
    EventListenerAcceleration* listener
        = EventListenerAcceleration::create([this](Acceleration* a, Event* e) { onAcceleration(a, e); });
    listener->retain();
    _accelerationListener = listener;
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
}

void Layer::setAccelerometerInterval(double /*interval*/) { }

} // namespace kiln
