#include "kiln/2d/KLTouchableAllAtOnce.h"

#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"

namespace kiln {

KLTouchableAllAtOnce* KLTouchableAllAtOnce::create()
{
    auto* node = new KLTouchableAllAtOnce();
    if (!node->init()) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

KLTouchableAllAtOnce::KLTouchableAllAtOnce()
{
    registerTouchListener();
}

KLTouchableAllAtOnce::~KLTouchableAllAtOnce()
{
    unregisterTouchListener();
}

void KLTouchableAllAtOnce::onTouchesBegan(const std::vector<Touch*>& /*touches*/, Event* /*event*/) { }

void KLTouchableAllAtOnce::onTouchesMoved(const std::vector<Touch*>& /*touches*/, Event* /*event*/) { }

void KLTouchableAllAtOnce::onTouchesEnded(const std::vector<Touch*>& /*touches*/, Event* /*event*/) { }

void KLTouchableAllAtOnce::onTouchesCancelled(const std::vector<Touch*>& /*touches*/, Event* /*event*/) { }

void KLTouchableAllAtOnce::registerTouchListener()
{
    if (_touchListener)
        return;
    EventListenerTouchAllAtOnce* listener = EventListenerTouchAllAtOnce::create();
    if (!listener)
        return;
    listener->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
    listener->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) { onTouchesMoved(t, e); };
    listener->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
    listener->onTouchesCancelled
        = [this](const std::vector<Touch*>& t, Event* e) { onTouchesCancelled(t, e); };
    listener->retain();
    _touchListener = listener;
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void KLTouchableAllAtOnce::unregisterTouchListener()
{
    if (!_touchListener)
        return;
    Director::getInstance()->getEventDispatcher()->removeEventListener(_touchListener);
    _touchListener->release();
    _touchListener = nullptr;
}

} // namespace kiln
