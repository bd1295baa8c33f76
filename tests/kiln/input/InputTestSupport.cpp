#include "InputTestSupport.h"

#include "kiln/2d/Scene.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/Director.h"
#include "kiln/base/PoolManager.h"

namespace kiln::test {

void InputFixture::SetUp()
{
    Director* director = Director::getInstance();
    director->getEventDispatcher()->setEnabled(true);
    _scene = Scene::create();
    _scene->retain();
    // One frame switches the director to the scene, which enters it.
    director->runWithScene(_scene);
    director->drawScene();
    ASSERT_EQ(director->getRunningScene(), _scene);
}

void InputFixture::TearDown()
{
    PoolManager::getInstance()->getCurrentPool()->clear();
    _scene->release();
    _scene = nullptr;
    Director::destroyInstance();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

EventDispatcher* InputFixture::dispatcher() const
{
    return Director::getInstance()->getEventDispatcher();
}

TouchSequence::TouchSequence(int count, int firstId)
{
    for (int i = 0; i < count; ++i) {
        auto* touch = new Touch();
        touch->setTouchInfo(firstId + i, 10.0f * i, 20.0f * i);
        _touches.push_back(touch);
    }
}

TouchSequence::~TouchSequence()
{
    for (Touch* touch : _touches)
        touch->release();
}

void TouchSequence::dispatch(EventDispatcher* dispatcher, EventTouch::EventCode code)
{
    EventTouch event;
    event.setEventCode(code);
    event.setTouches(_touches);
    dispatcher->dispatchEvent(&event);
}

} // namespace kiln::test
