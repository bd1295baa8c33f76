#include "kiln/extensions/KLLayerTouchSwallow.h"

#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"

#include <algorithm>

namespace kiln::extension {

KLLayerTouchSwallow* KLLayerTouchSwallow::create()
{
    auto* layer = new KLLayerTouchSwallow();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

KLLayerTouchSwallow::~KLLayerTouchSwallow()
{
    if (swallowListener) {
        if (EventDispatcher* dispatcher = getEventDispatcher())
            dispatcher->removeEventListener(swallowListener);
        swallowListener->release();
        swallowListener = nullptr;
    }
}

bool KLLayerTouchSwallow::init()
{
    if (!LayerColor::init())
        return false;
    passTouches = false;
    auto* listener = EventListenerTouchOneByOne::create();
    if (!listener)
        return false;
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->setSwallowTouches(true);
    listener->setExclusiveTouch(true);
    listener->retain();
    swallowListener = listener;
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    setOpacityFactor(0.0f);
    setOpacity(255);
    setColor(Color3B(0, 0, 0));
    return true;
}

bool KLLayerTouchSwallow::onTouchBegan(Touch* /*touch*/, Event* /*event*/)
{
    return !passTouches;
}

void KLLayerTouchSwallow::setOpacity(uint8_t opacity)
{
    requestedOpacity = opacity;
    const float scaled = std::min(255.0f, static_cast<float>(opacity) * opacityFactor);
    LayerColor::setOpacity(static_cast<uint8_t>(scaled));
}

void KLLayerTouchSwallow::setOpacityFactor(float factor)
{
    opacityFactor = factor;
    setOpacity(requestedOpacity);
}

void KLLayerTouchSwallow::setTouchPassThrough(bool pass)
{
    if (pass == passTouches)
        return;
    passTouches = pass;
    if (!swallowListener)
        return;
    if (pass)
        getEventDispatcher()->removeEventListener(swallowListener);
    else
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallowListener, this);
}

} // namespace kiln::extension
