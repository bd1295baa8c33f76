// The null platform services and the frame-skip hook.
#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/gamecenter/IGameCenter.h"
#include "ostrel/notification/EmptyNotificationCenter.h"
#include "ostrel/signal/GlobalSignals.h"
#include "ostrel/support/EmptyCustomerSupport.h"
#include "ostrel/tracking/FrameSkipManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

TEST(NullServices, EmptyServicesAnswerNothing)
{
    std::unique_ptr<ostrel::INotificationCenter> center = std::make_unique<ostrel::EmptyNotificationCenter>();
    center->registerForRemoteNotifications();
    center->scheduleLocalNotification("n", "text", 10);
    EXPECT_FALSE(center->areNotificationsEnabled());

    ostrel::EmptyCustomerSupport first;
    ostrel::EmptyCustomerSupport second;
    const std::string* fromOtherThread = nullptr;
    std::thread other([&] { fromOtherThread = &second.getUnreadMessagesText(); });
    other.join();
    EXPECT_EQ(&first.getUnreadMessagesText(), &first.getUnreadMessagesText());
    EXPECT_EQ(&first.getUnreadMessagesText(), fromOtherThread);
    EXPECT_TRUE(first.getUnreadMessagesText().empty());
}

TEST(NullServices, GameCenterDestructorDisconnectsItsSignal)
{
    class TestGameCenter : public ostrel::IGameCenter { };
    auto center = std::make_unique<TestGameCenter>();
    int calls = 0;
    ostrel::SignalConnection connection = center->authenticationChangedSignal.connect([&](bool) { ++calls; });
    center->authenticationChangedSignal.emit(true);
    EXPECT_TRUE(connection.isConnected());
    center.reset();
    EXPECT_FALSE(connection.isConnected());
    EXPECT_EQ(calls, 1);
}

TEST(ServiceHooks, FrameSkipStartsOnceAndStopsOnGameRestart)
{
    auto scheduler = std::make_shared<ostrel::Scheduler>();
    int measured = 0;
    ostrel::FrameSkipManager manager([&](float) { ++measured; }, scheduler);
    manager.start();
    manager.start();
    scheduler->update(0.016f);
    EXPECT_EQ(measured, 1);
    EXPECT_TRUE(scheduler->isScheduled(&manager, "frame_skip_manager_schedule_update"));

    ostrel::gameResetSignal.emit();
    EXPECT_FALSE(manager.isStarted());
    EXPECT_FALSE(scheduler->isScheduled(&manager, "frame_skip_manager_schedule_update"));
    scheduler->update(0.016f);
    EXPECT_EQ(measured, 1);

    manager.start();
    scheduler->update(0.016f);
    EXPECT_EQ(measured, 2);
    scheduler->shutdown();
}

} // namespace
