// The counted input lock switches the engine's event dispatch off and on once.
#include "ostrel/platform/InputLock.h"

#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"

#include <gtest/gtest.h>

namespace {

TEST(WebBrowser, InputLockSwitchesTheDirectorsDispatchOnce)
{
    kiln::EventDispatcher* dispatcher = kiln::Director::getInstance()->getEventDispatcher();
    dispatcher->setEnabled(true);
    ostrel::blockInput();
    ostrel::blockInput();
    EXPECT_FALSE(dispatcher->isEnabled());
    EXPECT_EQ(ostrel::inputLockCount(), 2);
    ostrel::unblockInput();
    EXPECT_FALSE(dispatcher->isEnabled());
    ostrel::unblockInput();
    EXPECT_TRUE(dispatcher->isEnabled());
    ostrel::unblockInput(); // unbalanced: ignored
    EXPECT_EQ(ostrel::inputLockCount(), 0);
    EXPECT_TRUE(dispatcher->isEnabled());

    // An installed handler takes the place of the director's dispatcher.
    std::vector<bool> switches;
    ostrel::setInputLockHandler([&](bool enabled) { switches.push_back(enabled); });
    ostrel::blockInput();
    ostrel::unblockInput();
    EXPECT_EQ(switches, (std::vector<bool> { false, true }));
    EXPECT_TRUE(dispatcher->isEnabled());
    ostrel::setInputLockHandler({});
    kiln::Director::destroyInstance();
}

} // namespace
