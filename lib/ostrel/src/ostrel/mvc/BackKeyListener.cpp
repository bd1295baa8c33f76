#include "ostrel/mvc/BackKeyListener.h"

#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerKeyboard.h"
#include "kiln/base/RefPtr.h"

#include <utility>

namespace cvmvc {

BackKeyListener* BackKeyListener::create(
    kiln::EventKeyboard::KeyCode key, std::function<void()> callback, int fixedPriority)
{
    auto* listener = new BackKeyListener(key, std::move(callback));
    if (!listener->init(fixedPriority)) {
        delete listener;
        return nullptr;
    }
    listener->autorelease();
    return listener;
}

BackKeyListener::BackKeyListener(kiln::EventKeyboard::KeyCode key, std::function<void()> callback)
    : key(key)
    , callback(std::move(callback))
{
}

bool BackKeyListener::init(int fixedPriority)
{
    keyboardListener = kiln::EventListenerKeyboard::create();
    if (keyboardListener == nullptr)
        return false;
    keyboardListener->retain();
    keyboardListener->onKeyReleased
        = [this](kiln::EventKeyboard::KeyCode code, kiln::Event*) { onKeyReleased(code); };
    kiln::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        keyboardListener, fixedPriority);
    return keyboardListener->isRegistered();
}

BackKeyListener::~BackKeyListener()
{
    // The dispatcher may serve the listener after this object is gone otherwise.
    disable();
    if (keyboardListener != nullptr) {
        keyboardListener->onKeyReleased = nullptr;
        keyboardListener->release();
    }
}

void BackKeyListener::setBackKeyCallback(std::function<void()> callback)
{
    this->callback = std::move(callback);
}

void BackKeyListener::disable()
{
    if (keyboardListener == nullptr)
        return;
    keyboardListener->setEnabled(false);
    if (keyboardListener->isRegistered())
        kiln::Director::getInstance()->getEventDispatcher()->removeEventListener(keyboardListener);
}

void BackKeyListener::onKeyReleased(kiln::EventKeyboard::KeyCode code)
{
    if (code != key || !callback)
        return;
    // The callback may replace itself or release this listener.
    kiln::RefPtr<BackKeyListener> keep(this);
    std::function<void()> run = callback;
    run();
}

} // namespace cvmvc
