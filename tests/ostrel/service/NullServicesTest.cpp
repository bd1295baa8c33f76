// The null platform services and the frame-skip hook.
#include "kiln/base/UserDefault.h"
#include "ostrel/ads/VideoAdSignals.h"
#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/gamecenter/IGameCenter.h"
#include "ostrel/notification/EmptyNotificationCenter.h"
#include "ostrel/platform/AppQuitReasonDetector.h"
#include "ostrel/signal/GlobalSignals.h"
#include "ostrel/social/PlatformFacebook.h"
#include "ostrel/support/EmptyCustomerSupport.h"
#include "ostrel/tracking/FrameSkipManager.h"
#include "ostrel/tracking/IMarketingTracker.h"
#include "ostrel/tracking/MarketingAttributionManager.h"
#include "ostrel/util/KilnUserDefaults.h"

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

TEST(ServiceHooks, MarketingIdsSkipEmptyIdsAndLaterKeysWin)
{
    struct Tracker : ostrel::IMarketingTracker {
        Tracker(std::string key_, std::string id_)
            : key(std::move(key_))
            , id(std::move(id_))
        {
        }
        void setTrackingEnabled(bool) override { }
        void setUserId(const std::string&) override { }
        void setAttributionTimeout(int64_t) override { }
        void setFirstInstall(bool) override { }
        std::string getMarketingKey() const override { return key; }
        std::string getMarketingId() const override { return id; }
        std::string key;
        std::string id;
    };
    ostrel::MarketingAttributionManager manager;
    manager.addTracker(std::make_shared<Tracker>("adjust", "first"));
    manager.addTracker(nullptr);
    manager.addTracker(std::make_shared<Tracker>("af", ""));
    manager.addTracker(std::make_shared<Tracker>("adjust", "second"));
    manager.addTracker(std::make_shared<Tracker>("branch", "b-1"));
    const std::map<std::string, std::string> expected { { "adjust", "second" }, { "branch", "b-1" } };
    EXPECT_EQ(manager.getMarketingIds(), expected);
}

// The marker is read back from the engine's user-defaults file, so each change must
// have been flushed.
TEST(ServiceHooks, VideoAdMarkerIsFlushedAtEveryChange)
{
    auto readBack = [] {
        kiln::UserDefault::purgeProcessState();
        return ostrel::KilnUserDefaults().getBool(ostrel::AppQuitReasonDetector::kPlayingVideoAdKey, false);
    };
    {
        ostrel::AppQuitReasonDetector detector;
        detector.setup(std::make_shared<ostrel::KilnUserDefaults>());
        ostrel::videoAdWillShowSignal.emit();
        EXPECT_TRUE(readBack());
    }
    // The next start sees that the run ended during an advertisement.
    ostrel::AppQuitReasonDetector next;
    next.setup(std::make_shared<ostrel::KilnUserDefaults>());
    EXPECT_TRUE(next.previousRunEndedInVideoAd());
    ostrel::videoAdDidEndSignal.emit();
    EXPECT_FALSE(readBack());
    ostrel::KilnUserDefaults().setBool(ostrel::AppQuitReasonDetector::kPlayingVideoAdKey, false);
}

TEST(NullServices, SocialNetworkRequestsAnswerNotConnected)
{
    ostrel::PlatformFacebook facebook;
    using Request = ostrel::Petition (ostrel::PlatformFacebook::*)(
        ostrel::Petition, const std::string&, const ostrel::PlatformFacebook::Callback&);
    for (Request request :
        { &ostrel::PlatformFacebook::requestGraph, &ostrel::PlatformFacebook::requestDialog }) {
        ostrel::Petition petition;
        int calls = 0;
        const ostrel::Petition returned = (facebook.*request)(
            petition, "me/friends", [&](ostrel::Petition& answered, const ostrel::AttrDictionary&) {
                ++calls;
                EXPECT_TRUE(answered.sameAs(petition));
            });
        EXPECT_TRUE(returned.sameAs(petition));
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(returned.getError().getMessage(), "Facebook is not connected");
        EXPECT_EQ(returned.getError().getCode(), 100);
        EXPECT_EQ(returned.getError().getDomain(), "Facebook");
    }
}

} // namespace
