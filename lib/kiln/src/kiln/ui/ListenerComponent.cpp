#include "kiln/ui/ListenerComponent.h"

#include "kiln/2d/Node.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/Touch.h"

namespace kiln::ui {

ListenerComponent* ListenerComponent::create(
    Node* parent, const std::string& url, const OpenUrlHandler& handleOpenUrl)
{
    auto* component = new ListenerComponent(parent, url, handleOpenUrl);
    component->autorelease();
    return component;
}

ListenerComponent::ListenerComponent(
    Node* parent, const std::string& url, const OpenUrlHandler& handleOpenUrl)
    : _parent(parent)
    , _url(url)
    , _handleOpenUrl(handleOpenUrl)
{
    setName(COMPONENT_NAME);
    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    _touchListener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    _touchListener->setSwallowTouches(true);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(_touchListener, -1);
    _touchListener->retain();
}

ListenerComponent::~ListenerComponent()
{
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher())
        dispatcher->removeEventListener(_touchListener);
    _touchListener->release();
}

bool ListenerComponent::onTouchBegan(Touch* touch, Event*)
{
    const Vec2 local = _parent->convertToNodeSpace(touch->getLocation());
    const Size& size = _parent->getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

void ListenerComponent::onTouchEnded(Touch*, Event*)
{
    if (_handleOpenUrl)
        _handleOpenUrl(_url);
}

} // namespace kiln::ui
