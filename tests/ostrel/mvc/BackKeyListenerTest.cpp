// The back-key listener over the director's real event dispatcher.
#include "ostrel/mvc/BackKeyListener.h"

#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventKeyboard.h"
#include "kiln/base/EventListenerKeyboard.h"
#include "kiln/base/PoolManager.h"
#include "kiln/base/RefPtr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Listener = cvmvc::BackKeyListener;
using kiln::EventKeyboard;
using Key = kiln::EventKeyboard::KeyCode;

class BackKeyListener : public ::testing::Test {
protected:
    void SetUp() override { dispatcher()->setEnabled(true); }
    void TearDown() override
    {
        kiln::PoolManager::getInstance()->getCurrentPool()->clear();
        kiln::Director::destroyInstance();
        kiln::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    static kiln::EventDispatcher* dispatcher() { return kiln::Director::getInstance()->getEventDispatcher(); }

    static void release(Key key)
    {
        EventKeyboard pressed(key, true);
        dispatcher()->dispatchEvent(&pressed);
        EventKeyboard released(key, false);
        dispatcher()->dispatchEvent(&released);
    }
};

TEST_F(BackKeyListener, RunsTheCallbackForItsKeyOnlyAndTakesANewOne)
{
    std::vector<std::string> log;
    kiln::RefPtr<Listener> listener = Listener::create(Key::KEY_ESCAPE, [&] { log.push_back("first"); });
    ASSERT_TRUE(listener);
    EXPECT_TRUE(listener->getKeyboardListener()->isRegistered());

    release(Key::KEY_ESCAPE);
    release(Key::KEY_BACKSPACE);
    listener->setBackKeyCallback([&] { log.push_back("second"); });
    release(Key::KEY_ESCAPE);
    listener->setBackKeyCallback(nullptr);
    release(Key::KEY_ESCAPE);
    EXPECT_EQ(log, (std::vector<std::string> { "first", "second" }));
}

TEST_F(BackKeyListener, DisableSwitchesOffAndUnregisters)
{
    int calls = 0;
    kiln::RefPtr<Listener> listener = Listener::create(Key::KEY_ESCAPE, [&] { ++calls; });
    ASSERT_TRUE(listener);
    kiln::EventListenerKeyboard* keyboard = listener->getKeyboardListener();

    listener->disable();
    EXPECT_FALSE(keyboard->isEnabled());
    EXPECT_FALSE(keyboard->isRegistered());
    release(Key::KEY_ESCAPE);
    EXPECT_EQ(calls, 0);

    // The shell's shutdown order: disable, drop the callback, release.
    listener->disable();
    listener->setBackKeyCallback(nullptr);
    listener = nullptr;
    release(Key::KEY_ESCAPE);
    EXPECT_EQ(calls, 0);
}

TEST_F(BackKeyListener, ReleasingTheListenerTakesItOutOfTheDispatcher)
{
    int calls = 0;
    kiln::RefPtr<Listener> listener = Listener::create(Key::KEY_ESCAPE, [&] { ++calls; });
    ASSERT_TRUE(listener);
    kiln::RefPtr<kiln::EventListenerKeyboard> keyboard(listener->getKeyboardListener());
    listener = nullptr;
    kiln::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_FALSE(keyboard->isRegistered());
    release(Key::KEY_ESCAPE);
    EXPECT_EQ(calls, 0);
}

TEST_F(BackKeyListener, CallbackMayReleaseTheListener)
{
    int calls = 0;
    auto* listener = Listener::create(Key::KEY_ESCAPE, nullptr);
    ASSERT_NE(listener, nullptr);
    listener->retain();
    kiln::PoolManager::getInstance()->getCurrentPool()->clear();
    listener->setBackKeyCallback([&] {
        ++calls;
        listener->disable();
        listener->release();
    });
    release(Key::KEY_ESCAPE);
    release(Key::KEY_ESCAPE);
    EXPECT_EQ(calls, 1);
}

} // namespace
