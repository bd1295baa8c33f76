// Listener kinds on their own: which ones may be registered, the state-change
// callback, cancelling claimed touches, and clones.
#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/EventCustom.h"
#include "kiln/base/EventKeyboard.h"
#include "kiln/base/EventListenerCustom.h"
#include "kiln/base/EventListenerKeyboard.h"
#include "kiln/base/EventListenerMouse.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/PoolManager.h"
#include "kiln/base/Touch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace kiln;

class EventListeners : public ::testing::Test {
protected:
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }
};

TEST_F(EventListeners, AvailabilityFollowsTheCallbacksOfEachKind)
{
    auto* oneByOne = EventListenerTouchOneByOne::create();
    EXPECT_FALSE(oneByOne->checkAvailable());
    oneByOne->onTouchEnded = [](Touch*, Event*) {};
    EXPECT_FALSE(oneByOne->checkAvailable()) << "only the began callback makes it usable";
    oneByOne->onTouchBegan = [](Touch*, Event*) { return true; };
    EXPECT_TRUE(oneByOne->checkAvailable());

    auto* allAtOnce = EventListenerTouchAllAtOnce::create();
    EXPECT_FALSE(allAtOnce->checkAvailable());
    allAtOnce->onTouchesCancelled = [](const std::vector<Touch*>&, Event*) {};
    EXPECT_TRUE(allAtOnce->checkAvailable());

    auto* keyboard = EventListenerKeyboard::create();
    EXPECT_FALSE(keyboard->checkAvailable());
    keyboard->onKeyReleased = [](EventKeyboard::KeyCode, Event*) {};
    EXPECT_TRUE(keyboard->checkAvailable());

    EXPECT_TRUE(EventListenerMouse::create()->checkAvailable());
    EXPECT_FALSE(EventListenerCustom::create("x", nullptr)->checkAvailable());
    EXPECT_TRUE(EventListenerCustom::create("x", [](EventCustom*) {})->checkAvailable());

    EXPECT_EQ(oneByOne->getListenerID(), "__cc_touch_one_by_one");
    EXPECT_EQ(allAtOnce->getListenerID(), "__cc_touch_all_at_once");
    EXPECT_EQ(keyboard->getListenerID(), "__cc_keyboard");
    EXPECT_EQ(EventListenerMouse::create()->getListenerID(), "__cc_mouse");
    EXPECT_EQ(EventListenerCustom::create("name", [](EventCustom*) {})->getListenerID(), "name");
}

TEST_F(EventListeners, StateChangeCallbackRunsOnlyOnChangesAfterStoring)
{
    auto* listener = EventListenerMouse::create();
    EXPECT_TRUE(listener->isPaused()) << "a new listener is paused until registered";
    std::vector<bool> seen;
    listener->_onStateChanged = [&] { seen.push_back(listener->isPaused()); };
    listener->setPaused(true);
    listener->setEnabled(true);
    listener->setRegistered(false);
    EXPECT_TRUE(seen.empty());
    listener->setPaused(false);
    listener->setEnabled(false);
    listener->setRegistered(true);
    EXPECT_EQ(seen, (std::vector<bool> { false, false, false }));
}

TEST_F(EventListeners, CancellingClaimedTouchesReportsEachWithANullEvent)
{
    Touch touches[3];
    auto* oneByOne = EventListenerTouchOneByOne::create();
    std::vector<std::pair<Touch*, Event*>> cancelled;
    oneByOne->onTouchCancelled = [&](Touch* t, Event* e) { cancelled.emplace_back(t, e); };
    for (Touch& t : touches)
        oneByOne->addClaimedTouch(&t);
    oneByOne->cancelClaimedTouches();
    ASSERT_EQ(cancelled.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cancelled[i].first, &touches[i]);
        EXPECT_EQ(cancelled[i].second, nullptr);
    }
    EXPECT_TRUE(oneByOne->getClaimedTouches().empty());

    auto* allAtOnce = EventListenerTouchAllAtOnce::create();
    int calls = 0;
    size_t lastCount = 99;
    allAtOnce->onTouchesCancelled = [&](const std::vector<Touch*>& list, Event* e) {
        ++calls;
        lastCount = list.size();
        EXPECT_EQ(e, nullptr);
    };
    allAtOnce->cancelClaimedTouches();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(lastCount, 0u);
}

TEST_F(EventListeners, ClonesCopyCallbacksAndOneByOneStateOnly)
{
    Touch touch;
    auto* oneByOne = EventListenerTouchOneByOne::create();
    int began = 0;
    oneByOne->onTouchBegan = [&](Touch*, Event*) { return ++began > 0; };
    oneByOne->setSwallowTouches(true);
    oneByOne->setExclusiveTouch(true);
    oneByOne->addClaimedTouch(&touch);
    auto* copy = oneByOne->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isSwallowTouches());
    EXPECT_TRUE(copy->isExclusiveTouch());
    EXPECT_EQ(copy->getClaimedTouches().size(), 1u);
    copy->onTouchBegan(&touch, nullptr);
    EXPECT_EQ(began, 1);

    auto* allAtOnce = EventListenerTouchAllAtOnce::create();
    allAtOnce->onTouchesBegan = [](const std::vector<Touch*>&, Event*) {};
    allAtOnce->addClaimedTouch(&touch);
    auto* allCopy = allAtOnce->clone();
    EXPECT_TRUE(allCopy->checkAvailable());
    EXPECT_TRUE(allCopy->getClaimedTouches().empty());

    int custom = 0;
    auto* customListener = EventListenerCustom::create("ping", [&](EventCustom*) { ++custom; });
    auto* customCopy = customListener->clone();
    EventCustom event("ping");
    customCopy->getOnEvent()(&event);
    EXPECT_EQ(custom, 1);
    EXPECT_EQ(customCopy->getListenerID(), "ping");
}

TEST_F(EventListeners, KeyboardAndMouseListenersRouteByEventFields)
{
    auto* keyboard = EventListenerKeyboard::create();
    std::vector<int> pressed;
    std::vector<int> released;
    keyboard->onKeyPressed
        = [&](EventKeyboard::KeyCode code, Event*) { pressed.push_back(static_cast<int>(code)); };
    keyboard->onKeyReleased
        = [&](EventKeyboard::KeyCode code, Event*) { released.push_back(static_cast<int>(code)); };
    EventKeyboard down(EventKeyboard::KeyCode::KEY_A, true);
    EventKeyboard up(EventKeyboard::KeyCode::KEY_ENTER, false);
    keyboard->getOnEvent()(&down);
    keyboard->getOnEvent()(&up);
    EXPECT_EQ(pressed, std::vector<int> { 124 });
    EXPECT_EQ(released, std::vector<int> { 164 });

    auto* mouse = EventListenerMouse::create();
    std::vector<int> types;
    mouse->onMouseDown = [&](EventMouse*) { types.push_back(1); };
    mouse->onMouseScroll = [&](EventMouse*) { types.push_back(4); };
    for (auto type : { EventMouse::MouseEventType::MOUSE_NONE, EventMouse::MouseEventType::MOUSE_DOWN,
             EventMouse::MouseEventType::MOUSE_UP, EventMouse::MouseEventType::MOUSE_SCROLL }) {
        EventMouse event(type);
        mouse->getOnEvent()(&event);
    }
    EXPECT_EQ(types, (std::vector<int> { 1, 4 }));
}

} // namespace
