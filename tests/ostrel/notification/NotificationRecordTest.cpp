#include "ostrel/notification/EmptyNotificationCenter.h"
#include "ostrel/notification/Notification.h"
#include "ostrel/notification/NotificationCenter.h"
#include "ostrel/service/FrameworkConfiguration.h"
#include "ostrel/service/Services.h"

#include "ostrel/util/AttrValue.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

ostrel::Notification makeNotification(int64_t base, int32_t mode, int64_t offset)
{
    ostrel::Notification notification;
    notification.baseTime = base;
    notification.timeMode = mode;
    notification.timeOffset = offset;
    return notification;
}

} // namespace

TEST(NotificationRecord, FireTimeByMode)
{
    struct Case {
        int32_t mode;
        int64_t expected;
    };
    for (const Case& c :
        { Case { 1, 700 }, Case { 2, 1300 }, Case { 0, 1000 }, Case { 3, 1000 }, Case { -1, 1000 } }) {
        EXPECT_EQ(makeNotification(1000, c.mode, 300).getFireTime(), c.expected) << "mode " << c.mode;
    }
    // 64-bit arithmetic: times past 32 bits are not cut.
    const int64_t big = int64_t(1) << 40;
    EXPECT_EQ(makeNotification(big, 2, big).getFireTime(), big * 2);
    EXPECT_EQ(makeNotification(0, 1, 5).getFireTime(), -5);
}

TEST(NotificationRecord, PendingKeepsOrderDuplicatesAndCopies)
{
    ostrel::NotificationCenter center(std::make_shared<ostrel::EmptyNotificationCenter>());
    ostrel::Notification first = makeNotification(2000, 0, 0);
    first.customData.setString("notification_id", "harvest");
    center.addPending(7, first);
    center.addPending(3, makeNotification(1000, 0, 0));
    center.addPending(7, first);
    // The centre keeps its own copy: later changes to the caller's record do not reach it.
    first.customData.setString("notification_id", "changed");
    first.baseTime = 1;

    const auto pending = center.getPending();
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending[0].first, 7);
    EXPECT_EQ(pending[1].first, 3);
    EXPECT_EQ(pending[2].first, 7);
    EXPECT_EQ(pending[0].second.getFireTime(), 2000);
    EXPECT_EQ(pending[0].second.customData.getValue("notification_id").getString(), "harvest");
    EXPECT_EQ(pending[1].second.getFireTime(), 1000);
}

TEST(NotificationRecord, EmptyCenterHasNoEffect)
{
    auto platform = std::make_shared<ostrel::EmptyNotificationCenter>();
    ostrel::NotificationCenter center(platform);
    platform->registerForRemoteNotifications();
    platform->scheduleLocalNotification("n", "text", 10);
    platform->cancelLocalNotification("n");
    platform->cancelAllLocalNotifications();
    platform->clearBadge();
    platform->unregisterForRemoteNotifications();
    EXPECT_FALSE(platform->areNotificationsEnabled());
    EXPECT_FALSE(center.areNotificationsEnabled());
    EXPECT_TRUE(center.getPending().empty());
}

// The centre as the application's launch sets it up: the services record builds it over
// the empty platform centre when notifications are enabled.
TEST(NotificationRecord, ThroughTheServicesRecord)
{
    ostrel::FrameworkConfiguration config;
    config.notificationCenterEnabled = true;
    ostrel::Services::configure(std::move(config));
    ASSERT_TRUE(ostrel::Services::initialize());
    auto center = ostrel::Services::getInstance().notificationCenter;
    ASSERT_NE(center, nullptr);
    EXPECT_NE(dynamic_cast<ostrel::EmptyNotificationCenter*>(center->getPlatform()), nullptr);
    EXPECT_FALSE(center->areNotificationsEnabled());
    center->addPending(1, makeNotification(10, 2, 5));
    EXPECT_EQ(center->getPending().at(0).second.getFireTime(), 15);
    ostrel::Services::getInstance().shutdown();
    ostrel::Services::configure({});
}
