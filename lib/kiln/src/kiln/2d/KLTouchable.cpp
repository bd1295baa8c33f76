#include "kiln/2d/KLTouchable.h"

#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"

namespace kiln {

KLTouchable* KLTouchable::create()
{
    auto* node = new KLTouchable();
    if (!node->init()) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

KLTouchable::KLTouchable()
{
    registerTouchListener();
}

KLTouchable::~KLTouchable()
{
    unregisterTouchListener();
}

bool KLTouchable::onTouchBegan(Touch* /*touch*/, Event* /*event*/)
{
    return false;
}

void KLTouchable::onTouchMoved(Touch* /*touch*/, Event* /*event*/) { }

void KLTouchable::onTouchEnded(Touch* /*touch*/, Event* /*event*/) { }

void KLTouchable::onTouchCancelled(Touch* /*touch*/, Event* /*event*/) { }

void KLTouchable::registerTouchListener()
{
    if (_touchListener)
        return;
    EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
    if (!listener)
        return;
    listener->setSwallowTouches(true);
    listener->setExclusiveTouch(true);
    // The lambdas call the virtual handlers at call time, so overrides of a subclass
    // apply although the binding happens in this constructor.
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    listener->retain();
    _touchListener = listener;
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void KLTouchable::unregisterTouchListener()
{
    if (!_touchListener)
        return;
    Director::getInstance()->getEventDispatcher()->removeEventListener(_touchListener);
    _touchListener->release();
    _touchListener = nullptr;
}

} // namespace kiln
